#pragma once

#include "core/Session.h"
#include "exam/ExamSheetData.h"
#include "printing/PrintDocument.h"

#include <QStringList>

namespace quelvo {

class PageGeometry;
class ScreenTexts;

// The exam sheet: the filled record of one exam on a portrait page. A frame centred on the
// page holds, from the top, the identification (company, exam type, date, record number,
// name, sector, function and risks), the worker's personal items and photo, the clinical
// history with the vital signs, the clinical findings with the vaccinations beside them,
// then three columns (the audiogram with its summary and the complementary exams; the
// preliminary questionnaire; the pathologies) and at the foot the conclusion, the evaluation
// text, the certificate and the conducts, place, date and signature.
//
// It draws from an ExamSheetData only (ExamSheetLoader reads it). Positions of the frame
// come from the page's centre; items placed at whole units from the page edge count from
// PortraitLayout::edge, so they stay in their frame on every page width. Fixed pixel
// distances are 600-dpi pixels scaled to the printer; the audiogram's settings of screen
// rows 70 and 71 are printer pixels as stored. No text prints over another: names are fitted
// to their column, texts cut at the column's end, and the lists are set smaller down to
// size 5 before rows are left out, the rows left out counted in a last row "(+ n)".
class ExamSheetDocument : public PrintDocument
{
public:
    static constexpr int kHeaderRow = 66;
    static constexpr int kInsetRow = 70;
    static constexpr int kPointOffsetRow = 71;
    static constexpr int kIndentRow = 101;

    static inline const QString kQuestionnaireTitle = QStringLiteral("Q U E S T I O N Á R I O");
    static inline const QString kExistingTitle = QStringLiteral("ANORMALIDADES EXISTENTES");
    static inline const QString kAcquiredTitle = QStringLiteral("ANORMALIDADES ADQÜIRIDAS");
    static inline const QString kVaccinationsTitle = QStringLiteral("V A C I N A S");
    static inline const QString kTicked = QStringLiteral("[ X ] ");
    static inline const QString kQuestionBox = QStringLiteral("[     ] ");
    // 31 underscores.
    static inline const QString kSignatureRule = QStringLiteral("_______________________________");

    ExamSheetDocument(ExamSheetData data, Session session, QString home, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("Ficha do exame"); }
    Status draw(PrintCanvas& canvas) override;

    // The exam type as the sheet names it ("Retorno da consulta" for RCo).
    static QString typeName(const QString& code);
    // Aci, Con, Prc and RCo: visits outside the programme, with the clinical labels.
    static bool isClinicalVisit(const QString& code);
    // The types up to Mud print the conclusion lines; those after it (Aci, Con, Prc, Aud,
    // RCo) do not.
    static bool printsConclusion(const QString& code);

    // The labels of the twelve findings lines, each with its ": " (empty for none).
    static QStringList findingLabels(const ExamSheetData& data);
    // "AVALIAÇÃO: …", "CONDIÇÃO:  …" and, for the fit conclusions with a return period,
    // "RETORNO:   …"; none for the types after Mud.
    static QStringList conclusionLines(const ExamSheetData& data);
    // The certificate's line, empty without one.
    static QString certificateLine(const ExamSheetData& data);
    // The conducts of the conclusion's column: the first row is CB8's (empty when it is not
    // ticked), then every ticked conduct of CB9 … CB15, CB35 … CB42 and NR1 … NR8. None when
    // nothing is ticked.
    static QStringList conductRows(const ExamSheetData& data);
    // The conducts of the right-hand column: CB3 and CB1 when ticked.
    static QStringList sideConducts(const ExamSheetData& data);
    // The text of a report letter (A "Normal" … I "Anacusia"; any other "Normal").
    static QString reportText(const QString& letter);

private:
    Status readSettings();
    void drawFrame(PageGeometry& g);
    void drawHeading(PageGeometry& g);
    void drawIdentification(PageGeometry& g);
    void drawWorker(PageGeometry& g);
    void drawHistory(PageGeometry& g);
    void drawFindings(PageGeometry& g);
    void drawVaccinations(PageGeometry& g, int firstLine, int bottom);
    int drawAudiometry(PageGeometry& g, int top);
    void drawTests(PageGeometry& g, int top);
    void drawQuestionnaire(PageGeometry& g, int top);
    void drawPathologies(PageGeometry& g, int top);
    void drawConclusion(PageGeometry& g);
    void drawSignature(PageGeometry& g);

    ExamSheetData m_data;
    Session m_session;
    QString m_home;
    const ScreenTexts* m_screens;

    // Settings of the printing.
    int m_headerSize = 13;
    int m_logoWiden = 0;
    int m_logoHeighten = 0;
    int m_inset = 0;
    int m_pointOffset = 1;
    int m_questionnaireIndent = 4;
    int m_conclusionIndent = 2;

    // Geometry of the printing.
    int m_e = 0;
    int m_left = 0;
    int m_right = 0;
    int m_x0 = 0;
    int m_gap = 0;
    int m_columnTop = 0; // T
};

} // namespace quelvo
