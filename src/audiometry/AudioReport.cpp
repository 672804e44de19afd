/*
 * Lays out and prints the audiometry sheet of one exam on a PrintCanvas. draw computes a Layout
 * from the canvas resolution and from print settings held in the screen texts, and returns the
 * first setting that fails to read before anything is drawn. It then draws in a fixed order:
 * heading and identification, the audiogram, the threshold table with the evaluation text, the
 * frame, the speech table, the legend with suggested conducts, the footer, and last the
 * questionnaire. Only the questionnaire may start new pages, through startPage. Most positions are
 * multiples of ux and uy, and several section tops are the greater of a fixed position and where
 * the section above ended.
 */
#include "audiometry/AudioReport.h"

#include "exam/AudioClassifier.h"
#include "exam/DocumentFit.h"
#include "printing/FontSection.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"
#include "printing/PrintedAudiogram.h"
#include "printing/ScreenTexts.h"

#include <QImage>

namespace quelvo {

namespace {

// Screen-text rows whose fields hold print settings: title size and logo widen/heighten (66),
// symbol inset (70), point offset (71) and horizontal shift (72).
constexpr int kPracticeRow = 66;
constexpr int kSymbolRow = 70;
constexpr int kPointOffsetRow = 71;
constexpr int kCentreRow = 72;
// First of the seven screen-text rows whose text captions the conducts; draw reads rows 33 to 39.
constexpr int kFirstConductCaption = 33;
constexpr int kDefaultTitleSize = 14;

QString date(const QDate& d)
{
    return PrintTexts::shortDate(d);
}

// The fields of the worker block and the speech table print as far as their column reaches.
void drawCut(PrintCanvas& canvas, int x, int y, const QString& text, int right)
{
    // The width passed is never negative, even when x already lies past the right limit.
    canvas.drawText(x, y, DocumentFit::cut(canvas, text, qMax(0, right - x)));
}

// The legend's rows in the current font.
constexpr int kLegendRows = 4;
int legendRow(const PrintCanvas& canvas)
{
    // Text height plus twice a tenth of it, rounded. For example, a text height of 40 gives 40 +
    // 2*4 = 48.
    return canvas.textHeight() + 2 * divRound(canvas.textHeight(), 10);
}

} // namespace

// Positions shared by the drawing methods, computed once in draw, in canvas device units. ux and
// uy are the horizontal and vertical grid units.
struct AudioReport::Layout
{
    int ux = 0;
    int uy = 0;
    int cx = 0;
    int left = 0;  // L
    int right = 0; // R
    int margin = 0;
    int tableCentre = 0;  // Q
    int speechCentre = 0; // P
    int column = 0;       // S
    int frameRight = 0;   // right side of the audiogram box
    int inset = 0;        // s
    int pointOffset = 0;  // vy
    int titleSize = kDefaultTitleSize;
    // False when the title-size setting is zero or below. The practice name is then left out and
    // the default title size is used.
    bool practiceLine = true;
    LogoAdjustment logo;
    int top = 0; // T, the audiogram section's top
    int footerTop = 0;
    int pageHeight = 0;
};

AudioReport::AudioReport(AudioReportData data, Session session, QString home, const ScreenTexts* screens)
    : m_data(std::move(data)), m_session(std::move(session)), m_home(std::move(home)), m_screens(screens)
{
}

// Codes are matched trimmed and regardless of case. An unknown code prints as itself, trimmed, so
// " xyz " prints "xyz".
QString AudioReport::examTypeText(const QString& code)
{
    static const QList<std::pair<QString, QString>> kTypes = {
        {QStringLiteral("Adm"), QStringLiteral("Admissional")},
        {QStringLiteral("Per"), QStringLiteral("Periódico")},
        {QStringLiteral("Dem"), QStringLiteral("Demissional")},
        {QStringLiteral("Ret"), QStringLiteral("Retorno ao trabalho")},
        {QStringLiteral("Mud"), QStringLiteral("Mudança de Função")},
        {QStringLiteral("Aci"), QStringLiteral("Acidente de trabalho")},
        {QStringLiteral("Con"), QStringLiteral("Consulta")},
        {QStringLiteral("Prc"), QStringLiteral("Perícia")},
        {QStringLiteral("Aud"), QStringLiteral("Audiometria")},
        {QStringLiteral("RCo"), QStringLiteral("Retorno da consulta")},
    };
    for (const auto& [c, text] : kTypes)
        if (c.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return text;
    return code.trimmed();
}

QString AudioReport::restText(const std::optional<int>& hours)
{
    // No value and 15 both print as more than 14 hours, matching the module's kLongRest. Any other
    // number prints as it is, including 0.
    if (!hours || *hours == 15)
        return QStringLiteral("+ de 14 horas.");
    return QString::number(*hours) + QStringLiteral(" horas.");
}

// The PCA line comes first when conduct 3 is set; a dismissal exam gets the exclusion text
// instead. Then come the captions of conducts 8 to 12 and 14, from rows 33 to 37 and 39, in that
// order. Conducts 11 and 12 are skipped for a dismissal exam, and empty captions are dropped.
QStringList AudioReport::suggestions(const AudioReportData& data, const QStringList& captions)
{
    const bool dismissal = data.examType.compare(QLatin1String("Dem"), Qt::CaseInsensitive) == 0;
    const auto caption = [&captions](int row) {
        // Row 33 maps to index 0 and row 39 to index 6. A shorter caption list yields an empty
        // text, which the loop then skips.
        const int i = row - kFirstConductCaption;
        return i < captions.size() ? captions.at(i).trimmed() : QString();
    };
    QStringList lines;
    if (data.conducts[3])
        lines.append(dismissal ? kExcludeFromPca : kIncludeInPca);
    const struct
    {
        int conduct;
        int row;
        bool outsideDismissal;
    } kConducts[] = {{8, 33, false}, {9, 34, false}, {10, 35, false}, {11, 36, true}, {12, 37, true}, {14, 39, false}};
    for (const auto& c : kConducts) {
        if (!data.conducts[c.conduct] || (c.outsideDismissal && dismissal))
            continue;
        const QString text = caption(c.row);
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

Status AudioReport::draw(PrintCanvas& canvas)
{
    Layout g;
    // One grid unit is a twenty-fifth of the resolution, rounded; at 600 dpi that is 24 device
    // units.
    g.ux = divRound(canvas.dpiX(), 25);
    g.uy = divRound(canvas.dpiY(), 25);
    g.pageHeight = canvas.pageHeight();

    const PrintSettings settings = PrintSettings::of(m_screens);
    int hx = 0;
    // The shift is read only when the print-position field of its row is not null. An error
    // reading any setting returns before anything is drawn.
    if (m_screens && !m_screens->text(kCentreRow, ScreenField::PrtPosH).isNull()) {
        const Result<int> shift = settings.integer(kCentreRow, ScreenField::ScrPosH, 0);
        if (!shift)
            return shift.error();
        hx = shift.value();
    }
    const Result<int> titleSize = settings.integer(kPracticeRow, ScreenField::ScrPosH, kDefaultTitleSize);
    const Result<int> widen = settings.integer(kPracticeRow, ScreenField::PrtPosH, 0);
    const Result<int> heighten = settings.integer(kPracticeRow, ScreenField::PrtPosV, 0);
    const Result<int> inset = settings.integer(kSymbolRow, ScreenField::PrtPosH, 0);
    const Result<int> pointOffset = settings.integer(kPointOffsetRow, ScreenField::ScrPosV, 0);
    for (const Result<int>* r : {&titleSize, &widen, &heighten, &inset, &pointOffset})
        if (!*r)
            return r->error();
    g.practiceLine = titleSize.value() > 0;
    g.titleSize = g.practiceLine ? titleSize.value() : kDefaultTitleSize;
    g.logo = {widen.value(), heighten.value()};
    g.inset = inset.value();
    g.pointOffset = pointOffset.value();

    // The page centre plus the shift. The frame spans 3.9 inches either side of it, moved one unit
    // left. At 600 dpi on a 4800-unit page with no shift: cx 2400, half 2340, left 36, right 4716,
    // margin 60.
    g.cx = divRound(canvas.pageWidth(), 2) + hx;
    const int half = roundHalfEven(3.9 * canvas.dpiX());
    g.left = g.cx - half - g.ux;
    g.right = half + g.cx - g.ux;
    g.margin = g.left + g.ux;
    // Continuing that example: threshold table centre 1200, speech centre 3600, suggestion column
    // 3600 - 1440 = 2160, and audiogram box right edge 2400 - 2*150 = 2100.
    g.tableCentre = divRound(g.cx, 2);
    g.speechCentre = g.cx + g.tableCentre;
    g.column = g.speechCentre - 60 * g.ux;
    g.frameRight = g.cx - 2 * divRound(g.cx, 16);

    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    // The declarations start one inch plus three 8-point lines above the page bottom. The
    // evaluation text and the questionnaire rows are kept above them.
    g.footerTop = g.pageHeight - canvas.dpiY() - 3 * canvas.textHeight();

    drawHeading(canvas, g);
    g.top = drawIdentification(canvas, g);

    PrintedAudiogram::Thresholds thresholds;
    thresholds.air = m_data.air;
    thresholds.bone = m_data.bone;
    // The audiogram starts at x 0 and at the top returned by drawIdentification. The gridTop it
    // returns feeds the threshold table's start below.
    PrintedAudiogram audiogram(thresholds, {0, g.top, g.ux, g.uy, g.inset, g.pointOffset});
    audiogram.setBoneHeldAtAir(true);
    const int gridTop = audiogram.draw(canvas);

    canvas.setFontFace(PrintFonts::kTimesNewRoman);
    canvas.setFontSize(10);
    int evaluationTop = g.top + 52 * g.uy + divRound(canvas.textHeight(), 2);
    // The threshold table starts three lines down, below the charts in any case.
    evaluationTop = qMax(evaluationTop, gridTop + 52 * g.uy + g.uy - 3 * canvas.textHeight());
    // The box, the legend under it and the declarations follow each other down the page.
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(10);
    // The legend height is measured in the legend's own 10-point Arial, so that the evaluation
    // limit leaves room for its four rows and the gaps around them.
    const int legendHeight = kLegendRows * legendRow(canvas);
    const int evaluationLimit = g.footerTop - g.uy - legendHeight - 7 * g.uy;
    const int evaluationEnd = drawEvaluation(canvas, g, evaluationTop, evaluationLimit);
    // The box reaches at least unit 214, or one unit below the evaluation text. The legend then
    // starts at unit 220 at the earliest, and at least six units below the box.
    const int boxBottom = qMax(214 * g.uy, evaluationEnd + g.uy);
    drawFrame(canvas, g, boxBottom, true);

    const int speechEnd = drawSpeech(canvas, g);
    const int legendTop = qMax(220 * g.uy, boxBottom + 6 * g.uy);
    QStringList captions;
    // Seven captions, rows 33 to 39. Without screen texts they are all null, so the suggestions
    // can hold no more than the PCA line.
    for (int row = kFirstConductCaption; row <= kFirstConductCaption + 6; ++row)
        captions.append(m_screens ? m_screens->text(row) : QString());
    const int suggestionsEnd = drawLegendAndSuggestions(canvas, g, legendTop, suggestions(m_data, captions));
    drawFooter(canvas, g);

    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    const int line = canvas.textHeight();
    // The questionnaire starts below whichever ends lowest: the evaluation text or the suggestions
    // and speech table. That is why it is drawn last.
    int questionnaireTop = evaluationEnd + 2 * line + 2 * g.uy;
    questionnaireTop = qMax(questionnaireTop, qMax(suggestionsEnd, speechEnd) + line);
    drawQuestionnaire(canvas, g, questionnaireTop);
    return Status();
}

void AudioReport::drawFrame(PrintCanvas& canvas, const Layout& g, int innerBottom, bool audiogramBox)
{
    // The caller's pen is saved and set back afterwards, so the frame's black solid pen, an
    // eightieth of an inch wide, does not carry into later drawing.
    const PrintPen pen = canvas.pen();
    canvas.setPenColor(Qt::black);
    canvas.setPenStyle(Qt::SolidLine);
    canvas.setPenWidth(divRound(canvas.dpiX(), 80));
    const int ux = g.ux;
    const int uy = g.uy;
    // Outer frame from unit 22 down to the page bottom. The audiogram box is drawn only when
    // asked, which startPage never does.
    canvas.drawRect(g.left, 22 * uy, g.right, g.pageHeight);
    if (audiogramBox)
        canvas.drawRect(g.left, 67 * uy, g.frameRight, innerBottom);
    canvas.drawLine(g.right - 24 * ux, 22 * uy, g.right - 24 * ux, 34 * uy);
    canvas.drawLine(g.left + 43 * ux, 22 * uy, g.left + 43 * ux, 34 * uy);
    canvas.drawLine(73 * ux, 22 * uy, 73 * ux, 67 * uy);
    canvas.drawLine(g.left, 34 * uy, g.right, 34 * uy);
    canvas.drawLine(g.left, 67 * uy, g.right, 67 * uy);
    canvas.setPen(pen);
}

void AudioReport::drawHeading(PrintCanvas& canvas, const Layout& g)
{
    const QString logoFile = PrintLogo::practiceLogoFile(m_home);
    if (!logoFile.isEmpty()) {
        const QImage logo(logoFile);
        if (!logo.isNull()) {
            // The logo is scaled from its reference resolution to the canvas one, then widened by
            // whole units and heightened by half units from the settings. A width or height of
            // zero or less skips it.
            const int w = mulDiv(logo.width(), canvas.dpiX(), PrintLogo::kReferenceDpi) + g.logo.widen * g.ux;
            const int h =
                mulDiv(logo.height(), canvas.dpiY(), PrintLogo::kReferenceDpi) + divRound(g.logo.heighten * g.uy, 2);
            if (w > 0 && h > 0)
                canvas.drawImage(g.left, 0, g.left + w, h, logo);
        }
    }
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setPlainStyle();
    canvas.setFontSize(g.titleSize);
    const int line = canvas.textHeight();
    int y = line;
    // The practice line's space is kept even when the line is not drawn, so the title always sits
    // two and a third lines down.
    if (g.practiceLine)
        canvas.drawTextCentred(g.cx, y, PrintTexts::practiceName(m_session));
    y += line + divRound(line, 3);
    canvas.drawTextCentred(g.cx, y, kTitle);

    if (!m_data.worker.photo.isNull())
        canvas.drawImage(g.right - 23 * g.ux, 35 * g.uy, g.right - g.ux, 66 * g.uy, m_data.worker.photo);
}

// Continuation pages repeat the frame, heading and identification but not the audiogram box.
// Within this code, only drawQuestionnaire calls startPage.
void AudioReport::startPage(PrintCanvas& canvas, const Layout& g)
{
    canvas.newPage();
    drawFrame(canvas, g, 0, false);
    drawHeading(canvas, g);
    drawIdentification(canvas, g);
}

// Returns the top of the audiogram section: three and a fifth 7-point lines below the last worker
// row.
int AudioReport::drawIdentification(PrintCanvas& canvas, const Layout& g)
{
    const int ux = g.ux;
    const int uy = g.uy;
    const int first = g.left + divRound(canvas.dpiX(), 10);
    const int dateX = g.left + 44 * ux;
    const int nameX = 75 * ux;
    const int recordX = g.right - 23 * ux;
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(6);
    canvas.drawText(first, 23 * uy, QStringLiteral("Exame"));
    canvas.drawText(dateX, 23 * uy, QStringLiteral("Data"));
    canvas.drawText(nameX, 23 * uy, QStringLiteral("Funcionário:"));
    canvas.drawText(recordX, 23 * uy, QStringLiteral("Prontuário:"));
    canvas.drawText(first, 35 * uy, QStringLiteral("Empresa"));
    const int labelsEnd = 23 * uy + canvas.textHeight();

    canvas.setFontSize(12);
    drawCut(canvas, first, 27 * uy, examTypeText(m_data.examType), g.left + 43 * ux - ux / 2);
    drawCut(canvas, dateX, 27 * uy, date(m_data.examDate), 73 * ux - ux / 2);
    drawCut(canvas, first, 38 * uy, m_data.job.companyName, 73 * ux - ux / 2);
    {
        const FontSection section(canvas);
        const QString& name = m_data.worker.name;
        // Long names switch to the narrow face above 40 characters, and also drop to 10 points
        // above 55, before being fitted to the space left of the record column.
        if (name.size() > 40)
            canvas.setFontFace(PrintFonts::kArialNarrow);
        if (name.size() > 55)
            canvas.setFontSize(10);
        const QString fitted = DocumentFit::fitName(canvas, name, g.right - 24 * ux - ux / 2 - nameX);
        canvas.drawText(nameX, 27 * uy, fitted);
        canvas.setFontFace(PrintFonts::kArial);
    }
    canvas.setFontSize(20);
    // The record number is right-aligned at unit 25, or lower if the 6-point labels reach further
    // down.
    canvas.drawTextRight(g.right - 3 * ux, qMax(25 * uy, labelsEnd), m_data.worker.recordNumber);

    canvas.setFontSize(8);
    drawCut(canvas, first, 44 * uy, QStringLiteral("SETOR: ") + m_data.job.sector, 73 * ux - ux / 2);
    drawCut(canvas, first, 50 * uy, QStringLiteral("FUNÇÃO: ") + m_data.job.function, 73 * ux - ux / 2);

    const SheetWorker& w = m_data.worker;
    canvas.setFontSize(7);
    const int line = canvas.textHeight();
    const int secondX = 125 * ux;
    const int phoneX = 140 * ux;
    const int firstEnd = secondX - ux / 2;
    const int secondEnd = g.right - 24 * ux;
    QString birth = QStringLiteral("NASCIMENTO: ");
    // An invalid birth date leaves only the label, with no date or age.
    if (w.birthDate.isValid())
        birth += date(w.birthDate) + QStringLiteral("   ( ") + w.ageText + QStringLiteral(" )");
    const QString place = w.postalCode + QStringLiteral(" - ") + w.town + QStringLiteral(" - ") + w.state;
    struct Row
    {
        int x1;
        QString first;
        int x2;
        QString second;
    };
    // Rows run from unit 36, 1.2 lines apart. A second cell is skipped when empty. Row index 5
    // (the address heading) also gets the first phone number at phoneX, beside the phone label.
    const QList<Row> rows = {
        {nameX, QStringLiteral("CART.PROF.: ") + w.workCard + QStringLiteral(" - ") + w.workCardIssuer, secondX,
         QStringLiteral("IDENTIDADE: ") + w.identityCard + QStringLiteral(" - ") + w.identityIssuer},
        {nameX, QStringLiteral("SEXO: ") + w.sex, secondX, QStringLiteral("RAÇA: ") + w.race},
        {nameX, QStringLiteral("E.CIVIL: ") + w.maritalStatus, secondX, QStringLiteral("SANGUE: ") + w.bloodType},
        {nameX, birth, secondX, QString()},
        {nameX, QStringLiteral("NATURAL: ") + w.birthState, secondX,
         w.userFieldCaption.toUpper() + QStringLiteral(": ") + w.userField.trimmed()},
        {nameX, QStringLiteral("ENDEREÇO:"), secondX, QStringLiteral("TELEFONE:")},
        {78 * ux, w.street, phoneX, QString()},
        {78 * ux, w.district, phoneX, w.phone2},
        {78 * ux, place, secondX, w.contactCaption.toUpper() + QStringLiteral(":  ") + w.contact},
    };
    int y = 36 * uy;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        if (i > 0)
            y += line + divRound(line, 5);
        drawCut(canvas, row.x1, y, row.first, firstEnd);
        if (!row.second.isEmpty())
            drawCut(canvas, row.x2, y, row.second, secondEnd);
        if (i == 5)
            drawCut(canvas, phoneX, y, w.phone1, secondEnd);
    }
    return y + 3 * line + divRound(line, 5);
}

int AudioReport::drawEvaluation(PrintCanvas& canvas, const Layout& g, int top, int limit)
{
    const int ux = g.ux;
    const int q = g.tableCentre;
    const int textEnd = g.frameRight - ux;
    canvas.setFontFace(PrintFonts::kTimesNewRoman);
    canvas.setFontSize(10);
    int line = canvas.textHeight();
    // Three lines below top come bone values 0–4 (indented one column), air 0–7, a rule, air 8–15
    // and bone 5–9, ten units apart.
    int y = top + 3 * line;
    const auto row = [&](int firstX, int count, const QString* values) {
        for (int i = 0; i < count; ++i)
            canvas.drawText(firstX + 10 * ux * i, y, values[i]);
    };
    row(q - 30 * ux, 5, m_data.bone.data());
    y += line + line / 20;
    row(q - 40 * ux, 8, m_data.air.data());
    y += line + line / 20;
    canvas.drawLine(q - 40 * ux, y, q + 34 * ux, y);
    y += line / 10;
    row(q - 40 * ux, 8, m_data.air.data() + 8);
    y += line + line / 20;
    row(q - 30 * ux, 5, m_data.bone.data() + 5);
    y += line + line / 20;

    // Only the first character of the conclusion picks its text. An empty conclusion prints the
    // label alone.
    const QChar conclusion = m_data.conclusion.isEmpty() ? QChar() : m_data.conclusion.at(0);
    QString evaluation = QStringLiteral("AVALIAÇÃO: ");
    if (!conclusion.isNull())
        evaluation += AudioClassifier::conclusionText(conclusion, AudioClassifier::Place::Report);
    drawCut(canvas, g.margin, y, evaluation, textEnd);
    y += line;

    canvas.setFontSize(9);
    line = canvas.textHeight();
    using namespace AudioClassifier;
    const EarValues right = values({m_data.air[0], m_data.air[1], m_data.air[2], m_data.air[3], m_data.air[4],
                                    m_data.air[5], m_data.air[6], m_data.air[7]});
    const EarValues left = values({m_data.air[8], m_data.air[9], m_data.air[10], m_data.air[11], m_data.air[12],
                                   m_data.air[13], m_data.air[14], m_data.air[15]});
    canvas.drawText(g.margin, y, QStringLiteral("Média 3, 4, 6 kHz OD: ") + QString::number(highAverage(right)));
    canvas.drawText(48 * ux, y, QStringLiteral("Média 3, 4, 6 kHz OE: ") + QString::number(highAverage(left)));
    y += line;
    // Situation and origin print only when the conclusion is not A in either case and a situation
    // is set. An empty origin prints its label alone.
    if (conclusion.toUpper() != u'A' && !m_data.situation.isEmpty()) {
        canvas.drawText(6 * ux, y, QStringLiteral("Situação: ") + situationText(m_data.situation.at(0), Place::Report));
        y += line;
        const QString origin = m_data.origin.isEmpty() ? QString() : originText(m_data.origin.at(0));
        canvas.drawText(6 * ux, y, QStringLiteral("Origem: ") + origin);
        y += line;
    }
    canvas.drawText(g.margin, y, QStringLiteral("Capacidade Auditiva OD: ") + category(lowAverage(right)));
    y += line;
    canvas.drawText(g.margin, y, QStringLiteral("Capacidade Auditiva OE: ") + category(lowAverage(left)));
    y += line;
    canvas.drawText(6 * ux, y, QStringLiteral("Repouso auditivo:"));
    canvas.drawText(34 * ux, y, restText(m_data.restHours));
    y += line;
    // The ear-canal line takes space only when a measurement is stored.
    if (!m_data.earCanal.isEmpty()) {
        canvas.drawText(g.margin, y, QStringLiteral("Medição C.A.E.: ") + m_data.earCanal);
        y += line;
    }
    drawCut(canvas, g.margin, y, QStringLiteral("Audiômetro: ") + m_data.audiometer, 48 * ux - ux / 2);
    drawCut(canvas, 48 * ux, y, QStringLiteral("Calibração:") + date(m_data.calibration), textEnd);
    y += line;

    y += 2 * line;
    // The report text is set smaller, down to 6 points, before lines are left out, so that the
    // legend below the box still clears the declarations.
    QStringList paragraphs;
    // Only the first kReportTextLines stored lines are considered, and blank ones are dropped
    // before wrapping.
    const QStringList stored = m_data.reportText.split(u'\n');
    for (int i = 0; i < stored.size() && i < kReportTextLines; ++i)
        if (!stored.at(i).trimmed().isEmpty())
            paragraphs.append(stored.at(i).trimmed());
    QStringList lines;
    // Tries 8, 7 and 6 points and stops at the first size whose wrapped lines fit above limit. If
    // none fits, 6 points stays and the lines are cut below.
    for (int size = 8; size >= 6; --size) {
        canvas.setFontSize(size);
        lines.clear();
        for (const QString& text : paragraphs)
            lines += DocumentFit::wrap(canvas, text, textEnd - g.margin);
        if (y + lines.size() * canvas.textHeight() <= limit)
            break;
    }
    line = canvas.textHeight();
    // Room is counted in whole lines, and one of them goes to the left-out note. For example, room
    // 5 with 8 wrapped lines keeps 4 and notes 4 left out.
    const int room = qMax(0, (limit - y) / line);
    if (lines.size() > room) {
        const int kept = qMax(0, room - 1);
        const int leftOut = static_cast<int>(lines.size()) - kept;
        lines = lines.mid(0, kept);
        lines.append(DocumentFit::leftOut(leftOut));
    }
    for (const QString& text : lines) {
        canvas.drawText(g.margin, y, text);
        y += line;
    }
    return y;
}

int AudioReport::drawSpeech(PrintCanvas& canvas, const Layout& g)
{
    const int ux = g.ux;
    const int p = g.speechCentre;
    canvas.setFontFace(PrintFonts::kTimesNewRoman);
    canvas.setFontSize(9);
    const int line = canvas.textHeight();
    // Rows are 1.2 lines high, with the text a tenth of a line below each rule.
    const int rowHeight = line + divRound(line, 5);
    const int pad = divRound(line, 10);
    int y = g.top;
    canvas.drawTextCentred(p - 3 * ux, y, QStringLiteral("L O G O A U D I O M E T R I A"));
    y += line;
    canvas.drawTextCentred(p - 27 * ux, y, QStringLiteral("O. Direita"));
    canvas.drawTextCentred(p + 21 * ux, y, QStringLiteral("O. Esquerda"));
    y += line;
    const int tableTop = y;
    const auto rule = [&] { canvas.drawLine(p - 42 * ux, y, p + 39 * ux, y); };
    rule();
    const QList<std::pair<int, QString>> heads = {{-39, QStringLiteral("%")},    {-29, QStringLiteral("dB")},
                                                  {-22, QStringLiteral("Masc")}, {-6, QStringLiteral("I. R. F.")},
                                                  {11, QStringLiteral("%")},     {21, QStringLiteral("dB")},
                                                  {30, QStringLiteral("Masc")}};
    for (const auto& [dx, text] : heads)
        canvas.drawText(p + dx * ux, y + pad, text);
    y += rowHeight;
    rule();
    // Offsets, in units from the speech centre, of the %, dB and Masc cells of each ear. Each
    // value is cut at the next column; the right Masc stops at -13 and the left one at 39.
    const int offsets[] = {-39, -29, -20, 11, 21, 31};
    const auto valueRow = [&](int first) {
        for (int i = 0; i < 6; ++i)
            drawCut(canvas, p + offsets[i] * ux + 0, y + pad, m_data.speech[first + i],
                    p + (i == 2   ? -13
                         : i == 5 ? 39
                                  : offsets[i] + 9) *
                            ux);
    };
    // Speech values 0–5 fill the monosyllable row and 6–11 the disyllable row. The S.R.T. and
    // S.D.T. rows get labels only.
    valueRow(0);
    canvas.drawTextCentred(p - 2 * ux - 10, y + pad, QStringLiteral("Monossílabos"));
    y += rowHeight;
    rule();
    valueRow(6);
    canvas.drawTextCentred(p - 3 * ux, y + pad, QStringLiteral("Dissílabos"));
    y += rowHeight;
    rule();
    const int shortRulesEnd = y;
    canvas.drawText(p - 39 * ux, y + pad, QStringLiteral("S.R.T."));
    y += rowHeight;
    rule();
    canvas.drawText(p - 39 * ux, y + pad, QStringLiteral("S.D.T."));
    y += rowHeight;
    rule();
    // Vertical rules. Those at -32 and 18 stop after the disyllable row, so the S.R.T. and S.D.T.
    // rows are not divided there.
    for (const int dx : {-42, -32, -23, -13, 8, 18, 29, 39})
        canvas.drawLine(p + dx * ux, tableTop, p + dx * ux, (dx == -32 || dx == 18) ? shortRulesEnd : y);
    return y;
}

int AudioReport::drawLegendAndSuggestions(PrintCanvas& canvas, const Layout& g, int top, const QStringList& lines)
{
    const int ux = g.ux;
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(10);
    const int line = canvas.textHeight();
    const int pad = divRound(line, 10);
    const int row = legendRow(canvas);
    int y = top;
    // A heading row followed by the VA, VO and SR rows, each with a right and a left symbol. They
    // are boxed between units 10 and 58, with dividers at 30 and 45.
    const QList<QStringList> legend = {{QString(), QStringLiteral("OD"), QStringLiteral("OE")},
                                       {QStringLiteral("VA"), QStringLiteral("O"), QStringLiteral("X")},
                                       {QStringLiteral("VO"), QStringLiteral("<"), QStringLiteral(">")},
                                       {QStringLiteral("SR"), QStringLiteral("↓"), QStringLiteral("↓")}};
    for (const QStringList& cells : legend) {
        canvas.drawText(13 * ux, y + pad, cells.at(0));
        canvas.drawText(34 * ux, y + pad, cells.at(1));
        canvas.drawText(48 * ux, y + pad, cells.at(2));
        y += row;
    }
    canvas.drawRect(10 * ux, top, 58 * ux, y);
    for (int i = 1; i < legend.size(); ++i)
        canvas.drawLine(10 * ux, top + i * row, 58 * ux, top + i * row);
    for (const int x : {30, 45})
        canvas.drawLine(x * ux, top, x * ux, y);

    // Suggestions start level with the legend's top at the S column, each cut one unit inside the
    // frame. The return value is where a next line would go.
    int s = top;
    canvas.drawText(g.column, s, kSuggestions);
    s += line;
    for (const QString& text : lines) {
        drawCut(canvas, g.column, s, text, g.right - ux);
        s += line;
    }
    return s;
}

void AudioReport::drawQuestionnaire(PrintCanvas& canvas, const Layout& g, int top)
{
    const int ux = g.ux;
    const int observationX = g.column + 40 * ux;
    const auto heads = [&](int y) {
        canvas.setFontSize(8);
        canvas.drawText(g.column, y, kQuestionnaire);
        canvas.drawText(observationX, y, kObservations);
        return y + canvas.textHeight();
    };
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(7);
    // Rows are 1.5 lines apart. A row that would cross one unit above the declarations moves to a
    // new page.
    const int step = canvas.textHeight() + canvas.textHeight() / 2;
    const int rowLimit = g.footerTop - g.uy; // a row ends above the declarations
    const int rowHeight = canvas.textHeight();
    // The headings never stand alone: they go on with the first row.
    int y = top;
    // Room is needed for the headings' step plus one row below top. Otherwise the page breaks
    // first and everything restarts at the audiogram section's top.
    if (top + step + rowHeight > rowLimit) {
        startPage(canvas, g);
        y = g.top;
    }
    y = heads(y);
    for (const AudioReportData::Question& q : m_data.questions) {
        canvas.setFontFace(PrintFonts::kArial);
        canvas.setFontSize(7);
        if (y + rowHeight > rowLimit) {
            startPage(canvas, g);
            y = heads(g.top);
            // heads leaves the font at 8 points, so the row size is set back to 7.
            canvas.setFontSize(7);
        }
        {
            const FontSection section(canvas);
            const QString text = (q.ticked ? QStringLiteral("[ X ] ") : QStringLiteral("[    ] ")) + q.caption;
            canvas.drawText(g.column, y, DocumentFit::fitName(canvas, text, observationX - ux / 2 - g.column, 5));
            canvas.setFontFace(PrintFonts::kArial);
        }
        drawCut(canvas, observationX, y, q.observation, g.right - ux);
        y += step;
    }
}

void AudioReport::drawFooter(PrintCanvas& canvas, const Layout& g)
{
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    const int line = canvas.textHeight();
    int y = g.footerTop;
    canvas.drawText(g.margin, y, QStringLiteral("Estará disponível para o funcionário uma cópia desta audiometria."));
    y += line + divRound(line, 2);
    canvas.drawText(g.margin, y,
                    QStringLiteral("Declaro estar em repouso auditivo por um período mínimo de 14 horas."));
    y += line + divRound(line, 2);
    canvas.drawText(g.margin, y, QStringLiteral("Declaro ter realizado esta audiometria em ") + date(m_data.testDate));
    y += 4 * line;
    // Signature lines are centred 2.5 inches either side of cx; at 600 dpi with cx 2400 that is
    // 900 and 3900.
    const int leftCentre = g.cx - roundHalfEven(2.5 * canvas.dpiX());
    const int rightCentre = g.cx + roundHalfEven(2.5 * canvas.dpiX());
    canvas.drawTextCentred(leftCentre, y, QStringLiteral("____________________________________________"));
    canvas.drawTextCentred(rightCentre, y, QStringLiteral("_______________________________"));
    y += line + divRound(line, 5);
    canvas.setFontSize(6);
    canvas.drawTextCentred(leftCentre, y, QStringLiteral("Assinatura do funcionário"));
    QString caption = PrintTexts::kSignatureCaption;
    // The examiner's name and CRM replace the default caption only when the data mark an examiner
    // as present.
    if (m_data.hasExaminer)
        caption = m_data.examiner + QStringLiteral(" - ") + m_data.examinerCrm;
    canvas.drawTextCentred(rightCentre, y, caption);
}

} // namespace quelvo
