#pragma once

#include "printing/PrintCanvas.h"

#include <QList>
#include <QRect>
#include <QStringList>

namespace quelvo {

// One thing drawn on a RecordingCanvas, with the state it was drawn in.
struct RecordedItem
{
    enum class Kind { Text, RotatedText, Line, Rect, RoundedRect, Ellipse, Arc, Image, NewPage };

    Kind kind = Kind::Text;
    int page = 1;
    // Text: the cell's top-left corner. Line: the two end points.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    QString text;
    int textWidth = 0;
    PrintFont font;
    int pixelSize = 0; // em height in device pixels of the font in use
    PrintPen pen;
    PrintBrush brush;
    double startDegrees = 0;
    double spanDegrees = 0;
    int radius = 0;  // rounded rectangles
    QSize imageSize; // the source image's own size

    // Rectangles (plain and rounded), ellipses, arcs and images: the area given by the corners.
    QRect rect() const { return QRect(x1, y1, x2 - x1, y2 - y1); }
};

// A canvas that draws nothing and keeps every item with its device coordinates, font and
// text, for tests. Resolution and page size are chosen by the test; text metrics come from
// the real fonts at that resolution, exactly as the printer back end measures them.
class RecordingCanvas : public PrintCanvas
{
public:
    // `portraitPage` is the printable page in portrait; landscape swaps the sides.
    RecordingCanvas(int dpiX, int dpiY, QSize portraitPage);

    // The printable A4 area of a common laser printer: 4962 x 7014 pixels at 600 dpi,
    // scaled to `dpi`.
    static QSize a4PrintableArea(int dpi);

    int dpiX() const override { return m_dpiX; }
    int dpiY() const override { return m_dpiY; }
    QSize pageSize() const override;
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) override;

    bool beginJob(const QString& title) override;
    void endJob() override;
    bool isActive() const override { return m_active; }
    void newPage() override;

    void drawText(int x, int y, const QString& text) override;
    void drawRotatedText(int x, int y, const QString& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x1, int y1, int x2, int y2) override;
    void drawRoundedRect(int x1, int y1, int x2, int y2, int radius) override;
    void drawEllipse(int x1, int y1, int x2, int y2) override;
    void drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees) override;
    void drawImage(int x1, int y1, int x2, int y2, const QImage& image) override;

    const QList<RecordedItem>& items() const { return m_items; }
    QList<RecordedItem> itemsOfKind(RecordedItem::Kind kind) const;
    // Text items (plain and rotated) whose text is exactly `text`, in drawing order.
    QList<RecordedItem> textItems(const QString& text) const;
    // Every text drawn, in order.
    QStringList texts() const;
    // The first text item whose text is `text`; a default item when there is none.
    RecordedItem firstText(const QString& text) const;

    QString jobTitle() const { return m_jobTitle; }
    int jobsBegun() const { return m_jobsBegun; }
    int jobsEnded() const { return m_jobsEnded; }
    int pageCount() const { return m_page; }
    // Orientation in force when the last job began.
    QPageLayout::Orientation jobOrientation() const { return m_jobOrientation; }
    void clear();

private:
    RecordedItem item(RecordedItem::Kind kind, int x1, int y1, int x2, int y2) const;

    int m_dpiX;
    int m_dpiY;
    QSize m_portraitPage;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QPageLayout::Orientation m_jobOrientation = QPageLayout::Portrait;
    bool m_active = false;
    int m_page = 0;
    int m_jobsBegun = 0;
    int m_jobsEnded = 0;
    QString m_jobTitle;
    QList<RecordedItem> m_items;
};

} // namespace quelvo
