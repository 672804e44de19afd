#pragma once

#include "core/Session.h"
#include "exam/AsoData.h"
#include "printing/PrintDocument.h"

#include <QStringList>

namespace quelvo {

class PageGeometry;
class ScreenTexts;

// The occupational health certificate (ASO): one landscape page with two identical copies
// side by side, the company's on the left and the worker's on the right. It draws from an
// AsoData only; the data, with an empty next-exam date already completed and saved, come
// from AsoLoader.
//
// Positions are those of the two-copy layout (PageGeometry) with the offset of screen row 77
// (PRTPOSH, −1 when empty); small fixed distances are 600-dpi pixels scaled to the printer.
// No block prints over another: names are fitted to their column (narrow face, then smaller
// down to size 6), texts cut at their column's limit, and the lists (risks, procedures,
// evaluation lines, conducts) are set smaller down to size 5 before rows are left out; the
// rows left out are counted in a last row "(+ n)".
class AsoDocument : public PrintDocument
{
public:
    static inline const QString kTitle = QStringLiteral("Atestado de Saúde Ocupacional");
    static inline const QString kValidUntil = QStringLiteral("ASO válido até  ");
    static inline const QString kIndefinite = QStringLiteral("Indeterminado.");
    static inline const QString kSeePrevious = QStringLiteral("Ver ASO anterior");
    static inline const QString kNoRisk = QStringLiteral("Sem risco específico.");
    static constexpr int kOffsetRow = 77;
    static constexpr int kEvaluationLines = 9;

    AsoDocument(AsoData data, Session session, QString home, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("ASO"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    Status draw(PrintCanvas& canvas) override;

    // The validity value of the conclusion row.
    static QString validityText(const AsoData& data);
    // The next-audiometry value; `validity` is validityText(data).
    static QString nextAudiometryText(const AsoData& data, const QString& validity);
    // The numbered conduct items, in printing order ("01 - Incluir no PCA", ...); none for
    // the unfit conclusions.
    static QStringList conductItems(const AsoData& data);
    // The evaluation text's paragraphs, as plain lines before wrapping.
    static QStringList evaluationParagraphs(const AsoData& data);

private:
    struct Copies;

    void drawHeader(PageGeometry& g);
    void drawWorker(PageGeometry& g, int top);
    void drawRisks(PageGeometry& g, int top);
    void drawProcedures(PageGeometry& g, int top, bool& audiometry);
    int drawConclusion(PageGeometry& g, bool audiometry);
    void drawObservations(PageGeometry& g, int top);
    void drawConducts(PageGeometry& g, int top);
    void drawPlaceAndCoordinator(PageGeometry& g);
    void drawSignatures(PageGeometry& g);
    void drawFooter(PageGeometry& g);

    // Text at `dx` from each copy's text start.
    void drawInCopies(PageGeometry& g, int dx, int y, const QString& text);
    // A rule across each copy's frame at y.
    void ruleAcross(PageGeometry& g, int y);
    // 600-dpi pixels in device pixels, across and down the page.
    int px(const PageGeometry& g, int pixels) const;
    int pxY(const PageGeometry& g, int pixels) const;

    AsoData m_data;
    Session m_session;
    QString m_home;
    const ScreenTexts* m_screens;
    int m_textShift = 0; // moves both copies' text starts (second procedures column)
};

} // namespace quelvo
