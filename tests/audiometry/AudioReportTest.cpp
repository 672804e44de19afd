/*
 * Draws AudioReport onto a RecordingCanvas, mostly at both 600 and 300 dpi, and checks where and
 * how texts and marks land. The checks cover the rest-hours wording, when situation and origin
 * print, how the worker's name shrinks to fit, where bone markers are held, which suggestions are
 * listed, and that the fullest data overlaps nothing. audiometry() gives a plain periodic exam and
 * fullAudiometry() the densest one. drawOn runs a whole print job, after which the tests query the
 * recorded items by kind, text or position, in units of divRound(dpi, 25) dots.
 */
#include "audiometry/AudioReport.h"

#include "printing/PrintMath.h"
#include "printing/RecordingCanvas.h"
#include "printing/ScreenTextMap.h"

#include <QTest>

using namespace quelvo;

namespace {

// Baseline for most tests: a periodic exam, every air threshold "20", a normal conclusion "A", 15
// rest hours and 18 questions. Each test changes only the fields it probes.
AudioReportData audiometry()
{
    AudioReportData d;
    d.examType = QStringLiteral("Per");
    d.examDate = QDate(2025, 3, 10);
    d.testDate = QDate(2025, 3, 10);
    d.worker.recordNumber = QStringLiteral("4711");
    d.worker.name = QStringLiteral("JOSÉ DA SILVA");
    d.job.companyName = QStringLiteral("Aço Forte");
    d.job.sector = QStringLiteral("Caldeiraria");
    d.job.function = QStringLiteral("Soldador");
    d.air.fill(QStringLiteral("20"));
    d.conclusion = QStringLiteral("A");
    d.situation = QStringLiteral("E");
    d.origin = QStringLiteral("M");
    d.restHours = 15;
    d.audiometer = QStringLiteral("Interacoustics AD229");
    d.calibration = QDate(2024, 11, 5);
    for (int i = 1; i <= 18; ++i)
        d.questions.append({QStringLiteral("Pergunta %1").arg(i), i % 2 == 0, QString()});
    return d;
}

// Everything a page can hold at once: long names and texts in every field, every conduct,
// a report of ten long lines and all eighteen observations.
AudioReportData fullAudiometry()
{
    AudioReportData d = audiometry();
    d.examType = QStringLiteral("Ret");
    d.conclusion = QStringLiteral("E");
    d.situation = QStringLiteral("A");
    d.origin = QStringLiteral("O");
    d.earCanal = QStringLiteral("M");
    d.worker.name = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE E CAVALCANTI MONTEIRO");
    d.job.companyName = QStringLiteral("Companhia Siderúrgica do Vale do Paraíba e Região Metropolitana");
    d.job.sector = QStringLiteral("Manutenção mecânica de equipamentos pesados da aciaria");
    d.job.function = QStringLiteral("Técnico de manutenção mecânica especializado em pontes rolantes");
    d.worker.street = QStringLiteral("Avenida Presidente Juscelino Kubitschek de Oliveira, 12345, bloco B");
    d.worker.userField = QStringLiteral("Observação muito comprida do campo livre");
    d.worker.contact = QStringLiteral("Francisco de Assis Nascimento Pereira");
    // All twelve speech results take three-digit values.
    for (int i = 0; i < 12; ++i)
        d.speech[i] = QStringLiteral("100");
    // Both ears get the same mix of "SR", three-digit and negative thresholds.
    d.air = {QStringLiteral("SR"), QStringLiteral("120"), QStringLiteral("-10"), QStringLiteral("45"),
             QStringLiteral("SR"), QStringLiteral("110"), QStringLiteral("SR"),  QStringLiteral("SR"),
             QStringLiteral("SR"), QStringLiteral("120"), QStringLiteral("-10"), QStringLiteral("45"),
             QStringLiteral("SR"), QStringLiteral("110"), QStringLiteral("SR"),  QStringLiteral("SR")};
    d.bone.fill(QStringLiteral("SR"));
    d.conducts.fill(true);
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(
            QStringLiteral("Linha %1 do laudo, longa o bastante para passar do fim da coluna da avaliação").arg(i, 2));
    d.reportText = lines.join(u'\n');
    d.questions.clear();
    for (int i = 1; i <= 18; ++i)
        d.questions.append({QStringLiteral("Exposição a ruído extra-laboral %1").arg(i), true,
                            QStringLiteral("Observação %1 com cinquenta caracteres, inteirinha").arg(i, 2)});
    d.hasExaminer = true;
    d.examiner = QStringLiteral("Fonoaudióloga Ana Beatriz");
    d.examinerCrm = QStringLiteral("CRFa 12345");
    return d;
}

// Gives screen rows 33 to 39 the captions "Conduta 33" … "Conduta 39", so suggestions taken from
// those rows can be recognised by their text.
ScreenTextMap conductCaptions()
{
    ScreenTextMap screens;
    for (int row = 33; row <= 39; ++row)
        screens.set(row, ScreenField::Texto, QStringLiteral("Conduta %1").arg(row));
    return screens;
}

// Runs one whole print job. The report's title starts the job, draw records every page, and endJob
// closes the job before the status is checked. A failed QVERIFY here only returns from this
// helper; the caller goes on, with the test already marked failed.
void drawOn(RecordingCanvas& canvas, const AudioReportData& data, const ScreenTexts* screens = nullptr)
{
    AudioReport report(data, Session(), QString(), screens);
    QVERIFY(canvas.beginJob(report.title()));
    const Status st = report.draw(canvas);
    canvas.endJob();
    QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.error().text()));
}

