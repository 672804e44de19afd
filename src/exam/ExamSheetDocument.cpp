/*
 * Draws the exam sheet on a portrait page from ExamSheetData read beforehand, so drawing can
 * repeat for each preview. draw() reads the print settings, fixes the frame's edges 3.9 inches
 * either side of the page centre and runs the section painters in page order. The painters share
 * the vertical position through PageGeometry and a few members set while drawing: drawFindings
 * sets m_columnTop, where the audiometry, questionnaire and pathologies columns start, and
 * drawAudiometry returns the y where the tests start. Lists that may overflow go through fitRows,
 * which shrinks the font down to 5 and then prints a left-out count. The helpers that take only
 * the data turn it into the captions and lines the painters print.
 */
#include "exam/ExamSheetDocument.h"

#include "core/RtfText.h"
#include "exam/AudioClassifier.h"
#include "exam/BodyMassIndex.h"
#include "exam/DocumentFit.h"
#include "exam/ExamConclusion.h"
#include "exam/NextExamDate.h"
#include "exam/PortraitLayout.h"
#include "exam/WorkerDetailsBlock.h"
#include "printing/FontKeeper.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"
#include "printing/PrintedAudiogram.h"

#include <functional>

namespace quelvo {

namespace {

// The smallest font size any shrinking list or fitted label may reach.
constexpr int kSmallestSize = 5;
// Floor for fitted names and single-line values, one point above the lists' floor.
constexpr int kSmallestNameSize = 6;
// At most this many wrapped evaluation-text lines print, whatever the font size.
constexpr int kEvaluationLines = 6;

// The ten exam types in the exam window's order, with the names the sheet prints.
struct ExamType
{
    const char* code;
    const char* name;
};
constexpr ExamType kTypes[] = {
    {"Adm", "Admissional"},       {"Per", "Periódico"},
    {"Dem", "Demissional"},       {"Ret", "Retorno ao trabalho"},
    {"Mud", "Mudança de função"}, {"Aci", "Acidente do trabalho"},
    {"Con", "Consulta"},          {"Prc", "Perícia"},
    {"Aud", "Audiometria"},       {"RCo", "Retorno da consulta"},
};
// printsConclusion depends on this table's order: the first five types, up to index 4, print the
// conclusion.
constexpr int kLastWithConclusion = 4; // Mud

int typeIndex(const QString& code)
{
    // Stored codes may carry padding, so they are trimmed before comparing; an unknown code gives
    // -1.
    const QString c = code.trimmed();
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        if (c == QLatin1String(kTypes[i].code))
            return i;
    return -1;
}

// A list printed from `top`, each row `step(line)` below the previous one, every row ending
// above `bottom`: the largest size from `size` down to 5 at which all rows fit; otherwise
// size 5 with the rows that fit, the last of them standing for those left out.
struct ListFit
{
    // The font size the list was fitted at; fitRows leaves the canvas at this size.
    int size = 0;
    // Rows to print. When rows are left out, the row after these carries the left-out count
    // instead.
    int shown = 0;
    // Rows not printed; zero when every row fits.
    int leftOut = 0;
};

int rowsThatFit(int top, int bottom, int line, int step)
{
    if (bottom - top < line || step <= 0)
        return 0;
    return (bottom - top - line) / step + 1;
}

ListFit fitRows(PrintCanvas& canvas, int size, int rows, int top, int bottom, const std::function<int(int)>& step)
{
    // A starting size below the floor is raised to it; the loop ends by the floor at the latest,
    // so it always returns.
    for (int s = qMax(size, kSmallestSize);; --s) {
        canvas.setFontSize(s);
        const int line = canvas.textHeight();
        const int room = rowsThatFit(top, bottom, line, step(line));
        if (rows <= room)
            return {s, rows, 0};
        if (s == kSmallestSize) {
            // One row is given up for the left-out note: with room for 6 rows and 9 to print, 5
            // are shown and 4 left out; with no room, none are shown and all count as left out.
            const int shown = qMax(0, room - 1);
            return {s, shown, rows - shown};
        }
    }
}

int stepTwentieth(int line)
{
    // Rows a twentieth of a line apart: a 60-pixel line steps 63. Lines under 20 pixels get no
    // extra.
    return line + line / 20;
}

QString conductCaption(const QStringList& captions, int index)
{
    // Captions beyond the stored list print as empty.
    return index < captions.size() ? captions.at(index).trimmed() : QString();
}

QString periodCaption(const QString& period)
{
    // The "no return" period prints as a phrase; every other period prints as stored.
    return period == NextExamDate::kNao ? QStringLiteral("Sem retorno") : period;
}

QString conditionCaption(const QString& condition)
{
    // Only "Anormal" is renamed; other conditions print as stored.
    return condition == QLatin1String("Anormal") ? QStringLiteral("Alterado") : condition;
}

} // namespace

ExamSheetDocument::ExamSheetDocument(ExamSheetData data, Session session, QString home, const ScreenTexts* screens)
    : m_data(std::move(data)), m_session(std::move(session)), m_home(std::move(home)), m_screens(screens)
{
}

QString ExamSheetDocument::typeName(const QString& code)
{
    const int i = typeIndex(code);
    // Empty for a code that is not in the table, so the heading then shows nothing.
    return i < 0 ? QString() : QString::fromUtf8(kTypes[i].name);
}

bool ExamSheetDocument::isClinicalVisit(const QString& code)
{
    // The four non-occupational visit types, which get the clinical labels in findingLabels.
    const QString c = code.trimmed();
    return c == QLatin1String("Aci") || c == QLatin1String("Con") || c == QLatin1String("Prc") ||
           c == QLatin1String("RCo");
}

bool ExamSheetDocument::printsConclusion(const QString& code)
{
    // Codes Adm to Mud print the conclusion; an unknown code gives -1, which also passes this
    // test.
    return typeIndex(code) <= kLastWithConclusion;
}

QStringList ExamSheetDocument::findingLabels(const ExamSheetData& data)
{
    // Always twelve labels, one per findings row, so drawFindings can index them directly.
    QStringList labels;
    auto caption = [&data](int index) {
        return index < data.findingCaptions.size() ? data.findingCaptions.at(index).trimmed() : QString();
    };
    // Clinical visits use captions 12 and 13 of findingCaptions (screen rows 19 and 20) for the
    // first two rows, fixed labels on rows 4, 8, 9 and 11, and no label on the others.
    if (isClinicalVisit(data.examType)) {
        for (int i = 0; i < 12; ++i)
            labels.append(QString());
        labels[0] = caption(12).toUpper() + QStringLiteral(": ");
        labels[1] = caption(13).toUpper() + QStringLiteral(": ");
        labels[4] = QStringLiteral("Exame Clínico:");
        labels[8] = QStringLiteral("Diagnóstico:");
        labels[9] = QStringLiteral("Conduta:");
        labels[11] = QStringLiteral("Obs:");
        return labels;
    }
    // Occupational exams use captions 0 to 11 (screen rows 7 to 18); a missing caption still gives
    // ": ".
    for (int i = 0; i < 12; ++i)
        labels.append(caption(i).toUpper() + QStringLiteral(": "));
    return labels;
}

QStringList ExamSheetDocument::conclusionLines(const ExamSheetData& data)
{
    if (!printsConclusion(data.examType))
        return {};
    // Exam types that print a conclusion always get these two lines, even when the conclusion is
    // empty.
    QStringList lines{QStringLiteral("AVALIAÇÃO: ") + data.conclusion,
                      QStringLiteral("CONDIÇÃO:  ") + conditionCaption(data.condition)};
    const int conclusion = ExamConclusion::kConclusions.indexOf(data.conclusion);
    // The return line prints only for the first three conclusions of ExamConclusion::kConclusions
    // and a stored period. "Outro" takes the stored return date, "Não" leaves the date invalid,
    // and any other period computes the date from the exam date.
    if (conclusion >= 0 && conclusion < 3 && !data.period.isEmpty()) {
        QDate next;
        if (data.period == NextExamDate::kOutro)
            next = data.returnDate;
        else if (data.period != NextExamDate::kNao)
            next = NextExamDate::compute(data.period, data.examDate, QDate());
        lines.append(QStringLiteral("RETORNO:   ") + PrintTexts::shortDate(next) + QStringLiteral(". (Periodicidade ") +
                     periodCaption(data.period) + QStringLiteral(".)"));
    }
    return lines;
}

QString ExamSheetDocument::certificateLine(const ExamSheetData& data)
{
    if (!data.certificate)
        return {};
    // Kinds 0 to 2 pick a fixed text; any other kind, including the default -1, prints nothing.
    switch (data.certificate->kind) {
    case 0:
        return QStringLiteral("ATESTADO: Ausentar-se no horário da consulta.");
    case 1:
        return QStringLiteral("ATESTADO: Ausentar-se no dia de hoje.");
    case 2:
        return QStringLiteral("ATESTADO: Ausentar-se nos dias ") + PrintTexts::shortDate(data.certificate->from) +
               QStringLiteral("  a  ") + PrintTexts::shortDate(data.certificate->to);
    default:
        return {};
    }
}

QStringList ExamSheetDocument::conductRows(const ExamSheetData& data)
{
    // The first row is always the job's CB8, kept as an empty row when unticked so the conducts
    // after it keep their place one row down. Captions index CB8 … CB15 as 0 … 7, hence cb - 8
    // below.
    QStringList rows{data.jobConducts[8] ? kTicked + conductCaption(data.jobCaptions, 0) : QString()};
    for (int cb = 9; cb <= 15; ++cb)
        if (data.jobConducts[cb])
            rows.append(kTicked + conductCaption(data.jobCaptions, cb - 8));
    for (int i = 0; i < 8; ++i)
        if (data.examConducts[i])
            rows.append(kTicked + conductCaption(data.examCaptions, i));
    for (int i = 0; i < 8; ++i)
        if (data.workerConducts[i])
            rows.append(kTicked + conductCaption(data.workerCaptions, i));
    // A lone empty placeholder means nothing is ticked, so no rows at all.
    if (rows.size() == 1 && rows.first().isEmpty())
        return {};
    return rows;
}

QStringList ExamSheetDocument::sideConducts(const ExamSheetData& data)
{
    QStringList rows;
    // Job conducts CB3 and CB1 are not listed with the others; drawConclusion prints them in the
    // side column at 164u.
    if (data.jobConducts[3])
        rows.append(kTicked + QStringLiteral("Incluir no PCA"));
    if (data.jobConducts[1])
        rows.append(kTicked + QStringLiteral("Controle laboratorial"));
    return rows;
}

QString ExamSheetDocument::reportText(const QString& letter)
{
    static const QStringList texts = {QStringLiteral("Normal"),
                                      QStringLiteral("Anormal, não ocupacional."),
                                      QStringLiteral("Mista, com lesão ocupacional."),
                                      QStringLiteral("Mista, sem lesão ocupacional."),
                                      QStringLiteral("PAINPSE leve."),
                                      QStringLiteral("PAINPSE moderada."),
                                      QStringLiteral("PAINPSE severa."),
                                      QStringLiteral("PAINPSE profunda."),
                                      QStringLiteral("Anacusia")};
    const QString l = letter.trimmed();
    if (l.size() == 1 && l.at(0) >= u'A' && l.at(0) <= u'I')
        return texts.at(l.at(0).unicode() - u'A');
    return texts.first();
}

Status ExamSheetDocument::readSettings()
{
    // Each row and field below falls back to its default when unset; the first read that fails
    // returns its error and leaves the later members as they were.
    const PrintSettings settings = PrintSettings::of(m_screens);
    struct Setting
    {
        int row;
        ScreenField field;
        int fallback;
        int* target;
    };
    const Setting list[] = {
        {kHeaderRow, ScreenField::PrtPosH, 0, &m_logoWiden},
        {kHeaderRow, ScreenField::PrtPosV, 0, &m_logoHeighten},
        {kInsetRow, ScreenField::PrtPosH, 0, &m_inset},
        {kPointOffsetRow, ScreenField::PrtPosV, 1, &m_pointOffset},
        {kIndentRow, ScreenField::PrtPosH, 4, &m_questionnaireIndent},
        {kIndentRow, ScreenField::PrtPosH, 2, &m_conclusionIndent},
    };
    // The practice header size is read first, as a failure there stops before any other setting is
    // read.
    const Result<int> header = settings.practiceHeaderSize();
    if (!header)
        return header.error();
    m_headerSize = header.value();
    for (const Setting& s : list) {
        const Result<int> value = settings.integer(s.row, s.field, s.fallback);
        if (!value)
            return value.error();
        *s.target = value.value();
    }
    return {};
}

Status ExamSheetDocument::draw(PrintCanvas& canvas)
{
    // Settings are read on every draw so that a changed setting shows on the next preview.
    if (Status st = readSettings(); !st)
        return st;
    PageGeometry g(canvas);
    m_e = PortraitLayout::edge(g);
    // At 300 dpi the half width is 1170 pixels, so the frame spans 7.8 inches centred on the page.
    const int w = roundHalfEven(g.dpiX() * 3.9);
    m_left = g.half() - w;
    m_right = g.half() + w;
    // Text starts a tenth of an inch inside the frame's left edge.
    m_x0 = m_left + divRound(g.dpiX(), 10);
    m_gap = PortraitLayout::px(g, 12);
    canvas.setFontFace(PrintFonts::kArial);

    drawFrame(g);
    drawHeading(g);
    drawIdentification(g);
    drawWorker(g);
    drawHistory(g);
    drawFindings(g);
    // The audiometry starts at m_columnTop, which drawFindings has just set; its return is where
    // the tests begin, or m_columnTop itself when there is no audiometry.
    const int audiometryBottom = drawAudiometry(g, m_columnTop);
    drawTests(g, audiometryBottom);
    drawQuestionnaire(g, m_columnTop);
    drawPathologies(g, m_columnTop);
    drawConclusion(g);
    drawSignature(g);
    // Leaves the canvas in Arial 10 plain after the sections.
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(10);
    canvas.setPlainStyle();
    return {};
}

void ExamSheetDocument::drawFrame(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    const int v = g.v();
    const int e = m_e;
    const int ph = g.pageHeight();
    canvas.setPenWidth(g.framePenWidth());
    canvas.drawRect(m_left, 14 * v, m_right, ph);
    // The conclusion area's rules at 212v and 224v, right of the 92u rule; the questionnaire and
    // pathologies lists stop above 212v.
    canvas.drawLine(e + 92 * u, 212 * v, m_right, 212 * v);
    canvas.drawLine(e + 92 * u, 224 * v, m_right, 224 * v);
    canvas.drawLine(m_right - 25 * u, 14 * v, m_right - 25 * u, 24 * v);
    canvas.drawLine(m_right - 48 * u, 14 * v, m_right - 48 * u, 24 * v);
    canvas.drawLine(e + 73 * u, 14 * v, e + 73 * u, 67 * v);
    canvas.drawLine(m_right, 24 * v, e + 73 * u, 24 * v);
    // The rule between a risk and its agent, at 21u from the left edge, where drawIdentification
    // cuts the risk names.
    const int riskRule = m_left + 3 * u + 18 * u;
    canvas.drawLine(riskRule, 31 * v, riskRule, 67 * v);
    canvas.drawLine(e + 73 * u, 31 * v, m_left, 31 * v);
    canvas.drawLine(e + 73 * u, 35 * v, m_left, 35 * v);
    canvas.drawLine(e + 92 * u, 234 * v, e + 92 * u, ph);

    // The worker key in its box, below its label.
    const FontKeeper keeper(canvas);
    canvas.setFontSize(6);
    const int labelBottom = 15 * v + canvas.textHeight();
    canvas.setFontSize(20);
    // The key sits at 17v lifted by 20 printer pixels, but never higher than the bottom of the
    // 6-point label above it.
    const int y = qMax(17 * v - PortraitLayout::pxY(g, 20), labelBottom);
    const int boxRight = m_right - 3 * u;
    // The key is shrunk to the room between the rule at 25u from the right edge plus the gap and a
    // box edge 3u inside the frame, then right-aligned to that edge.
    const QString key =
        DocumentFit::fitName(canvas, m_data.worker.nomeId, boxRight - (m_right - 25 * u + m_gap), kSmallestNameSize);
    canvas.drawTextRight(boxRight, y, key);
}

void ExamSheetDocument::drawHeading(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const QString logo = PrintLogo::practiceLogoFile(m_home);
    // Without a logo file the heading prints the practice name alone.
    if (!logo.isEmpty())
        PrintLogo::draw(g, QImage(logo), {m_left}, 0, LogoAdjustment{m_logoWiden, m_logoHeighten});
    const FontKeeper keeper(canvas);
    canvas.setFontSize(m_headerSize);
    g.setY(g.line());
    // The practice name is shrunk to the frame's width and centred on the page one line down.
    const QString name =
        DocumentFit::fitName(canvas, PrintTexts::practiceName(m_session), m_right - m_left, kSmallestNameSize);
    canvas.drawTextCentred(g.half(), g.y(), name);
}

void ExamSheetDocument::drawIdentification(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int v = g.v();
    const int e = m_e;
    // The date column starts just right of the rule at 48u from the right edge.
    const int dateX = m_right - 47 * u;

    canvas.setFontSize(6);
    canvas.drawText(m_x0, 15 * v, QStringLiteral("Empresa"));
    canvas.drawText(e + 74 * u, 15 * v, QStringLiteral("Exame"));
    canvas.drawText(dateX, 15 * v, QStringLiteral("Data"));
    canvas.drawText(m_right - 23 * u, 15 * v, QStringLiteral("Prontuário:"));

    canvas.setFontSize(12);
    {
        // Each fitted value sits in its own FontKeeper, so the size or face a fit picks does not
        // carry into the next value.
        const FontKeeper type(canvas);
        canvas.drawText(e + 74 * u, 18 * v,
                        DocumentFit::fitName(canvas, typeName(m_data.examType), m_right - 48 * u - m_gap - (e + 74 * u),
                                             kSmallestNameSize));
    }
    {
        const FontKeeper company(canvas);
        const QString name = m_data.job.companyName.toUpper();
        // Company names over 25 characters switch to Arial Narrow before fitting, so they shrink
        // less.
        if (name.size() > 25)
            canvas.setFontFace(PrintFonts::kArialNarrow);
        canvas.drawText(m_x0, 18 * v, DocumentFit::fitName(canvas, name, e + 73 * u - m_gap - m_x0, kSmallestNameSize));
    }
    canvas.drawText(dateX, 18 * v,
                    DocumentFit::cut(canvas, PrintTexts::shortDate(m_data.examDate), m_right - 25 * u - m_gap - dateX));

    // The name, up to the photo when there is one.
    {
        const FontKeeper name(canvas);
        const QString text = m_data.worker.name;
        // Long names first drop to size 10 (over 48 characters) and switch to Arial Narrow (over
        // 36); both can apply before the fit.
        if (text.size() > 48)
            canvas.setFontSize(10);
        if (text.size() > 36)
            canvas.setFontFace(PrintFonts::kArialNarrow);
        // With a photo the name ends before the photo's 23u column.
        const int end = (m_data.worker.photo.isNull() ? m_right : m_right - 23 * u) - m_gap;
        canvas.drawText(e + 75 * u, 25 * v, DocumentFit::fitName(canvas, text, end - (e + 75 * u), kSmallestNameSize));
    }

    // Sector, function and the job's risks, left of the rule at 73u.
    const int columnEnd = e + 73 * u - m_gap;
    // Sector and function values line up three columns after the labels.
    const int valueX = m_x0 + 3 * g.col();
    canvas.setFontSize(8);
    g.setY(23 * v);
    canvas.drawText(m_x0, g.y(), QStringLiteral("SETOR: "));
    if (!m_data.job.sector.isEmpty())
        canvas.drawText(valueX, g.y(), DocumentFit::cut(canvas, m_data.job.sector, columnEnd - valueX));
    g.advance(5);
    canvas.drawText(m_x0, g.y(), QStringLiteral("FUNÇÃO: "));
    if (!m_data.job.function.isEmpty())
        canvas.drawText(valueX, g.y(), DocumentFit::cut(canvas, m_data.job.function, columnEnd - valueX));
    g.advance(2);
    const int agentX = m_x0 + u + 3 * g.col();
    canvas.drawText(m_x0, g.y(), QStringLiteral("RISCO"));
    canvas.drawText(agentX, g.y(), QStringLiteral("AGENTE"));
    g.advance(2);

    // Risks end at the rule drawn at 21u and agents at the 73u rule; the list must end a gap above
    // the rule at 67v.
    const int riskEnd = m_left + 21 * u - m_gap;
    const int bottom = 67 * v - m_gap;
    const int top = g.y();
    // Risks are fitted from size 7 with rows one line apart.
    const ListFit fit = fitRows(canvas, 7, int(m_data.job.risks.size()), top, bottom, [](int line) { return line; });
    canvas.setFontSize(fit.size);
    for (int i = 0; i < fit.shown; ++i) {
        const SheetJob::Risk& risk = m_data.job.risks.at(i);
        canvas.drawText(m_x0, g.y(), DocumentFit::cut(canvas, risk.risk, riskEnd - m_x0));
        canvas.drawText(agentX, g.y(), DocumentFit::cut(canvas, risk.agent, columnEnd - agentX));
        g.advanceLines(1);
    }
    // The left-out note takes the row after the last risk shown.
    if (fit.leftOut > 0)
        canvas.drawText(m_x0, g.y(), DocumentFit::leftOut(fit.leftOut));
}

void ExamSheetDocument::drawWorker(PageGeometry& g)
{
    const int u = g.u();
    const int v = g.v();
    const bool photo = !m_data.worker.photo.isNull();
    const int photoLeft = m_right - 23 * u;
    const int photoTop = 25 * v;
    const int photoBottom = 56 * v;
    WorkerDetailsBlock::Layout layout;
    layout.origin = m_e;
    layout.top = 31 * v;
    layout.firstRow = WorkerDetailsBlock::FirstRow::IdentityFirst;
    layout.phoneUnits = 148;
    layout.gap = m_gap;
    // The worker block narrows only the rows that overlap the photo's span from 25v to 56v; other
    // rows, and all rows without a photo, run to the frame's right edge.
    layout.rightLimit = [=, this](int top, int bottom) {
        return photo && top < photoBottom && bottom > photoTop ? photoLeft : m_right;
    };
    WorkerDetailsBlock::draw(g, m_data.worker, layout);
    if (photo)
        g.canvas().drawImage(photoLeft, photoTop, m_right - u, photoBottom, m_data.worker.photo);
}

void ExamSheetDocument::drawHistory(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int col = g.col();
    canvas.setFontSize(8);
    g.setY(67 * g.v());
    canvas.drawLine(m_left, g.y(), m_right, g.y());
    // The vertical rule parts the history on the left from the vital signs and vaccinations on the
    // right; the findings end at the same x.
    const int rule = m_right - 6 * col - 2 * u;
    canvas.drawLine(rule, g.y(), rule, g.y() + 64 * g.v());
    g.moveY(g.lineFraction(10));

    const int captionEnd = m_x0 + 18 * u;
    const int valueX = m_right - 4 * col;
    struct Vital
    {
        QString label;
        QString value;
    };
    // The BMI text comes with its own "IMC: " label, removed because the label prints in its own
    // column.
    QString bmi = BodyMassIndex::compute(m_data.weight, m_data.height).text;
    bmi.remove(QStringLiteral("IMC: "));
    const Vital vitals[6] = {{QStringLiteral("ALTURA:"), m_data.height},
                             {QStringLiteral("PESO:"), m_data.weight},
                             {QStringLiteral("IMC: "), bmi},
                             {QString(), QString()},
                             {QStringLiteral("PA:"), m_data.pressure},
                             {QStringLiteral("PULSO:"), m_data.pulse}};
    // Each vital's label is placed left of valueX by the width of its label plus a space, so
    // values line up at valueX; the empty fourth entry leaves that row's right side blank.
    const QString widths[6] = {QStringLiteral("ALTURA: "), QStringLiteral("PESO: "), QStringLiteral("IMC: "), QString(),
                               QStringLiteral("PA: "),     QStringLiteral("PULSO: ")};
    for (int i = 0; i < 6; ++i) {
        // Captions are cut to the room left of captionEnd and right-aligned there; a missing
        // caption reads as empty through value().
        const QString caption = DocumentFit::cut(canvas, m_data.historyCaptions.value(i), captionEnd - m_left - m_gap);
        const int x = captionEnd - canvas.textWidth(caption);
        // The caption and its value are one string, cut at the vertical rule.
        const QString line = caption + QStringLiteral(": ") + m_data.history[i];
        canvas.drawText(x, g.y(), DocumentFit::cut(canvas, line, rule - m_gap - x));
        if (!vitals[i].label.isEmpty()) {
            canvas.drawText(valueX - canvas.textWidth(widths[i]), g.y(), vitals[i].label);
            if (!vitals[i].value.isEmpty())
                canvas.drawText(valueX, g.y(), DocumentFit::cut(canvas, vitals[i].value, m_right - m_gap - valueX));
        }
        g.advanceLines(1);
    }
    // One blank line follows the six rows before the closing rule.
    g.advanceLines(1);
    canvas.drawLine(m_left, g.y(), m_right, g.y());
}

void ExamSheetDocument::drawFindings(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int col = g.col();
    canvas.setFontSize(8);
    g.moveY(g.lineFraction(10));
    // Kept so the vaccinations start on the first findings row.
    const int firstLine = g.y();
    const int textX = m_x0 + 5 * col;
    // The findings end at the rule between them and the vital signs and vaccinations.
    const int end = m_right - 6 * col - 2 * u - m_gap;
    // findingLabels always returns twelve labels, which this loop indexes.
    const QStringList labels = findingLabels(m_data);
    for (int i = 0; i < 12; ++i) {
        if (!labels.at(i).isEmpty()) {
            // Labels are shrunk to the room between the frame and textX, down to the list floor,
            // and right-aligned to textX; the keeper stops the shrink from reaching the finding's
            // text.
            const FontKeeper label(canvas);
            const QString text = DocumentFit::fitName(canvas, labels.at(i), textX - m_left - m_gap, kSmallestSize);
            canvas.drawTextRight(textX, g.y(), text);
        }
        if (!m_data.findings.at(i).isEmpty())
            canvas.drawText(textX, g.y(), DocumentFit::cut(canvas, m_data.findings.at(i), end - textX));
        g.advance(5);
    }
    const int ruleY = g.y();
    canvas.drawLine(m_left, ruleY, m_right, ruleY);
    canvas.drawLine(m_e + 92 * u, ruleY, m_e + 92 * u, 242 * g.v());
    // The columns below start two v under the rule that closes the findings.
    m_columnTop = ruleY + 2 * g.v();
    // Vaccinations are drawn after the findings because their bottom is this rule; they run from
    // the first findings row to a gap above it.
    drawVaccinations(g, firstLine, ruleY - m_gap);
    g.setY(ruleY);
}

void ExamSheetDocument::drawVaccinations(PageGeometry& g, int firstLine, int bottom)
{
    // Without vaccinations not even the title is printed.
    if (m_data.vaccinations.isEmpty())
        return;
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int col = g.col();
    canvas.setFontSize(8);
    canvas.drawText(m_right + 2 * u - 5 * col, firstLine, kVaccinationsTitle);
    const int top = firstLine + g.line() + g.lineFraction(2);
    // The names start where the "ALTURA:" label starts in the vital signs above, measured at the
    // same size 8.
    const int nameX = m_right - 4 * col - canvas.textWidth(QStringLiteral("ALTURA: "));
    const int dateX = nameX + 4 * col - 2 * u;
    // Rows step a line plus a fifth of it, rounded: a 50-pixel line steps 60.
    const ListFit fit = fitRows(canvas, 8, int(m_data.vaccinations.size()), top, bottom,
                                [](int line) { return line + divRound(line, 5); });
    canvas.setFontSize(fit.size);
    int y = top;
    for (int i = 0; i < fit.shown; ++i) {
        const ExamSheetData::Vaccination& vaccination = m_data.vaccinations.at(i);
        canvas.drawText(nameX, y, DocumentFit::cut(canvas, vaccination.name, dateX - m_gap - nameX));
        if (vaccination.date.isValid())
            canvas.drawText(dateX, y,
                            DocumentFit::cut(canvas, PrintTexts::shortDate(vaccination.date), m_right - m_gap - dateX));
        y += g.line() + g.lineFraction(5);
    }
    if (fit.leftOut > 0)
        canvas.drawText(nameX, y, DocumentFit::leftOut(fit.leftOut));
}

// Without an audiometry nothing is drawn and the tests take its place at top.
int ExamSheetDocument::drawAudiometry(PageGeometry& g, int top)
{
    if (!m_data.audiometry)
        return top;
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const ExamSheetData::Audiometry& audio = *m_data.audiometry;
    const int u = g.u();
    const int e = m_e;

    PrintedAudiogram::Thresholds thresholds;
    thresholds.air = audio.air;
    thresholds.bone = audio.bone;
    // The chart uses the inset and point offset read from the settings.
    const PrintedAudiogram chart(thresholds, {e, top, u, g.v(), m_inset, m_pointOffset});
    const int gridTop = chart.draw(canvas);

    // The summary, one item a line: a label at 4u and values at 34u, 60u and 76u, each cut
    // where the next one starts.
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(7);
    // The summary starts 54v below the top the chart returns.
    g.setY(gridTop + 54 * g.v());
    const int columnEnd = e + 92 * u - m_gap;
    auto line = [&](const QList<QPair<int, QString>>& items) {
        for (int i = 0; i < items.size(); ++i) {
            const int x = items.at(i).first;
            // Each value is cut at the gap before the next item's x; the last item runs to the 92u
            // rule.
            const int end = i + 1 < items.size() ? items.at(i + 1).first - m_gap : columnEnd;
            if (!items.at(i).second.isEmpty())
                canvas.drawText(x, g.y(), DocumentFit::cut(canvas, items.at(i).second, end - x));
        }
        g.advanceLines(1);
    };
    const int a = e + 4 * u;
    const int b = e + 34 * u;
    const int c = e + 60 * u;
    const int d = e + 76 * u;

    AudioClassifier::EarValues right{};
    AudioClassifier::EarValues left{};
    // Air thresholds 0 to 7 are the right ear and 8 to 15 the left, as stored in AUDIO.
    for (int i = 0; i < 8; ++i) {
        right[i] = AudioClassifier::value(audio.air[i], AudioClassifier::Scale::Analysis);
        left[i] = AudioClassifier::value(audio.air[8 + i], AudioClassifier::Scale::Analysis);
    }
    line({{a, QStringLiteral("AVALIAÇÃO: ") + reportText(audio.report)}, {d, PrintTexts::shortDate(audio.date)}});
    line({{a, QStringLiteral("Média 3, 4, 6 kHz:")},
          {b, QStringLiteral("OD: ") + QString::number(AudioClassifier::highAverage(right))},
          {c, QStringLiteral("OE: ") + QString::number(AudioClassifier::highAverage(left))}});
    line({{a, QStringLiteral("Capacidade Auditiva:")},
          {b, QStringLiteral("OD - ") + AudioClassifier::analysisCategory(AudioClassifier::lowAverage(right))},
          {c, QStringLiteral("OE -  ") + AudioClassifier::analysisCategory(AudioClassifier::lowAverage(left))}});
    // The situation and origin line prints only for reports other than "A" and when a progression
    // code is stored.
    if (audio.report != QLatin1String("A") && !audio.progression.isEmpty()) {
        // Any code but A, D and I reads "Estável".
        QString situation = AudioClassifier::situationText(audio.progression.at(0), AudioClassifier::Place::Report);
        // Codes with no report text fall back to the text of "E".
        if (situation.isEmpty())
            situation = AudioClassifier::situationText(u'E');
        const QString origin =
            audio.origin == QLatin1String("O") ? QStringLiteral("Ocupacional") : QStringLiteral("Não Ocupacional");
        line({{a, QStringLiteral("Situação: ") + situation}, {c, QStringLiteral("Origem: ") + origin}});
    }
    // A missing value and 15 both print as more than 14 hours.
    const QString rest =
        !audio.restHours || *audio.restHours == 15 ? QStringLiteral("+ de 14") : QString::number(*audio.restHours);
    line({{a, QStringLiteral("Repouso auditivo:")}, {b, rest + QStringLiteral(" horas.")}});
    line({{a, QStringLiteral("Audiômetro: ")},
          {b, audio.audiometer},
          {c, QStringLiteral("Calibração:")},
          {d, PrintTexts::shortDate(audio.calibration)}});
    QString report = audio.reportText;
    // Line endings are normalised first so both CRLF and lone CR split into lines.
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList reportLines = report.split(u'\n');
    // The report prints only when its first line has text: that line with the LAUDO label, then up
    // to three further non-blank lines at the frame's left margin.
    if (!reportLines.isEmpty() && !reportLines.first().trimmed().isEmpty()) {
        line({{a, QStringLiteral("LAUDO: ") + reportLines.first().trimmed()}});
        for (int i = 1; i < 4 && i < reportLines.size(); ++i)
            if (!reportLines.at(i).trimmed().isEmpty())
                line({{m_left + 3 * u, reportLines.at(i).trimmed()}});
    }
    if (audio.hasExaminer) {
        // The examiner line stands a twentieth of a line below the previous one.
        g.moveY(g.line() / 20);
        line({{a, QStringLiteral("Examinador: ") + audio.examiner + QStringLiteral(" - ") + audio.examinerCrm}});
    }
    g.advanceLines(1);
    // One blank line is left after the summary, and that y is where the tests start.
    return g.y();
}

void ExamSheetDocument::drawTests(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int e = m_e;
    const int a = e + 4 * u;
    const int b = e + 34 * u;
    const int d = e + 76 * u;
    const int columnEnd = e + 92 * u - m_gap;
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    // The column titles print in Arial 8 at top; the rows start a line below.
    canvas.drawText(a, top, QStringLiteral("EXAMES"));
    canvas.drawText(b, top, QStringLiteral("RESULTADO"));
    canvas.drawText(d, top, QStringLiteral("DATA"));
    const int first = top + g.line();
    // Rows print in Times New Roman, fitted down from size 8 to one v above the page bottom.
    canvas.setFontFace(PrintFonts::kTimesNewRoman);
    const int bottom = g.pageHeight() - g.v();
    const ListFit fit = fitRows(canvas, 8, int(m_data.tests.size()), first, bottom, stepTwentieth);
    canvas.setFontSize(fit.size);
    int y = first;
    for (int i = 0; i < fit.shown; ++i) {
        const ExamSheetData::Test& test = m_data.tests.at(i);
        // Tests are numbered from 1 in the exam window's order.
        const QString name = QString::number(i + 1) + QStringLiteral(" - ") + PrintTexts::displayCase(test.name);
        canvas.drawText(a, y, DocumentFit::cut(canvas, name, b - m_gap - a));
        if (!test.result.isEmpty())
            canvas.drawText(b, y, DocumentFit::cut(canvas, test.result, d - m_gap - b));
        if (test.date.isValid())
            canvas.drawText(d, y, DocumentFit::cut(canvas, PrintTexts::shortDate(test.date), columnEnd - d));
        // Rows advance by the same step the fit measured.
        y += stepTwentieth(g.line());
    }
    if (fit.leftOut > 0)
        canvas.drawText(a, y, DocumentFit::leftOut(fit.leftOut));
    canvas.setFontFace(PrintFonts::kArial);
}

void ExamSheetDocument::drawQuestionnaire(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    // The questionnaire starts m_questionnaireIndent u left of the page centre and ends a gap
    // before the pathologies column at 146u.
    const int x = g.half() - m_questionnaireIndent * u;
    const int end = m_e + 146 * u - m_gap;
    canvas.setFontSize(8);
    canvas.drawText(x, top, DocumentFit::cut(canvas, kQuestionnaireTitle, end - x));
    const int first = top + stepTwentieth(g.line());
    QList<ExamSheetData::Check> questions;
    // Questions without a caption are dropped before fitting, so they neither take a row nor count
    // as left out.
    for (const ExamSheetData::Check& check : m_data.questionnaire)
        if (!check.caption.trimmed().isEmpty())
            questions.append(check);
    canvas.setFontFace(PrintFonts::kArialNarrow);
    // Rows are fitted in Arial Narrow from size 7 down to the rule at 212v.
    const ListFit fit = fitRows(canvas, 7, int(questions.size()), first, 212 * g.v() - m_gap, stepTwentieth);
    canvas.setFontSize(fit.size);
    int y = first;
    for (int i = 0; i < fit.shown; ++i) {
        canvas.drawText(x, y, DocumentFit::cut(canvas, kQuestionBox + questions.at(i).caption.trimmed(), end - x));
        if (questions.at(i).ticked)
            canvas.drawText(x + u + PortraitLayout::px(g, 8), y + PortraitLayout::pxY(g, 8), QStringLiteral("X"));
        y += stepTwentieth(g.line());
    }
    if (fit.leftOut > 0)
        canvas.drawText(x, y, DocumentFit::leftOut(fit.leftOut));
    canvas.setFontFace(PrintFonts::kArial);
}

void ExamSheetDocument::drawPathologies(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int x = m_e + 146 * g.u();
    const int end = m_right - m_gap;
    const int bottom = 212 * g.v() - m_gap;
    QStringList existing;
    // Only ticked pathologies are listed, each with the tick mark.
    for (const ExamSheetData::Check& check : m_data.existingPathologies)
        if (check.ticked)
            existing.append(kTicked + check.caption.trimmed());
    QStringList acquired;
    for (const ExamSheetData::Check& check : m_data.acquiredPathologies)
        if (check.ticked)
            acquired.append(kTicked + check.caption.trimmed());

    canvas.setFontSize(8);
    // Title height measured at size 8, the size both titles print at.
    const int titleLine = canvas.textHeight();
    const int nE = int(existing.size());
    const int nA = int(acquired.size());
    // Rows of the first list, two empty rows and the second title fill the column with the
    // second list; the second title stands a title line above its rows.
    canvas.setFontFace(PrintFonts::kArialNarrow);
    int size = 7;
    int shownE = nE;
    int shownA = nA;
    // Sizes count down from 7 until both lists fit under their titles in one column.
    for (; size >= kSmallestSize; --size) {
        canvas.setFontSize(size);
        const int step = stepTwentieth(canvas.textHeight());
        const int room = rowsThatFit(top + titleLine, bottom - titleLine - 2 * step, canvas.textHeight(), step);
        if (nE + nA <= room || size == kSmallestSize) {
            if (nE + nA > room) {
                const int capacity = qMax(0, room);
                // At the floor the capacity is shared: the second list gets at least half, or all
                // left after the first. Example: capacity 10, 8 existing and 6 acquired give 5 and
                // 5; 3 existing and 12 acquired give 3 and 7.
                shownA = qMin(nA, qMax(capacity / 2, capacity - nE));
                shownE = qMin(nE, capacity - shownA);
            }
            break;
        }
    }
    size = qMax(size, kSmallestSize);
    auto list = [&](const QStringList& rows, int shown, int y) {
        canvas.setFontFace(PrintFonts::kArialNarrow);
        canvas.setFontSize(size);
        const int step = stepTwentieth(canvas.textHeight());
        // A list cut short keeps its last row for the count of those left out.
        const int printed = shown < rows.size() ? qMax(0, shown - 1) : shown;
        for (int i = 0; i < printed; ++i) {
            canvas.drawText(x, y, DocumentFit::cut(canvas, rows.at(i), end - x));
            y += step;
        }
        // A list with no row of room prints neither rows nor a count.
        if (printed < rows.size() && shown > 0) {
            canvas.drawText(x, y, DocumentFit::leftOut(int(rows.size()) - printed));
            y += step;
        }
        return y;
    };
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    canvas.drawText(x, top, DocumentFit::cut(canvas, kExistingTitle, end - x));
    int y = list(existing, shownE, top + titleLine);
    canvas.setFontSize(size);
    // Two empty rows at the list's size separate the first list from the second title.
    y += 2 * stepTwentieth(canvas.textHeight());
    canvas.setFontFace(PrintFonts::kArial);
    canvas.setFontSize(8);
    canvas.drawText(x, y, DocumentFit::cut(canvas, kAcquiredTitle, end - x));
    // The second title is always printed, even when nothing is acquired.
    list(acquired, shownA, y + titleLine);
    canvas.setFontFace(PrintFonts::kArial);
}

void ExamSheetDocument::drawConclusion(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    // The conclusion column starts m_conclusionIndent u left of the page centre; drawSignature
    // starts at the same x.
    const int xe = g.half() - m_conclusionIndent * u;
    const int end = m_right - m_gap;
    canvas.setFontSize(8);
    const int line = g.line();
    g.setY(213 * g.v());
    const QStringList conclusion = conclusionLines(m_data);
    if (conclusion.isEmpty()) {
        // Without conclusion lines the same height is left blank, so the conducts start as if two
        // lines were printed.
        g.moveY(2 * (line + g.lineFraction(10)));
    } else {
        for (const QString& text : conclusion) {
            canvas.drawText(xe, g.y(), DocumentFit::cut(canvas, text, end - xe));
            g.advance(10);
        }
    }
    // The conducts start two lines below the conclusion.
    const int conductsTop = g.y() + 2 * line;
    // The place and date line, half an inch above the page bottom; drawSignature prints there.
    const int placeY = g.pageHeight() - divRound(g.dpiY(), 2);

    // The evaluation text's first six lines that are not empty, laid out to the column, and
    // the certificate below them, above the place and date.
    QStringList paragraphs;
    // Paragraphs are read from RTF or plain text; tabs become spaces and blank paragraphs are
    // dropped.
    for (const RtfParagraph& paragraph : RtfText::read(m_data.evaluationText)) {
        QString text = paragraph.text();
        text.replace(u'\t', u' ');
        if (!text.trimmed().isEmpty())
            paragraphs.append(text.trimmed());
    }
    QString certificate = certificateLine(m_data);
    QStringList lines;
    // The block's height from where it starts: its lines, then a line, then the certificate.
    auto blockHeight = [&] {
        const int l = canvas.textHeight();
        int height = int(lines.size()) * l;
        if (!certificate.isEmpty())
            height += l + l;
        else if (!lines.isEmpty())
            height += l;
        return height;
    };
    const int room = placeY - m_gap;
    // The text block starts seven lines under the conducts' top when there is room.
    int start = conductsTop + 7 * line;
    // The font shrinks from 8 to the floor until the block fits above the place line; lines are
    // wrapped again at each size, keeping the first six that are not blank.
    for (int size = 8; size >= kSmallestSize; --size) {
        canvas.setFontSize(size);
        lines.clear();
        for (const QString& paragraph : paragraphs) {
            for (const QString& l : DocumentFit::wrap(canvas, paragraph, end - xe))
                if (!l.trimmed().isEmpty() && lines.size() < kEvaluationLines)
                    lines.append(l);
        }
        if (start + blockHeight() <= room)
            break;
    }
    // On a short page the block moves up into the conducts' rows; when even that is not
    // enough its last lines give way.
    start = qMin(start, room - blockHeight());
    // Lines are dropped from the end while the block would still start above the conducts' top,
    // recomputing the start each time.
    while (start < conductsTop && !lines.isEmpty()) {
        lines.removeLast();
        start = qMin(conductsTop + 7 * line, room - blockHeight());
    }
    int y = start;
    for (const QString& text : lines) {
        // Each line is drawn a line below the previous one, the first a line below start.
        y += g.line();
        canvas.drawText(xe, y, text);
    }
    y += g.line();
    if (!certificate.isEmpty())
        canvas.drawText(xe, y, DocumentFit::cut(canvas, certificate, end - xe));
    // The text block starts a line of its own size below where it starts.
    const int textTop = start + g.line();
    // With nothing below, the conducts may run down to the place line.
    const bool textBelow = !lines.isEmpty() || !certificate.isEmpty();

    // The conducts from their top: the right-hand column at 164u, one a line, and the conclusion's
    // column, its rows ending before the evaluation text.
    canvas.setFontSize(8);
    const int sideX = m_e + 164 * u;
    const QStringList side = sideConducts(m_data);
    // Side conducts are shrunk one by one to fit and stand one line apart from the conducts' top;
    // sideBottom ends below the last of them.
    int sideBottom = conductsTop;
    for (const QString& text : side) {
        const FontKeeper item(canvas);
        canvas.drawText(sideX, sideBottom, DocumentFit::fitName(canvas, text, end - sideX, kSmallestSize));
        sideBottom += line;
    }
    const QStringList rows = conductRows(m_data);
    if (rows.isEmpty())
        return;
    // The conducts must end a gap above the evaluation text, or above the place line when there is
    // none.
    const int bottom = (textBelow ? textTop : placeY) - m_gap;
    const ListFit fit = fitRows(canvas, 8, int(rows.size()), conductsTop, bottom, [](int l) { return l; });
    canvas.setFontSize(fit.size);
    y = conductsTop;
    // Rows beside the side column end a gap before it; rows below it run to the frame's right
    // edge.
    auto limit = [&](int rowTop) {
        return rowTop < sideBottom && rowTop + g.line() > conductsTop ? sideX - m_gap : end;
    };
    for (int i = 0; i < fit.shown; ++i) {
        // An unticked CB8 leaves its empty first row blank, but the row still takes its height.
        if (!rows.at(i).isEmpty())
            canvas.drawText(xe, y, DocumentFit::cut(canvas, rows.at(i), limit(y) - xe));
        y += g.line();
    }
    if (fit.leftOut > 0)
        canvas.drawText(xe, y, DocumentFit::leftOut(fit.leftOut));
}

void ExamSheetDocument::drawSignature(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int xe = g.half() - m_conclusionIndent * g.u();
    // The signature is centred 2.5 inches right of the page centre.
    const int centre = g.half() + roundHalfEven(g.dpiX() * 2.5);
    canvas.setFontSize(8);
    // The place and date stand at the same half inch above the page bottom that bounds the
    // conclusion's text.
    g.setY(g.pageHeight() - divRound(g.dpiY(), 2));
    canvas.drawText(
        xe, g.y(),
        DocumentFit::cut(canvas, PrintTexts::placeAndDate(m_session, m_data.examDate), m_right - m_gap - xe));
    g.advanceLines(1);
    canvas.drawTextCentred(centre, g.y(), kSignatureRule);
    g.advance(5);
    canvas.setFontSize(6);
    const QString signature = PrintTexts::physicianLine(m_session, PrintTexts::PhysicianStyle::WithCoordinatorCrm);
    // The physician line is cut to twice the distance from its centre to the frame's right edge,
    // so once centred it stays inside the frame.
    canvas.drawTextCentred(centre, g.y(), DocumentFit::cut(canvas, signature, 2 * (m_right - m_gap - centre)));
}

} // namespace quelvo
