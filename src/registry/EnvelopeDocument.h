#pragma once

#include "printing/PrintDocument.h"
#include "printing/PrintSettings.h"
#include "registry/EnvelopeData.h"

#include <QImage>
#include <QString>

namespace quelvo {

class PageGeometry;
class ScreenTexts;

// TEnvelope: the front of the envelope that takes a worker's exam results to the employer,
// on one landscape sheet. The sender (the practice's logo or name, address, telephones and
// e-mail), a frame with the worker (picture, name, record number), the employer and the day,
// the list of contents with the open exam's tests already marked, and the confidentiality
// note.
//
// The envelope is 10.68 inches wide, centred on the page; u and v as on every document. The
// adjustments V and H come from the screen table's first row (PRTPOSV, PRTPOSH; 45 and 50 when
// empty) and move the whole envelope: the text column starts at left edge + (H + 3)u, the first
// address line at (V + 14)v, the frame spans (V + 30)v to (V + 100)v, the note stands at
// (V + 94)v. Every distance down the page is in v and every distance across in u. A value
// of the first row, or of the logo's row 66 when there is a logo, that is not a whole number
// stops the printing. The logo keeps clear of the first address line.
class EnvelopeDocument : public PrintDocument
{
public:
    static inline const QString kNote =
        QStringLiteral("(*) Conteúdo confidencial. Deverá ser aberto apenas pelo médico examinador.");
    static inline const QString kBrackets = QStringLiteral("[       ] ");
    static constexpr int kDefaultV = 45;
    static constexpr int kDefaultH = 50;
    static constexpr int kLogoRow = 66;
    static constexpr int kFirstContentsRow = 189;
    static constexpr int kLastContentsRow = 202;

    // The contents rows marked for the exam's tests, with their catalogue keys.
    static inline const QString kAudiometry = QStringLiteral("Audiometria (*)");
    static inline const QString kSpirometry = QStringLiteral("Espirometria (*)");
    static inline const QString kElectrocardiogram = QStringLiteral("Eletrocardiograma (*)");
    static constexpr int kAudiometryKey = 87;
    static constexpr int kSpirometryKey = 88;
    static constexpr int kElectrocardiogramKey = 93;

    EnvelopeDocument(EnvelopeData data, QString home, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("Envelope"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    Status draw(PrintCanvas& canvas) override;

    // Whether a contents row is marked: its text names one of the tests exactly, the exam
    // window is open and its exam has that test.
    static bool isMarked(const EnvelopeData& data, const QString& text);
    // The picture as the patient window frames it: on a 3 × 4 portrait area, from its
    // top-left corner, at the picture's own resolution.
    static QImage framedPhoto(const QImage& photo);

private:
    void drawSender(PageGeometry& g, int x, int logoY, const QString& logoFile, const LogoAdjustment& adjustment);
    void drawWorker(PageGeometry& g, int& x, int rightEdge, int V);
    void drawContents(PageGeometry& g, int x, int rightEdge);

    EnvelopeData m_data;
    QString m_home;
    const ScreenTexts* m_screens;
};

} // namespace quelvo
