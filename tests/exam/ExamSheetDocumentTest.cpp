/*
 * Checks the layout that ExamSheetDocument draws for an exam sheet on a portrait page recorded by
 * RecordingCanvas. Each test starts from a periodic exam, changes one part of the data or a screen
 * setting and draws it through drawOn. It then compares the recorded texts, lines and ellipses
 * with positions given in multiples of u from the page edge. The tests cover finding labels and
 * the conclusion per exam type, the conclusion and return lines, the audiometry summary and chart,
 * where the exams column starts, a sheet filled to its limits that must have no overlapping text,
 * and the error for a non-numeric setting.
 */
#include "exam/ExamSheetDocument.h"

#include "printing/PrintMath.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"

#include <QTest>

using namespace quelvo;

namespace {

// Portrait A4 at 600 dpi: 4962 × 7014, half 2481, u = v = 24, col 155; the frame from
// 141 to 4821, x0 = 201; positions from the page edge count from e = 2481 − 2400 = 81.
constexpr int kU = 24;
// Positions measured from the page edge read as 81 + n × 24.
constexpr int kEdge = 81;
// 2481 − 48 = 2433, two u left of the page middle.
constexpr int kConclusionX = 2481 - 2 * kU;

// A periodic exam with 24 finding captions, Painel 7 to Painel 30, one per screen row. The
// expected labels show that the document prints each caption upper-cased with ": " added.
ExamSheetData periodicExam()
{
    ExamSheetData d;
    d.examType = QStringLiteral("Per");
    d.examDate = QDate(2025, 3, 10);
    d.worker.nomeId = QStringLiteral("4711");
    d.worker.name = QStringLiteral("JOSÉ DA SILVA");
    d.job.companyName = QStringLiteral("Aço Forte");
    d.job.sector = QStringLiteral("Caldeiraria");
    d.job.function = QStringLiteral("Soldador");
    d.conclusion = QStringLiteral("Apto para a função");
    d.condition = QStringLiteral("Normal");
    d.period = QStringLiteral("Anual");
    for (int id = 7; id <= 30; ++id)
        d.findingCaptions.append(QStringLiteral("Painel %1").arg(id));
    d.historyCaptions = {QStringLiteral("HPP"),     QStringLiteral("HF"),        QStringLiteral("Alergias"),
                         QStringLiteral("Doenças"), QStringLiteral("Medicação"), QStringLiteral("Observações")};
    return d;
}

// Every air level is set to 20. Bone levels, rest hours and the other fields keep their defaults.
ExamSheetData::Audiometry audiometry()
{
    ExamSheetData::Audiometry a;
    a.air.fill(QStringLiteral("20"));
    a.date = QDate(2025, 3, 10);
    a.report = QStringLiteral("A");
    return a;
}

// Runs one print job and fails the test with the document's own error text when draw reports an
// error.
void drawOn(RecordingCanvas& canvas, ExamSheetDocument& sheet)
{
    QVERIFY(canvas.beginJob(sheet.title()));
    const Status st = sheet.draw(canvas);
    canvas.endJob();
    QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));
}

// Collects every recorded text that begins with prefix, in drawing order.
QList<RecordedItem> textsStartingWith(const RecordingCanvas& canvas, const QString& prefix)
{
    QList<RecordedItem> found;
    for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
        if (item.text.startsWith(prefix))
            found.append(item);
    return found;
}

} // namespace

class ExamSheetDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Visits outside the programme print the clinical labels and no conclusion; the
    // occupational exams the captions of screen rows 7 to 18.
    void findingLabelsAndConclusionByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("conclusion");
        // Each type has twelve label slots, and empty strings mark slots that print nothing. For
        // RCo the slots hold the 13th and 14th captions plus fixed clinical labels. Aud is
        // occupational yet still prints no conclusion; only Mud does.
        QTest::newRow("RCo") << "RCo"
                             << "Retorno da consulta"
                             << QStringList{"PAINEL 19: ",  "PAINEL 20: ", "", "",    "Exame Clínico:", "", "", "",
                                            "Diagnóstico:", "Conduta:",    "", "Obs:"}
                             << false;
        QStringList occupational;
        for (int id = 7; id <= 18; ++id)
            occupational.append(QStringLiteral("PAINEL %1: ").arg(id));
        QTest::newRow("Aud") << "Aud"
                             << "Audiometria" << occupational << false;
        QTest::newRow("Mud") << "Mud"
                             << "Mudança de função" << occupational << true;
    }
    void findingLabelsAndConclusionByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QStringList, labels);
        QFETCH(bool, conclusion);
        ExamSheetData data = periodicExam();
        data.examType = type;
        ExamSheetDocument sheet(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, sheet);

        // The exam type's full name prints at (81 + 74 × 24, 18 × 24) = (1857, 432) in size 12.
        const RecordedItem typeName = canvas.firstText(name);
        QCOMPARE(QPoint(typeName.x1, typeName.y1), QPoint(kEdge + 74 * kU, 18 * kU));
        QCOMPARE(typeName.font.size, 12);
        // Labels end where the findings begin, at x0 + 5 col.
        QStringList printed;
        // Labels are right-aligned: each size-8 label must end at 201 + 5 × 155 = 976.
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (item.x1 + item.textWidth == 201 + 5 * 155 && item.font.size == 8)
                printed.append(item.text);
        // Empty slots are dropped before comparing the printed labels but kept in findingLabels,
        // whose result is compared whole.
        QStringList expected = labels;
        expected.removeAll(QString());
        QCOMPARE(printed, expected);
        QCOMPARE(textsStartingWith(canvas, QStringLiteral("AVALIAÇÃO: ")).size(), conclusion ? 1 : 0);
        QCOMPARE(ExamSheetDocument::findingLabels(data), labels);
    }

    void conclusion_data()
    {
        // The annual row has no chosen date, and 10/03/2025 gives 09/03/2026, one day short of a
        // year later. With period Outro the chosen date prints. Period Nao prints Sem retorno with
        // an empty date even when a date is chosen. An unfit conclusion prints no return line, and
        // the condition Anormal prints as Alterado.
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("returnDate");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("annual") << "Apto para a função"
                                << "Normal"
                                << "Anual" << QDate()
                                << QStringList{"AVALIAÇÃO: Apto para a função", "CONDIÇÃO:  Normal",
                                               "RETORNO:   09/03/2026. (Periodicidade Anual.)"};
        QTest::newRow("unfit: no return")
            << "Inapto para a função"
            << "Anormal"
            << "Anual" << QDate() << QStringList{"AVALIAÇÃO: Inapto para a função", "CONDIÇÃO:  Alterado"};
        QTest::newRow("chosen date") << "Inapto temporariamente"
                                     << "Normal"
                                     << "Outro" << QDate(2025, 6, 1)
                                     << QStringList{"AVALIAÇÃO: Inapto temporariamente", "CONDIÇÃO:  Normal",
                                                    "RETORNO:   01/06/2025. (Periodicidade Outro.)"};
        QTest::newRow("no return") << "Apto com restrinções"
                                   << "Deficiente"
                                   << "Nao" << QDate(2025, 6, 1)
                                   << QStringList{"AVALIAÇÃO: Apto com restrinções", "CONDIÇÃO:  Deficiente",
                                                  "RETORNO:   . (Periodicidade Sem retorno.)"};
    }
    void conclusion()
    {
        QFETCH(QString, conclusion);
        QFETCH(QString, condition);
        QFETCH(QString, period);
        QFETCH(QDate, returnDate);
        QFETCH(QStringList, lines);
        ExamSheetData data = periodicExam();
        data.conclusion = conclusion;
        data.condition = condition;
        data.period = period;
        data.returnDate = returnDate;
        ExamSheetDocument sheet(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, sheet);
        // One under the other from 213v, line + round(line / 10) apart (Arial 8).
        RecordingCanvas measure(600, 600, RecordingCanvas::a4PrintableArea(600));
        measure.setFontSize(8);
        // The expected spacing is measured on a separate canvas of the same resolution at size 8.
        // For example, a text height of 60 would give a step of 60 + 6 = 66.
        const int step = measure.textHeight() + qRound(measure.textHeight() / 10.0);
        QStringList printed;
        // Lines at the conclusion x between 213u = 5112 and 224u = 5376 are taken in drawing
        // order, and each must sit exactly one step below the one before.
        int y = 213 * kU;
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (item.x1 == kConclusionX && item.y1 >= y && item.y1 < 224 * kU) {
                printed.append(item.text);
                QCOMPARE(item.y1, y);
                y += step;
            }
        QCOMPARE(printed, lines);
    }

    // The summary reads "SR" as 105 dB and truncates the averages.
    void audiometrySummary_data()
    {
        // Each row changes either indices 4 to 6, which are the only ones that move the average,
        // or indices 1 to 3, which are the only ones that move the capacity. In the SR row, SR, 60
        // and 70 read as 105 + 60 + 70 = 235, and 235 / 3 = 78.3 prints as 78, yet the capacity
        // stays Normal.
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("capacity");
        const QStringList base{"20", "20", "20", "20", "20", "20", "20", "20"};
        QStringList noResponse = base;
        noResponse[4] = QStringLiteral("SR");
        noResponse[5] = QStringLiteral("60");
        noResponse[6] = QStringLiteral("70");
        QTest::newRow("SR at 3 kHz") << noResponse << "OD: 78"
                                     << "OD - Normal";
        QTest::newRow("minimal") << QStringList{"20", "35", "40", "45", "20", "20", "20", "20"} << "OD: 20"
                                 << "OD - Redução mínima";
        QTest::newRow("30 stays normal") << QStringList{"20", "30", "30", "31", "20", "20", "20", "20"} << "OD: 20"
                                         << "OD - Normal";
        QTest::newRow("medium") << QStringList{"20", "50", "50", "55", "20", "20", "20", "20"} << "OD: 20"
                                << "OD - Redução média";
    }
    void audiometrySummary()
    {
        QFETCH(QStringList, right);
        QFETCH(QString, average);
        QFETCH(QString, capacity);
        ExamSheetData data = periodicExam();
        ExamSheetData::Audiometry a = audiometry();
        // Only the first eight air levels are replaced, so the others keep 20 and the left-ear
        // summary stays Normal.
        for (int i = 0; i < 8; ++i)
            a.air[i] = right.at(i);
        data.audiometry = a;
        ExamSheetDocument sheet(data, Session(), QString(), nullptr);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, sheet);
        const RecordedItem averageItem = canvas.firstText(average);
        const RecordedItem capacityItem = canvas.firstText(capacity);
        // The average and the capacity sit at 81 + 34 × 24 = 897, the left-ear capacity at 81 + 60
        // × 24 = 1521, and the rest label at 81 + 4 × 24 = 177.
        QCOMPARE(averageItem.x1, kEdge + 34 * kU);
        QCOMPARE(capacityItem.x1, kEdge + 34 * kU);
        QCOMPARE(averageItem.font.size, 7);
        QCOMPARE(canvas.firstText(QStringLiteral("OE -  Normal")).x1, kEdge + 60 * kU);
        QCOMPARE(canvas.firstText(QStringLiteral("Repouso auditivo:")).x1, kEdge + 4 * kU);
        // With restHours left at its default, the rest line reads "+ de 14 horas." and prints
        // once.
        QCOMPARE(canvas.textItems(QStringLiteral("+ de 14 horas.")).size(), 1);
    }

    // Levels go down the chart 2v every 5 dB, on every printer: y(25) − y(−10) = 14v.
    void levelsMapToTheGrid_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("300 dpi") << 300;
    }
    // v is 24 at 600 dpi and 12 at 300 dpi, so 35 dB, which is 7 steps of 2v, spans 336 and 168
    // pixels. The point offset row's value 3 moves every point by 3 printer pixels.
    void levelsMapToTheGrid()
    {
        QFETCH(int, dpi);
        ScreenTextMap screens;
        screens.set(ExamSheetDocument::kPointOffsetRow, ScreenField::PrtPosV, QStringLiteral("3"));
        ExamSheetData data = periodicExam();
        ExamSheetData::Audiometry a = audiometry();
        a.air[0] = QStringLiteral("25");
        a.air[1] = QStringLiteral("-10");
        data.audiometry = a;
        ExamSheetDocument sheet(data, Session(), QString(), &screens);
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, sheet);
        const QList<RecordedItem> circles = canvas.itemsOfKind(RecordedItem::Kind::Ellipse);
        // Eight ellipses are expected, and the first two are taken as the points of air levels 0
        // and 1. Each point's y is the centre of its bounding box.
        QCOMPARE(circles.size(), 8);
        const int v = dpi / 25;
        const int y25 = (circles.at(0).y1 + circles.at(0).y2) / 2;
        const int yMinus10 = (circles.at(1).y1 + circles.at(1).y2) / 2;
        QCOMPARE(y25 - yMinus10, 14 * v);
        // −10 dB sits on the grid's first line, moved by the stored 3 printer pixels.
        const QList<RecordedItem> lines = canvas.itemsOfKind(RecordedItem::Kind::Line);
        const RecordedItem scale = canvas.firstText(QStringLiteral("-10"));
        // The grid top is the highest horizontal line lying below the -10 scale text.
        int gridTop = -1;
        for (const RecordedItem& line : lines)
            if (line.y1 == line.y2 && line.y1 > scale.y1 && (gridTop < 0 || line.y1 < gridTop))
                gridTop = line.y1;
        // The grid top is floored to a multiple of v and then moved by 3. For example, at v = 24 a
        // top of 1700 gives 1680 + 3 = 1683.
        QCOMPARE(yMinus10, gridTop / v * v + 3);
    }

    // Without an audiometry the exams start at the column top T, with the questionnaire and
    // the pathologies; with one the audiogram takes T and the exams follow its summary.
    void examsStartAtTheColumnTop()
    {
        // Without audiometry, the questionnaire, EXAMES and existing-pathologies titles share one
        // y below 67u = 1608, with EXAMES at x 177. Each test prints numbered, its name in title
        // case, in Times New Roman, and no chart ellipses are drawn.
        ExamSheetData data = periodicExam();
        data.tests = {{QStringLiteral("HEMOGRAMA COMPLETO"), QStringLiteral("Normal"), QDate(2025, 3, 10)}};
        RecordingCanvas plain(600, 600, RecordingCanvas::a4PrintableArea(600));
        ExamSheetDocument withoutAudiometry(data, Session(), QString(), nullptr);
        drawOn(plain, withoutAudiometry);
        const int top = plain.firstText(ExamSheetDocument::kQuestionnaireTitle).y1;
        QVERIFY(top > 67 * kU);
        QCOMPARE(plain.firstText(QStringLiteral("EXAMES")).y1, top);
        QCOMPARE(plain.firstText(ExamSheetDocument::kExistingTitle).y1, top);
        QCOMPARE(plain.firstText(QStringLiteral("EXAMES")).x1, kEdge + 4 * kU);
        const RecordedItem row = plain.firstText(QStringLiteral("1 - Hemograma Completo"));
        QCOMPARE(row.font.face, QStringLiteral("Times New Roman"));
        QCOMPARE(plain.itemsOfKind(RecordedItem::Kind::Ellipse).size(), 0);

        // Adding an audiometry puts its spaced title at (81 + 30 × 24, T) = (801, T) and pushes
        // EXAMES below the audiometer line.
        data.audiometry = audiometry();
        RecordingCanvas charted(600, 600, RecordingCanvas::a4PrintableArea(600));
        ExamSheetDocument withAudiometry(data, Session(), QString(), nullptr);
        drawOn(charted, withAudiometry);
        const RecordedItem title = charted.firstText(QStringLiteral("A U D I O M E T R I A"));
        QCOMPARE(QPoint(title.x1, title.y1), QPoint(kEdge + 30 * kU, top));
        QVERIFY(charted.firstText(QStringLiteral("EXAMES")).y1 > charted.firstText(QStringLiteral("Audiômetro: ")).y1);
    }

    // With every list at its longest, no text prints over another and none leaves the frame.
    void fullSheetHasNoOverlap_data()
    {
        // evaluationLines is the number of evaluation lines expected; −1 skips that count on the
        // shorter page, where the wrap differs.
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("evaluationLines");
        QTest::newRow("A4, 600 dpi") << 600 << RecordingCanvas::a4PrintableArea(600) << 6;
        QTest::newRow("A4, 300 dpi") << 300 << RecordingCanvas::a4PrintableArea(300) << 6;
        // A shorter page leaves less room above the place line: the evaluation text moves up,
        // smaller, and wraps differently.
        QTest::newRow("Letter, 600 dpi") << 600 << QSize(4900, 6400) << -1;
    }
    // Every field is filled to long values: 15 risks, 30 vaccinations, 40 tests, 24 questionnaire
    // answers, 38 existing and 19 acquired pathologies, all conducts set and nine long evaluation
    // paragraphs. Each list and text must therefore fit or be cut short.
    void fullSheetHasNoOverlap()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, page);
        QFETCH(int, evaluationLines);
        ExamSheetData data = periodicExam();
        data.worker.name = QString(70, u'M');
        data.worker.nomeId = QStringLiteral("1234567");
        data.worker.photo = QImage(300, 400, QImage::Format_RGB32);
        data.worker.photo.fill(Qt::gray);
        data.worker.identityCard = QString(16, u'9');
        data.worker.identityIssuer = QString(30, u'I');
        data.worker.workCard = QStringLiteral("1234567 123-4");
        data.worker.workCardIssuer = QString(30, u'D');
        data.worker.sex = QStringLiteral("Masculino");
        data.worker.race = QStringLiteral("Indígena");
        data.worker.maritalStatus = QStringLiteral("Divorciado");
        data.worker.bloodType = QStringLiteral("AB+");
        data.worker.birthDate = QDate(1980, 5, 1);
        data.worker.ageText = QStringLiteral("44");
        data.worker.smokes = QStringLiteral("Sim");
        data.worker.cigarettes = QStringLiteral("20");
        data.worker.drinks = QStringLiteral("Dependente");
        data.worker.birthState = QStringLiteral("SP");
        data.worker.userField = QString(20, u'U');
        data.worker.nit = QString(15, u'8');
        data.worker.street = QString(60, u'R');
        data.worker.district = QString(60, u'B');
        data.worker.postalCode = QStringLiteral("01.234-567");
        data.worker.town = QString(35, u'C');
        data.worker.state = QStringLiteral("SP");
        data.worker.phone1 = QStringLiteral("(11)99999-9999");
        data.worker.phone2 = QStringLiteral("(11)98888-8888");
        data.worker.contact = QString(20, u'K');
        data.worker.userFieldCaption = QString(20, u'L');
        data.worker.contactCaption = QString(20, u'N');
        data.job.companyName = QString(35, u'E');
        data.job.sector = QString(40, u'S');
        data.job.function = QString(40, u'F');
        for (int i = 0; i < 15; ++i)
            data.job.risks.append({QStringLiteral("Ergonômico"), QString(40, u'A')});
        for (int i = 0; i < 6; ++i) {
            data.history[i] = QString(100, u'H');
            data.historyCaptions[i] = QString(30, u'W');
        }
        data.height = QStringLiteral("1,75");
        data.weight = QStringLiteral("70,5");
        data.pressure = QStringLiteral("120*80");
        data.pulse = QStringLiteral("72");
        data.findings.fill(QString(100, u'Z'));
        for (int i = 0; i < 24; ++i)
            data.findingCaptions[i] = QString(40, u'P');
        for (int i = 0; i < 30; ++i)
            data.vaccinations.append({QString(50, u'V'), QDate(2024, 1, 1)});
        ExamSheetData::Audiometry a = audiometry();
        // The air levels include 120, −10 and SR, and every bone level is SR, so the chart and the
        // summary get their extreme inputs.
        a.air = {"SR", "120", "-10", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR", "SR"};
        a.bone.fill(QStringLiteral("SR"));
        a.report = QStringLiteral("C");
        a.progression = QStringLiteral("A");
        a.origin = QStringLiteral("O");
        a.restHours = 8;
        a.audiometer = QString(25, u'M');
        a.calibration = QDate(2024, 12, 1);
        a.reportText = QStringList(10, QString(80, u'T')).join(u'\n');
        a.hasExaminer = true;
        a.examiner = QString(40, u'X');
        a.examinerCrm = QString(15, u'9');
        data.audiometry = a;
        for (int i = 0; i < 40; ++i)
            data.tests.append(
                {QStringLiteral("HEMOGRAMA COMPLETO COM PLAQUETAS %1").arg(i), QString(40, u'R'), QDate(2025, 3, 10)});
        for (int i = 0; i < 24; ++i)
            data.questionnaire.append({QString(60, u'Q'), true});
        for (int i = 0; i < 38; ++i)
            data.existingPathologies.append({QString(60, u'P'), true});
        for (int i = 0; i < 19; ++i)
            data.acquiredPathologies.append({QString(60, u'A'), true});
        // Nine paragraphs, each made of two 60-character words around a short phrase, which the
        // wrap has to split. On A4 six lines starting with ten W's are expected.
        data.evaluationText =
            QStringList(9, QString(60, u'W') + QStringLiteral(" palavra longa ") + QString(60, u'W')).join(u'\n');
        data.certificate = ExamSheetData::Certificate{2, QDate(2025, 3, 10), QDate(2025, 3, 12)};
        data.jobConducts.fill(true);
        data.examConducts.fill(true);
        data.workerConducts.fill(true);
        for (int i = 0; i < 8; ++i) {
            data.jobCaptions.append(QString(60, u'J'));
            data.examCaptions.append(QString(60, u'K'));
            data.workerCaptions.append(QString(60, u'N'));
        }
        // Four session fields are filled with long values too, so their printed text joins the
        // overlap check.
        Session session;
        session.L_CoordenadorFirma = QString(35, u'F');
        session.lbl_Cidade = QString(30, u'C');
        session.L_Examinador = QString(40, u'X');
        session.L_CRM = QString(11, u'9');

        ExamSheetDocument sheet(data, session, QString(), nullptr);
        RecordingCanvas canvas(dpi, dpi, page);
        drawOn(canvas, sheet);

        RecordingCanvas measure(dpi, dpi, page);
        // The frame spans half the width ± round(3.9 × dpi). At 600 dpi that is 2481 ± 2340, from
        // 141 to 4821.
        const int half = roundHalfEven(page.width() / 2.0);
        const int frameLeft = half - roundHalfEven(dpi * 3.9);
        const int frameRight = half + roundHalfEven(dpi * 3.9);
        QList<QPair<QRect, QString>> boxes;
        // Each text's box is its recorded width by the height of its font, measured on a second
        // canvas with the same resolution and page.
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text)) {
            measure.setFont(item.font);
            boxes.append({QRect(item.x1, item.y1, item.textWidth, measure.textHeight()), item.text});
        }
        // Every box must lie strictly inside the frame's sides and end above the page bottom.
        for (const auto& [box, text] : boxes) {
            QVERIFY2(box.left() > frameLeft && box.right() < frameRight, qPrintable(text));
            QVERIFY2(box.bottom() < canvas.pageHeight(), qPrintable(text));
        }
        // All pairs of boxes are checked, so a failure names both texts that overlap.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j) {
                // The questionnaire's marks stand inside their boxes on purpose.
                if (boxes.at(i).second == QLatin1String("X") || boxes.at(j).second == QLatin1String("X"))
                    continue;
                QVERIFY2(!boxes.at(i).first.intersects(boxes.at(j).first),
                         qPrintable(boxes.at(i).second + QStringLiteral(" / ") + boxes.at(j).second));
            }
        // The lists that did not fit say how much was left out; the evaluation text and the
        // certificate print.
        QVERIFY(textsStartingWith(canvas, QStringLiteral("(+ ")).size() >= 4);
        // At least four lists print a "(+" note of what was left out, and the 24 X marks match the
        // 24 questionnaire answers.
        if (evaluationLines > 0)
            QCOMPARE(textsStartingWith(canvas, QString(10, u'W')).size(), evaluationLines);
        QCOMPARE(textsStartingWith(canvas, QStringLiteral("ATESTADO: ")).size(), 1);
        QCOMPARE(canvas.textItems(QStringLiteral("X")).size(), 24);
    }

    // The stored offset "1O" contains a letter, so draw must fail with a message that contains 71
    // and PRTPOSV.
    void nonNumericSettingStopsThePrinting()
    {
        ScreenTextMap screens;
        screens.set(ExamSheetDocument::kPointOffsetRow, ScreenField::PrtPosV, QStringLiteral("1O"));
        ExamSheetDocument sheet(periodicExam(), Session(), QString(), &screens);
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        QVERIFY(canvas.beginJob(sheet.title()));
        const Status st = sheet.draw(canvas);
        canvas.endJob();
        QVERIFY(!st.ok());
        QVERIFY(st.error().text().contains(QStringLiteral("71")));
        QVERIFY(st.error().text().contains(QStringLiteral("PRTPOSV")));
        // Nothing at all is recorded, so the setting is read before the first drawing call.
        QVERIFY(canvas.items().isEmpty());
    }
};

QTEST_MAIN(ExamSheetDocumentTest)
#include "ExamSheetDocumentTest.moc"
