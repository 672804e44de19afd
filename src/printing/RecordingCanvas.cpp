/*
 * Records each drawing call as a RecordedItem instead of painting it, tagging it with the current
 * page number and with the font, pen and brush then in force, so tests can check what a document
 * drew. beginJob starts a job at page 1, and newPage adds a marker item before moving to the next
 * page. endJob only clears the active flag: items and counters from earlier jobs remain until
 * clear is called. The query methods filter the recorded list and keep drawing order.
 */
#include "printing/RecordingCanvas.h"

#include "printing/PrintFonts.h"
#include "printing/PrintMath.h"

namespace quelvo {

RecordingCanvas::RecordingCanvas(int dpiX, int dpiY, QSize portraitPage)
    : m_dpiX(dpiX), m_dpiY(dpiY), m_portraitPage(portraitPage)
{
    // Called here and again in beginJob, so every job starts from the same drawing state.
    resetState();
}

QSize RecordingCanvas::a4PrintableArea(int dpi)
{
    // The 64-bit literals keep the product within range for large dpi values. At 300 dpi this
    // gives 4962*300/600 = 2481 by 7014*300/600 = 3507. At 96 dpi the quotients 793.92 and 1122.24
    // go through divRound.
    return QSize(divRound(4962LL * dpi, 600), divRound(7014LL * dpi, 600));
}

QSize RecordingCanvas::pageSize() const
{
    // For example, a portrait page of 2481 x 3507 is reported as 3507 x 2481 in landscape.
    return m_orientation == QPageLayout::Landscape ? m_portraitPage.transposed() : m_portraitPage;
}

void RecordingCanvas::setOrientation(QPageLayout::Orientation orientation)
{
    // Orientation may only change between jobs, because beginJob copies it into m_jobOrientation.
    Q_ASSERT(!m_active);
    m_orientation = orientation;
}

bool RecordingCanvas::beginJob(const QString& title)
{
    // A nested begin is refused and changes nothing, so jobsBegun counts only jobs that actually
    // started.
    if (m_active)
        return false;
    m_active = true;
    // Pages count from 1 within a job. Before the first job, and after clear, the page is 0, so
    // pageCount reports 0.
    m_page = 1;
    ++m_jobsBegun;
    m_jobTitle = title;
    m_jobOrientation = m_orientation;
    resetState();
    return true;
}

void RecordingCanvas::endJob()
{
    // An endJob with no open job is ignored and is not counted.
    if (!m_active)
        return;
    m_active = false;
    ++m_jobsEnded;
}

void RecordingCanvas::newPage()
{
    // The marker is built before the increment, so it carries the number of the page it closes. A
    // job that calls newPage once holds items on pages 1 and 2, and the marker is on page 1.
    m_items << item(RecordedItem::Kind::NewPage, 0, 0, 0, 0);
    ++m_page;
}

RecordedItem RecordingCanvas::item(RecordedItem::Kind kind, int x1, int y1, int x2, int y2) const
{
    RecordedItem it;
    it.kind = kind;
    it.page = m_page;
    it.x1 = x1;
    it.y1 = y1;
    it.x2 = x2;
    it.y2 = y2;
    it.font = font();
    // The em height is derived from the font's size and the vertical resolution only; dpiX plays
    // no part.
    it.pixelSize = PrintFonts::pixelSize(font().size, m_dpiY);
    it.pen = pen();
    it.brush = brush();
    return it;
}

void RecordingCanvas::drawText(int x, int y, const QString& text)
{
    RecordedItem it = item(RecordedItem::Kind::Text, x, y, x, y);
    it.text = text;
    // The width is measured when the item is drawn, with the font in use at that moment.
    it.textWidth = textWidth(text);
    m_items << it;
}

void RecordingCanvas::drawRotatedText(int x, int y, const QString& text)
{
    RecordedItem it = item(RecordedItem::Kind::RotatedText, x, y, x, y);
    it.text = text;
    it.textWidth = textWidth(text);
    m_items << it;
}

void RecordingCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    m_items << item(RecordedItem::Kind::Line, x1, y1, x2, y2);
}

void RecordingCanvas::drawRect(int x1, int y1, int x2, int y2)
{
    m_items << item(RecordedItem::Kind::Rect, x1, y1, x2, y2);
}

void RecordingCanvas::drawRoundedRect(int x1, int y1, int x2, int y2, int radius)
{
    RecordedItem it = item(RecordedItem::Kind::RoundedRect, x1, y1, x2, y2);
    it.radius = radius;
    m_items << it;
}

void RecordingCanvas::drawEllipse(int x1, int y1, int x2, int y2)
{
    m_items << item(RecordedItem::Kind::Ellipse, x1, y1, x2, y2);
}

void RecordingCanvas::drawArc(int x1, int y1, int x2, int y2, double startDegrees, double spanDegrees)
{
    RecordedItem it = item(RecordedItem::Kind::Arc, x1, y1, x2, y2);
    it.startDegrees = startDegrees;
    it.spanDegrees = spanDegrees;
    m_items << it;
}

void RecordingCanvas::drawImage(int x1, int y1, int x2, int y2, const QImage& image)
{
    RecordedItem it = item(RecordedItem::Kind::Image, x1, y1, x2, y2);
    // Only the image's own size is kept, not its pixels. The target area is held in the corners.
    it.imageSize = image.size();
    m_items << it;
}

QList<RecordedItem> RecordingCanvas::itemsOfKind(RecordedItem::Kind kind) const
{
    QList<RecordedItem> result;
    for (const RecordedItem& it : m_items)
        if (it.kind == kind)
            result << it;
    return result;
}

QList<RecordedItem> RecordingCanvas::textItems(const QString& text) const
{
    QList<RecordedItem> result;
    for (const RecordedItem& it : m_items)
        if ((it.kind == RecordedItem::Kind::Text || it.kind == RecordedItem::Kind::RotatedText) && it.text == text)
            result << it;
    return result;
}

QStringList RecordingCanvas::texts() const
{
    QStringList result;
    for (const RecordedItem& it : m_items)
        if (it.kind == RecordedItem::Kind::Text || it.kind == RecordedItem::Kind::RotatedText)
            result << it.text;
    return result;
}

RecordedItem RecordingCanvas::firstText(const QString& text) const
{
    const QList<RecordedItem> found = textItems(text);
    // The default item has kind Text, page 1 and empty text; callers can tell "not found" by that
    // empty text.
    return found.isEmpty() ? RecordedItem{} : found.first();
}

void RecordingCanvas::clear()
{
    m_items.clear();
    // Only the items, counters and page number are reset. The active flag, orientation and job
    // title are kept, so a clear during a job keeps the job open at page 0.
    m_jobsBegun = m_jobsEnded = 0;
    m_page = 0;
}

} // namespace quelvo
