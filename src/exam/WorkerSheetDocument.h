#pragma once

#include "core/Session.h"
#include "exam/WorkerSheetData.h"
#include "printing/PrintDocument.h"

namespace quelvo {

class PageGeometry;

// The worker sheet: the worker's identification and job on a portrait page, with ruled space
// for an exam written by hand (risks, findings, a grid, height, weight, blood pressure and
// pulse). The practice named at the top, the place at the foot and the signature are those of
// the session: its coordinator (L_CoordenadorID) and its examiner (L_ExaminadorID) with the
// examiner's own council number.
//
// Same geometry as the exam sheet (ExamSheetDocument): a frame centred on the page, items at
// whole units counted from PortraitLayout::edge, fixed pixel distances at 600 dpi scaled to the
// printer, every text fitted to its column.
class WorkerSheetDocument : public PrintDocument
{
public:
    static inline const QString kNoPractice = QStringLiteral("Q U E L V O - ß ");
    // 31 underscores.
    static inline const QString kSignatureRule = QStringLiteral("_______________________________");

    WorkerSheetDocument(WorkerSheetData data, Session session);

    QString title() const override { return QStringLiteral("Ficha do funcionário"); }
    Status draw(PrintCanvas& canvas) override;

    // The practice's name: the coordinator's firm in upper case, or "Q U E L V O - ß ".
    static QString practiceName(const Session& session);
    // PRONTUARIO, or the worker key when it is empty.
    static QString recordNumber(const SheetWorker& worker);

private:
    void drawFrame(PageGeometry& g);
    void drawIdentification(PageGeometry& g);
    void drawWorker(PageGeometry& g);
    void drawRules(PageGeometry& g);
    void drawVitals(PageGeometry& g);
    void drawFooter(PageGeometry& g);

    WorkerSheetData m_data;
    Session m_session;

    int m_e = 0;
    int m_left = 0;
    int m_right = 0;
    int m_x0 = 0;
    int m_gap = 0;
    // Where the hand-written vital signs stand: their rows and their labels' left end.
    int m_vitalsTop = 0;
    int m_vitalsBottom = 0;
    int m_vitalsLeft = 0;
};

} // namespace quelvo