// Collects, in recorded order, the text items on every page whose text begins with prefix.
QList<RecordedItem> textsStartingWith(const RecordingCanvas& canvas, const QString& prefix)
{
    QList<RecordedItem> found;
    for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
        if (item.text.startsWith(prefix))
            found.append(item);
    return found;
}

// Box a text occupies for the overlap checks: it starts at the recorded x1 and y1, is as wide as
// the measured width and as tall as the pixel size.
QRect cell(const RecordedItem& text)
{
    return QRect(text.x1, text.y1, text.textWidth, text.pixelSize);
}

// Adds only the dpi column; each caller adds its own rows.
void addResolutions()
{
    QTest::addColumn<int>("dpi");
}

} // namespace

class AudioReportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void restHours_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("hours"); // -1: none
        QTest::addColumn<QString>("text");
        for (const int dpi : {600, 300}) {
            // 15 hours and no value both print "+ de 14 horas."; 8 hours prints its number.
            QTest::addRow("15 at %d", dpi) << dpi << 15 << "+ de 14 horas.";
            QTest::addRow("8 at %d", dpi) << dpi << 8 << "8 horas.";
            QTest::addRow("none at %d", dpi) << dpi << -1 << "+ de 14 horas.";
        }
    }
    void restHours()
    {
        QFETCH(int, dpi);
        QFETCH(int, hours);
        QFETCH(QString, text);
        AudioReportData data = audiometry();
        // A -1 in the table becomes an empty optional.
        data.restHours = hours < 0 ? std::nullopt : std::optional<int>(hours);
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, data);
        const RecordedItem label = canvas.firstText(QStringLiteral("Repouso auditivo:"));
        const RecordedItem value = canvas.firstText(text);
        QCOMPARE(value.text, text);
        // The value sits on the same line as its label.
        QCOMPARE(value.y1, label.y1);
        // At 600 dpi divRound(600, 25) is 24, so the value starts at x 816; at 300 dpi the unit is
        // 12 and x is 408.
        QCOMPARE(value.x1, 34 * divRound(dpi, 25));
    }

    // A normal conclusion prints no situation and origin; an altered one prints both.
    void situationOnlyWhenAltered_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QStringList>("expected");
        for (const int dpi : {600, 300}) {
            QTest::addRow("A at %d", dpi) << dpi << "A" << QStringList();
            QTest::addRow("E at %d", dpi)
                << dpi << "E" << QStringList{QStringLiteral("Situação: Estável"), QStringLiteral("Origem: Normal")};
        }
    }
    void situationOnlyWhenAltered()
    {
        QFETCH(int, dpi);
        QFETCH(QString, conclusion);
        QFETCH(QStringList, expected);
        AudioReportData data = audiometry();
        data.conclusion = conclusion;
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, data);
        QStringList found;
        for (const QString& prefix : {QStringLiteral("Situação:"), QStringLiteral("Origem:")})
            for (const RecordedItem& item : textsStartingWith(canvas, prefix))
                found.append(item.text);
        QCOMPARE(found, expected);
    }

    // Names over 40 characters print in the narrow face, over 55 in 10 points as well; a name
    // that would still reach the record number's column is set smaller again.
    void workerName_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size"); // 0: below 10
        // 19 characters repeated five times make 95, enough for every cut below; the capitals make
        // 80.
        const QString mixed = QStringLiteral("Ana Lia Silva Lins ").repeated(5);
        const QString capitals = QStringLiteral("WALDEMAR MENDES ").repeated(5);
        for (const int dpi : {600, 300}) {
            // For mixed case only the length decides: 40 characters keep the normal face, 41 to 55
            // take the narrow face at 12, and 56 drops to 10.
            QTest::addRow("40 at %d", dpi) << dpi << mixed.left(40) << "Arial" << 12;
            QTest::addRow("41 at %d", dpi) << dpi << mixed.left(41) << "Arial Narrow" << 12;
            QTest::addRow("55 at %d", dpi) << dpi << mixed.left(55) << "Arial Narrow" << 12;
            QTest::addRow("56 at %d", dpi) << dpi << mixed.left(56) << "Arial Narrow" << 10;
            // Capitals are wider than mixed case of the same length, so at 70 of them the width
            // check must push the size below 10.
            QTest::addRow("70 capitals at %d", dpi) << dpi << capitals.left(70) << "Arial Narrow" << 0;
        }
    }
    void workerName()
    {
        QFETCH(int, dpi);
        QFETCH(QString, name);
        QFETCH(QString, face);
        QFETCH(int, size);
        AudioReportData data = audiometry();
        data.worker.name = name;
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, data);
        // Once on each page: a second page repeats the heading.
        const QList<RecordedItem> names = textsStartingWith(canvas, name.left(15));
        QCOMPARE(names.size(), canvas.pageCount());
        const RecordedItem printed = names.first();
        // The name starts 75 units in: 1800 at 600 dpi and 900 at 300 dpi.
        QCOMPARE(printed.x1, 75 * divRound(dpi, 25));
        QCOMPARE(printed.font.face, face);
        if (size > 0)
            QCOMPARE(printed.font.size, size);
        else
            QVERIFY(printed.font.size < 10);
        QCOMPARE(printed.text, name);
        // Whatever size is chosen, the name must end left of the "Prontuário:" label.
        QVERIFY(printed.x1 + printed.textWidth < canvas.firstText(QStringLiteral("Prontuário:")).x1);
    }

    // A bone threshold deeper than the air threshold is drawn at the air point's height; one
    // above it keeps its own.
    void boneHeldAtAir_data()
    {
        QTest::addColumn<QString>("bone");
        QTest::addColumn<int>("plottedAt"); // dB
        // Bone "60" is deeper than air "30", so it is drawn at 30; bone "10" is above that and
        // keeps 10. In both rows air[3] is set to the expected level, so the next circle marks it.
        QTest::newRow("60 under air 30") << "60" << 30;
        QTest::newRow("10 over air 30") << "10" << 10;
    }
    void boneHeldAtAir()
    {
        QFETCH(QString, bone);
        QFETCH(int, plottedAt);
        AudioReportData data = audiometry();
        // bone[1] is checked against air[2]'s 30.
        data.air[2] = QStringLiteral("30");
        data.air[3] = QString::number(plottedAt);
        data.bone[1] = bone;
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, data);
        // 24 is divRound(600, 25), the layout unit at this canvas's 600 dpi.
        const int u = 24;
        // The right ear's 2 kHz air circle stands at the level the bone must be drawn at.
        const QList<RecordedItem> circles = canvas.itemsOfKind(RecordedItem::Kind::Ellipse);
        QVERIFY(circles.size() >= 4);
        // Ellipses are taken in recorded order: index 3 is the circle marking the expected level
        // and index 2 the 30 dB circle. Each one's y is the midpoint of its top and bottom.
        const int levelY = (circles.at(3).y1 + circles.at(3).y2) / 2;
        const int airY = (circles.at(2).y1 + circles.at(2).y2) / 2;
        QList<int> tips;
        for (const RecordedItem& line : canvas.itemsOfKind(RecordedItem::Kind::Line))
            if (line.page == 1 && line.x1 == 15 * u && line.x2 == 16 * u && line.pen.color == QColor(Qt::red))
                tips.append(line.y1);
        QCOMPARE(tips.size(), 1);
        // For "60" the tip must match the 30 dB circle. For "10", air[3] is "10", so levelY is
        // that height.
        QCOMPARE(tips.first(), bone == QLatin1String("60") ? airY : levelY);
    }

    void suggestions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QStringList>("expected");
        // The same conduct 3 reads "Excluir do PCA" on a "Dem" exam and "Incluir no PCA" on an
        // "Adm" exam.
        QTest::newRow("Dem with CB3") << "Dem" << QList<int>{3} << QStringList{QStringLiteral("Excluir do PCA")};
        QTest::newRow("Adm with CB3") << "Adm" << QList<int>{3} << QStringList{QStringLiteral("Incluir no PCA")};
        // With every listed conduct ticked, "Per" prints six captions and "Dem" prints four;
        // "Conduta 38" appears in neither list.
        QTest::newRow("all, Per") << "Per" << QList<int>{3, 8, 9, 10, 11, 12, 13, 14}
                                  << QStringList{QStringLiteral("Incluir no PCA"), QStringLiteral("Conduta 33"),
                                                 QStringLiteral("Conduta 34"),     QStringLiteral("Conduta 35"),
                                                 QStringLiteral("Conduta 36"),     QStringLiteral("Conduta 37"),
                                                 QStringLiteral("Conduta 39")};
        QTest::newRow("all, Dem") << "Dem" << QList<int>{3, 8, 9, 10, 11, 12, 13, 14}
                                  << QStringList{QStringLiteral("Excluir do PCA"), QStringLiteral("Conduta 33"),
                                                 QStringLiteral("Conduta 34"), QStringLiteral("Conduta 35"),
                                                 QStringLiteral("Conduta 39")};
        // With nothing ticked, the heading still prints, as the check below requires, and no lines
        // follow it.
        QTest::newRow("none") << "Per" << QList<int>{} << QStringList();
    }
    void suggestions()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, ticked);
        QFETCH(QStringList, expected);
        AudioReportData data = audiometry();
        data.examType = type;
        // conducts is indexed by conduct number, so the ticked values serve directly as indices.
        for (const int conduct : ticked)
            data.conducts[conduct] = true;
        const ScreenTextMap screens = conductCaptions();
        RecordingCanvas canvas(600, 600, RecordingCanvas::a4PrintableArea(600));
        drawOn(canvas, data, &screens);
        // The suggestions are the lines under their heading, in its column.
        const RecordedItem heading = canvas.firstText(AudioReport::kSuggestions);
        QCOMPARE(heading.text, AudioReport::kSuggestions);
        QStringList printed;
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (item.x1 == heading.x1 && item.y1 > heading.y1 && item.font.size == 10)
                printed.append(item.text);
        QCOMPARE(printed, expected);
    }

    // The fullest report: no two texts share a place, no text crosses a frame, the page
    // holds every text, and every observation is printed, on a second page if need be.
    void nothingOverlaps_data()
    {
        addResolutions();
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("300 dpi") << 300;
    }
    void nothingOverlaps()
    {
        QFETCH(int, dpi);
        const AudioReportData data = fullAudiometry();
        const ScreenTextMap screens = conductCaptions();
        RecordingCanvas canvas(dpi, dpi, RecordingCanvas::a4PrintableArea(dpi));
        drawOn(canvas, data, &screens);
        const QRect page(QPoint(0, 0), canvas.pageSize());

        QList<RecordedItem> texts;
        // Blank and whitespace-only texts are left out of the placement checks.
        for (const RecordedItem& item : canvas.itemsOfKind(RecordedItem::Kind::Text))
            if (!item.text.trimmed().isEmpty())
                texts.append(item);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QRect a = cell(texts.at(i));
            // Each text must lie wholly on the page; the failure message names the text.
            QVERIFY2(page.contains(a), qPrintable(texts.at(i).text));
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                // Texts on different pages cannot collide, so only pairs on the same page are
                // compared.
                if (texts.at(j).page != texts.at(i).page)
                    continue;
                QVERIFY2(!a.intersects(cell(texts.at(j))),
                         qPrintable(texts.at(i).text + QStringLiteral(" / ") + texts.at(j).text));
            }
        }
        for (const RecordedItem& frame : canvas.itemsOfKind(RecordedItem::Kind::Rect)) {
            const QRect r = frame.rect();
            for (const RecordedItem& text : texts) {
                if (text.page != frame.page)
                    continue;
                const QRect c = cell(text);
                // A text crosses a frame when it straddles one of the frame's edges while
                // overlapping the frame along that edge; a text wholly inside or wholly outside
                // passes.
                const bool crossesTop = c.top() < r.top() && c.bottom() > r.top();
                const bool crossesBottom = c.top() < r.bottom() && c.bottom() > r.bottom();
                const bool crossesLeft = c.left() < r.left() && c.right() > r.left();
                const bool crossesRight = c.left() < r.right() && c.right() > r.right();
                const bool across = c.right() > r.left() && c.left() < r.right();
                const bool along = c.bottom() > r.top() && c.top() < r.bottom();
                QVERIFY2(!((crossesTop || crossesBottom) && across) && !((crossesLeft || crossesRight) && along),
                         qPrintable(text.text));
            }
        }
        // arg(i, 2) pads as in fullAudiometry, so "Observação  1 " cannot match "Observação 10 ";
        // each observation must appear exactly once across all pages.
        for (int i = 1; i <= 18; ++i)
            QCOMPARE(textsStartingWith(canvas, QStringLiteral("Observação %1 ").arg(i, 2)).size(), 1);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(textsStartingWith(canvas, QStringLiteral("Linha %1 ").arg(i, 2)).size(), 1);
        // No text beginning "(+" may appear, even with the fullest data.
        QVERIFY(textsStartingWith(canvas, QStringLiteral("(+")).isEmpty());
        // The examiner's name and CRFa print together and must land on page 1, whatever spills
        // onto a later page.
        QCOMPARE(canvas.firstText(QStringLiteral("Fonoaudióloga Ana Beatriz - CRFa 12345")).page, 1);
    }
};

QTEST_MAIN(AudioReportTest)
#include "AudioReportTest.moc"
