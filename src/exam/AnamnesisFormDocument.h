#pragma once

#include "printing/PrintDocument.h"

#include <QString>

namespace quelvo {

class PageGeometry;

// TFormAna: the blank anamnesis form, a portrait page of frames, writing rules and field
// labels that the physician fills in by hand. Only the practice's name is printed on it.
//
// Geometry: half = round(page width / 2), u and v about a millimetre, the frames from
// left = half − round(dpiX × 3.8) to R = trunc(left + dpiX × 7.8). Labels and separators
// stand at whole multiples of u and v from the top and from the page edge of PortraitLayout,
// so that they stay inside the frames on pages wider than 8 inches.
class AnamnesisFormDocument : public PrintDocument
{
public:
    static inline const QString kTitle = QStringLiteral("A N A M N E S E");

    // `practiceName` is the coordinating company's name as the main window shows it.
    explicit AnamnesisFormDocument(QString practiceName);

    QString title() const override { return QStringLiteral("Anamnese"); }
    Status draw(PrintCanvas& canvas) override;

    // Field labels with their places in units (x in u, y in v), in printing order.
    struct Label
    {
        int x;
        int y;
        const char* text;
    };
    static const QList<Label>& labels();

private:
    void drawFrames(PageGeometry& g, int left, int right);
    void drawHeader(PageGeometry& g);
    void drawLabels(PageGeometry& g);

    QString m_practiceName;
};

} // namespace quelvo
