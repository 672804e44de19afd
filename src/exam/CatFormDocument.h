#pragma once

#include "core/Session.h"
#include "exam/CatFormData.h"
#include "printing/PrintDocument.h"
#include "printing/ScreenTexts.h"

#include <QHash>
#include <QString>

namespace quelvo {

class PrintCanvas;

// TFormCatDds: the social-security institute's work-accident communication (CAT) on one
// portrait page, pre-filled with the employer, the worker, the occupation, the accident's day
// and hour and the physician's part. The rest of the form is left for handwriting.
//
// The form has units of its own (Geometry). Its frame is centred on the page and drawn for
// an 8-inch printable width; every position given in units from the page's edge is measured
// from the edge of those 8 inches (e), so labels, separators and titles keep their place in
// the frame on wider pages, and the frame's right edge and bottom stay on the page.
//
// Screen rows 102 to 111 hold the rotated section titles (TEXTO at PRTPOSH × u − SCRPOSH,
// PRTPOSV × v − SCRPOSV) and rows 112 to 116 the lines of the physician's part (PRTPOSV ×
// v − SCRPOSV). Their numbers are read from their leading digits, 0 when there are none; a
// value never stops the printing, and an empty one takes the form's own place.
//
// Texts are fitted to their boxes (narrow face, then smaller down to size 6, then cut).
class CatFormDocument : public PrintDocument
{
public:
    static constexpr int kFirstTitleRow = 102;
    static constexpr int kLastTitleRow = 111;
    static constexpr int kFirstMedicalRow = 112;
    static constexpr int kLastMedicalRow = 116;

    // The form's units on one canvas, in device pixels.
    struct Geometry
    {
        int dpiX = 0;
        int dpiY = 0;
        int pageWidth = 0;
        int pageHeight = 0;
        int half = 0;   // round(page width / 2)
        int u = 0;      // round(dpiX / 25.6)
        int v = 0;      // round(dpiY / 25.6)
        int e = 0;      // the edge of the 8 inches the form is drawn for: max(0, half − round(dpiX × 4))
        int left = 0;   // half − round(dpiX × 3.9)
        int right = 0;  // trunc(left + dpiX × 7.9), kept on the page
        int bottom = 0; // the frame's bottom, on the page
        int q = 0;      // centre of the form's left part: e + trunc((half − e) / 2)
        int thick = 0;  // round(dpiX / 40)
        int thin = 0;   // round(dpiX / 80)

        // x of a position given in units from the page's edge.
        int x(int units) const { return e + units * u; }
        int y(int units) const { return units * v; }
        // A fixed distance of 600-dpi pixels at this resolution.
        int px(int pixels) const;
        int pxY(int pixels) const;
    };
    static Geometry geometry(const PrintCanvas& canvas);

    // A print adjustment of the form as a whole number: its leading digits after blanks and
    // an optional sign; 0 when there are none.
    static int leadingNumber(const QString& text);

    CatFormDocument(CatFormData data, Session session, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("CAT"); }
    Status draw(PrintCanvas& canvas) override;

private:
    void drawFrames(PrintCanvas& canvas, const Geometry& g);
    void drawTitles(PrintCanvas& canvas, const Geometry& g);
    void drawHeading(PrintCanvas& canvas, const Geometry& g);
    void drawLabels(PrintCanvas& canvas, const Geometry& g);
    void drawLegends(PrintCanvas& canvas, const Geometry& g);
    void drawSignatures(PrintCanvas& canvas, const Geometry& g);
    void drawNotes(PrintCanvas& canvas, const Geometry& g);
    void drawCompanyAndWorker(PrintCanvas& canvas, const Geometry& g);
    void drawMedicalPart(PrintCanvas& canvas, const Geometry& g);

    // Where a one-letter answer stands: centred in the box of its field's label, or at
    // `fallback` when the label has none.
    int answerX(PrintCanvas& canvas, const QString& field, const QString& answer, int fallback) const;
    // `x`, or past the end of a field's label when that reaches further.
    int afterLabel(const QString& field, int x, int gap) const;
    // The y of a row of the physician's part.
    int medicalRowY(const Geometry& g, int row) const;
    // A screen value, or `fallback` when it is empty.
    int adjustment(int row, ScreenField field, int fallback) const;

    // Where the field labels of the last drawing ended, and their answer boxes.
    struct LabelPlace
    {
        int right = 0;
        int boxLeft = 0;
        int boxRight = 0;
    };

    CatFormData m_data;
    Session m_session;
    const ScreenTexts* m_screens;
    QHash<QString, LabelPlace> m_labels;
};

} // namespace quelvo
