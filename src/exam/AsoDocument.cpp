/*
 * Prints the occupational health certificate from a filled AsoData into each copy of a two-copy
 * page. draw() reads the offset and heading settings, then calls the section painters from top to
 * bottom. Each painter places text through drawInCopies and rules through ruleAcross, so one call
 * marks every copy. Sections pass positions on: the header's end is the common top of worker,
 * risks and procedures, the procedure list reports whether audiometry was done, and the
 * conclusion's lower rule is the top of observations and conducts. Lists too long for their box
 * shrink towards size 5 and then end in a left-out note.
 */
#include "exam/AsoDocument.h"

#include "core/RtfText.h"
#include "exam/DocumentFit.h"
#include "exam/ExamConclusion.h"
#include "exam/ExamRecord.h"
#include "exam/NextExamDate.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintBlocks.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"

namespace quelvo {

namespace {

// Compared with the trimmed stored procedure name. A match turns on the next-audiometry column of
// the conclusion.
const QString kAudiometry = QStringLiteral("AUDIOMETRIA");
// Lists stop shrinking at size 5 and fitted names at size 6.
constexpr int kSmallestListSize = 5;
constexpr int kSmallestNameSize = 6;

// Conclusions after "Apto com restrinções" in the window's list.
bool isAfterRestricted(const QString& conclusion)
{
    // An unknown conclusion gives -1 and, like indices 0 and 1, does not count as after the
    // restricted one.
    return ExamConclusion::kConclusions.indexOf(conclusion) > 1;
}

bool isDismissal(const QString& conclusion)
{
    return conclusion == ExamConclusion::kAptoDesligamento;
}

// The size a list is printed in and how many of its rows: the largest size from `size` down
// to 5 at which `rows` rows fit in `capacity(size)` rows; otherwise size 5 with the rows
// that fit, the last of them standing for those left out.
struct ListFit
{
    int size = 0;
    int shown = 0;
    int leftOut = 0;
};

// capacity() is called after each setFontSize, so it counts rows at the size being tried. Take 12
// rows with capacities 10, 11 and 9 at sizes 7, 6 and 5: the result is size 5, showing 8 rows,
// with the last row kept for the note on 4 left out. A room of 1 shows no row. A start size below
// 5 returns all zeros.
template <class Capacity> ListFit fitList(PrintCanvas& canvas, int size, int rows, Capacity capacity)
{
    ListFit fit;
    for (int s = size; s >= kSmallestListSize; --s) {
        canvas.setFontSize(s);
        const int room = capacity();
        if (rows <= room || s == kSmallestListSize) {
            fit.size = s;
            if (rows <= room) {
                fit.shown = rows;
            } else {
                fit.shown = qMax(0, room - 1);
                fit.leftOut = rows - fit.shown;
            }
            return fit;
        }
    }
    return fit;
}

QString conductCaption(const QStringList& captions, int index)
{
    // A missing caption gives an empty text, so its numbered item still prints with nothing after
    // the dash.
    return index < captions.size() ? captions.at(index).trimmed() : QString();
}

} // namespace

AsoDocument::AsoDocument(AsoData data, Session session, QString home, const ScreenTexts* screens)
    : m_data(std::move(data)), m_session(std::move(session)), m_home(std::move(home)), m_screens(screens)
{
}

int AsoDocument::px(const PageGeometry& g, int pixels) const
{
    // Scales a length in pixels at PrintLogo's reference resolution to the page's horizontal dpi,
    // rounded. For example, 24 such pixels become 48 on a page of twice that resolution. pxY does
    // the same with dpiY.
    return divRound(static_cast<std::int64_t>(pixels) * g.dpiX(), PrintLogo::kReferenceDpi);
}

int AsoDocument::pxY(const PageGeometry& g, int pixels) const
{
    return divRound(static_cast<std::int64_t>(pixels) * g.dpiY(), PrintLogo::kReferenceDpi);
}

void AsoDocument::drawInCopies(PageGeometry& g, int dx, int y, const QString& text)
{
    // m_textShift is 0 except while drawProcedures fills its second column.
    for (const PageGeometry::Copy& copy : g.copies())
        g.canvas().drawText(copy.textStart + m_textShift + dx, y, text);
}

void AsoDocument::ruleAcross(PageGeometry& g, int y)
{
    for (const PageGeometry::Copy& copy : g.copies())
        g.canvas().drawLine(copy.frameLeft, y, copy.frameRight, y);
}

QString AsoDocument::validityText(const AsoData& data)
{
    // The two dismissal conclusions are tested before isAfterRestricted, so they keep their own
    // texts wherever they stand in the conclusion list. An apto-desligamento certificate is valid
    // for 90 days after the exam. Any other conclusion not after the restricted one uses the
    // return date.
    const QString conclusion = data.conclusion.trimmed();
    if (conclusion == ExamConclusion::kInaptoDesligamento)
        return kSeePrevious;
    if (isDismissal(conclusion))
        return kValidUntil + PrintTexts::shortDate(data.examDate.addDays(90));
    if (isAfterRestricted(conclusion))
        return kIndefinite;
    return kValidUntil + PrintTexts::shortDate(data.returnDate);
}

QString AsoDocument::nextAudiometryText(const AsoData& data, const QString& validity)
{
    const QString conclusion = data.conclusion.trimmed();
    const QString period = data.period.trimmed();
    // The default is the return date. If the period is not semestral and either job conduct 3 (the
    // PCA item) is set or the exam is an admission, the date moves to 184 days after a valid exam
    // date.
    QString text = PrintTexts::shortDate(data.returnDate);
    if (period != NextExamDate::kSemestral && (data.jobConducts[3] || data.examType.trimmed() == ExamRecord::kAdm) &&
        data.examDate.isValid())
        text = PrintTexts::shortDate(data.examDate.addDays(184));
    // These clears run after the 184-day choice and override it.
    if (conclusion == ExamConclusion::kInaptoDesligamento)
        text = kSeePrevious;
    else if (isAfterRestricted(conclusion))
        text.clear();
    if (validity == kIndefinite)
        text.clear();
    // Tested last, so a period of kOutro brings back the return date even where the earlier steps
    // cleared the text.
    if (period == NextExamDate::kOutro)
        text = PrintTexts::shortDate(data.returnDate);
    return text;
}

QStringList AsoDocument::conductItems(const AsoData& data)
{
    const QString conclusion = data.conclusion.trimmed();
    // Conducts print only for the first two conclusions of the list and for kAptoDesligamento;
    // every other conclusion gives an empty list.
    if (conclusion != ExamConclusion::kConclusions.at(0) && conclusion != ExamConclusion::kConclusions.at(1) &&
        !isDismissal(conclusion))
        return {};
    const bool dismissal = isDismissal(conclusion);
    const auto& job = data.jobConducts;
    QStringList texts;
    // On dismissal, conduct 3 turns into "Excluir do PCA", and conducts 7, 1, 11 and 12 are left
    // out.
    if (job[3])
        texts.append(dismissal ? QStringLiteral("Excluir do PCA") : QStringLiteral("Incluir no PCA"));
    if (!dismissal && job[7])
        texts.append(QStringLiteral("Controle Audiométrico Semestral."));
    if (!dismissal && job[1])
        texts.append(QStringLiteral("Controle Laboratorial."));
    for (int cb = 8; cb <= 15; ++cb) {
        if (dismissal && (cb == 11 || cb == 12))
            continue;
        // jobCaptions starts at CB8, hence the index cb − 8.
        if (job[cb])
            texts.append(conductCaption(data.jobCaptions, cb - 8));
    }
    for (int i = 0; i < 8; ++i)
        if (data.examConducts[i])
            texts.append(conductCaption(data.examCaptions, i));
    for (int i = 0; i < 8; ++i)
        if (data.workerConducts[i])
            texts.append(conductCaption(data.workerCaptions, i));
    QStringList items;
    for (int i = 0; i < texts.size(); ++i)
        items.append(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(texts.at(i)));
    return items;
}

QStringList AsoDocument::evaluationParagraphs(const AsoData& data)
{
    QStringList lines;
    for (const RtfParagraph& paragraph : RtfText::read(data.evaluationText)) {
        QString text = paragraph.text();
        text.replace(u'\t', u' ');
        lines.append(text.trimmed());
    }
    // Only trailing empty paragraphs go; empty ones between texts stay as blank lines.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Status AsoDocument::draw(PrintCanvas& canvas)
{
    const PrintSettings settings = PrintSettings::of(m_screens);
    // A failing setting ends drawing before anything is painted.
    const Result<int> offset = settings.integer(kOffsetRow, ScreenField::PrtPosH, -1);
    if (!offset)
        return offset.error();
    const Result<HeadingAdjustment> heading = settings.heading();
    if (!heading)
        return heading.error();

    PageGeometry g(canvas, offset.value());
    // A preview may call draw again on the same object, so the shift must start from 0 each time.
    m_textShift = 0;
    canvas.setFontFace(PrintFonts::kArial);

    // Frames and fold marks; the frame pen stays for the rules.
    PrintBlocks::drawTwoCopyFrames(g);
    // The company's own logo is chosen by its key.
    PrintLogo::drawInCopies(g, PrintLogo::logoFile(m_home, m_data.companyKey), heading.value().logo);

    // The photo fills 22u by 31v from 36v in each copy. drawWorker moves its text 24u right to
    // clear it.
    if (!m_data.photo.isNull())
        for (const PageGeometry::Copy& copy : g.copies())
            canvas.drawImage(copy.textStart, 36 * g.v(), copy.textStart + 22 * g.u(), 67 * g.v(), m_data.photo);

    g.setY(4 * g.v() + 2 * g.v());
    // The last argument tells whether a practice logo file exists.
    PrintBlocks::drawTitleInCopies(g, kTitle, heading.value().titleSize,
                                   !PrintLogo::practiceLogoFile(m_home).isEmpty());

    drawHeader(g);
    // Worker, risks and procedures all start from this y.
    const int blockTop = g.y();
    drawWorker(g, blockTop);
    drawRisks(g, blockTop);
    bool audiometry = false;
    // This must run before drawConclusion, which needs the audiometry flag set here.
    drawProcedures(g, blockTop, audiometry);
    // The returned y is the conclusion's lower rule, the shared top of observations on the left
    // and conducts on the right.
    const int observationsTop = drawConclusion(g, audiometry);
    drawObservations(g, observationsTop);
    drawConducts(g, observationsTop);
    drawPlaceAndCoordinator(g);
    drawSignatures(g);
    drawFooter(g);
    // Leaves the canvas at size 10 in the plain style.
    canvas.setFontSize(10);
    canvas.setPlainStyle();
    return {};
}

void AsoDocument::drawHeader(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    canvas.setFontSize(10);
    g.setY(13 * g.v());
    const QString record = QStringLiteral("Prontuário: ") + m_data.recordNumber;
    // The record ends 8u before the half in the left copy. The company name gets the room from the
    // text start up to one u before the record.
    const int recordLeft = g.half() - 8 * u - canvas.textWidth(record);
    {
        const FontSection section(canvas);
        const QString company = DocumentFit::fitName(canvas, m_data.companyName.toUpper(),
                                                     recordLeft - g.leftCopy().textStart - u, kSmallestNameSize);
        drawInCopies(g, 0, g.y(), company);
    }
    canvas.drawTextRight(g.half() - 8 * u, g.y(), record);
    // The right copy's record is placed against the page width rather than through drawInCopies.
    canvas.drawTextRight(g.pageWidth() - 6 * u, g.y(), record);

    canvas.setFontSize(8);
    g.advance(2);
    const int firstRow = g.y();
    canvas.setFontFace(PrintFonts::kArialNarrow);
    // The box x positions 72, 91 and 107 are reused below to place the exam type's X.
    drawInCopies(g, 72 * u, g.y(), QStringLiteral("[    ] Admissional"));
    drawInCopies(g, 91 * u, g.y(), QStringLiteral("[    ] Periódico"));
    drawInCopies(g, 107 * u, g.y(), QStringLiteral("[    ] Demissional"));
    canvas.setFontFace(PrintFonts::kArial);
    if (!m_data.taxNumber.trimmed().isEmpty())
        drawInCopies(g, 0, g.y(), QStringLiteral("CNPJ: ") + PrintTexts::formatCnpj(m_data.taxNumber));

    g.advance(2);
    const int secondRow = g.y();
    {
        const FontSection section(canvas);
        const QString sector =
            DocumentFit::fitName(canvas, QStringLiteral("SETOR: ") + m_data.sector, 71 * u, kSmallestNameSize);
        drawInCopies(g, 0, g.y(), sector);
    }
    canvas.setFontFace(PrintFonts::kArialNarrow);
    drawInCopies(g, 72 * u, g.y(), QStringLiteral("[    ] Mud.Função"));
    drawInCopies(g, 91 * u, g.y(), QStringLiteral("[    ] Retorno ao Trabalho"));
    canvas.setFontFace(PrintFonts::kArial);

    // The exam type's box; the other types have none and get no mark.
    const QString type = m_data.examType.trimmed();
    // A markX of 0 means no mark.
    int markRow = 0;
    int markX = 0;
    if (type == ExamRecord::kAdm)
        markRow = firstRow, markX = 72;
    else if (type == ExamRecord::kPer)
        markRow = firstRow, markX = 91;
    else if (type == ExamRecord::kDem)
        markRow = firstRow, markX = 107;
    else if (type == QLatin1String("Mud"))
        markRow = secondRow, markX = 72;
    else if (type == QLatin1String("Ret"))
        markRow = secondRow, markX = 91;
    // The X stands one u inside its box and 12 reference pixels below the row's y.
    if (markX > 0)
        drawInCopies(g, markX * u + u, markRow + pxY(g, 12), QStringLiteral("X"));

    g.advance(2);
    QString suffix = QStringLiteral(" (que exerce)");
    // The function's suffix changes tense with the exam type: future for admission, past for
    // dismissal, present otherwise.
    if (type == ExamRecord::kAdm)
        suffix = QStringLiteral(" (que exercerá)");
    else if (type == ExamRecord::kDem)
        suffix = QStringLiteral(" (que exerceu)");
    {
        const FontSection section(canvas);
        // The function line may use the copy's whole width up to its frame.
        const int width = g.leftCopy().frameRight - g.leftCopy().textStart - u;
        const QString function = DocumentFit::fitName(canvas, QStringLiteral("FUNÇÃO: ") + m_data.function + suffix,
                                                      width, kSmallestNameSize);
        drawInCopies(g, 0, g.y(), function);
    }
    g.advance(5);
    ruleAcross(g, g.y());
    g.moveY(g.lineFraction(2));
}

void AsoDocument::drawWorker(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    // With a photo, the text starts 24u right, which is 2u beyond the photo's 22u width.
    const int dx = m_data.photo.isNull() ? 0 : 24 * u;
    // Up to the vertical rule between the worker and the risks, with a little air.
    const int width = 71 * u - dx - px(g, 24);
    const QString name = m_data.name.trimmed();
    {
        const FontSection section(canvas);
        // Long names get size 9 above 40 characters and the narrow face above 31, before fitName
        // shrinks them further.
        canvas.setFontSize(name.size() > 40 ? 9 : 10);
        if (name.size() > 31)
            canvas.setFontFace(PrintFonts::kArialNarrow);
        drawInCopies(g, dx, top - g.v(), DocumentFit::fitName(canvas, name, width, kSmallestNameSize));
    }
    canvas.setFontSize(8);
    canvas.setFontFace(PrintFonts::kArial);
    // Fields below the name are counted from the name row.
    g.setY(top - g.v());
    // An empty field is skipped, but the advances around it still happen, so every field keeps its
    // fixed row.
    auto line = [&](const QString& text) {
        if (!text.isEmpty())
            drawInCopies(g, dx, g.y(), DocumentFit::cut(canvas, text, width));
    };
    g.advanceLines(2);
    if (!m_data.workCard.trimmed().isEmpty())
        line(QStringLiteral("C.P.: ") + m_data.workCard.trimmed() + QStringLiteral(" - ") + m_data.workCardIssuer);
    g.advance(4);
    if (!m_data.identityCard.trimmed().isEmpty())
        line(QStringLiteral("C.I.: ") + m_data.identityCard.trimmed() + QStringLiteral(" - ") + m_data.identityIssuer);
    g.advance(4);
    if (m_data.birthDate.isValid())
        line(QStringLiteral("D.Nasc.: ") + PrintTexts::shortDate(m_data.birthDate) + QStringLiteral(" (") +
             m_data.ageText + QStringLiteral(")"));
    g.advanceLines(3);
    {
        const FontSection section(canvas);
        if (m_data.address.trimmed().size() > 31)
            canvas.setFontFace(PrintFonts::kArialNarrow);
        line(m_data.address.trimmed());
    }
    canvas.setFontFace(PrintFonts::kArial);
    g.advance(4);
    line(m_data.district.trimmed());
    g.advance(4);
    line(m_data.postalCode.trimmed() + QStringLiteral("  ") + m_data.town.trimmed() + QStringLiteral("  ") +
         m_data.state.trimmed());
}

void AsoDocument::drawRisks(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    g.setY(top);
    drawInCopies(g, 74 * u, g.y(), QStringLiteral("R I S C O S    O C U P A C I O N A I S"));
    g.advance(4);
    const FontSection section(canvas);
    const int first = g.y();
    // The list ends 6 reference pixels above the rule at 68v that drawProcedures draws.
    const int bottom = 68 * g.v() - pxY(g, 6);
    // Without risks, only kNoRisk prints, at size 7.
    if (m_data.risks.isEmpty()) {
        canvas.setFontSize(7);
        drawInCopies(g, 72 * u, first, kNoRisk);
        return;
    }
    const ListFit fit =
        fitList(canvas, 7, int(m_data.risks.size()), [&] { return qMax(1, (bottom - first) / canvas.textHeight()); });
    canvas.setFontSize(fit.size);
    // The risk column runs from 72u to the agent column at 86u, less a margin. The agent column
    // runs to one u inside the frame.
    const int riskWidth = 14 * u - px(g, 12);
    const int agentWidth = g.leftCopy().frameRight - (g.leftCopy().textStart + 86 * u) - u;
    for (int i = 0; i < fit.shown; ++i) {
        const AsoData::Risk& risk = m_data.risks.at(i);
        drawInCopies(g, 72 * u, g.y(), DocumentFit::cut(canvas, risk.risk.trimmed(), riskWidth));
        drawInCopies(g, 86 * u, g.y(), DocumentFit::cut(canvas, risk.agent.trimmed(), agentWidth));
        g.advanceLines(1);
    }
    // The note takes the row after the last shown one, which fitList kept free.
    if (fit.leftOut > 0)
        drawInCopies(g, 72 * u, g.y(), DocumentFit::leftOut(fit.leftOut));
}

void AsoDocument::drawProcedures(PageGeometry& g, int top, bool& audiometry)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    const int v = g.v();
    canvas.setFontSize(9);
    g.setY(68 * v);
    ruleAcross(g, g.y());
    // This vertical rule separates the worker from the risks, from just above the name row down to
    // 68v.
    for (const PageGeometry::Copy& copy : g.copies()) {
        const int x = copy.textStart + 71 * u;
        canvas.drawLine(x, top - v - pxY(g, 5), x, 68 * v);
    }
    g.moveY(g.lineFraction(2));
    for (const PageGeometry::Copy& copy : g.copies())
        canvas.drawTextCentred(copy.centre, g.y(), QStringLiteral("P R O C E D I M E  N T O S"));
    const int headingY = g.y();

    struct Row
    {
        QString name;
        QDate date;
    };
    // The physical exam is always the first row and carries the exam date.
    QList<Row> rows{{QStringLiteral("Exame Físico"), m_data.examDate}};
    for (const AsoData::Procedure& p : m_data.procedures) {
        rows.append({PrintTexts::displayCase(p.name), p.date});
        if (p.name.trimmed() == kAudiometry)
            audiometry = true;
    }

    canvas.setFontSize(8);
    // Names are printed with dot leaders in the fixed-width Courier face and cut before the date
    // column.
    canvas.setFontFace(PrintFonts::kCourier);
    // 130v is where drawConclusion rules its upper line.
    const int limit = 130 * v;
    // Two columns fit in a copy; the list top follows the size.
    auto listTop = [&] { return headingY + canvas.textHeight() + g.lineFraction(2); };
    auto perColumn = [&] {
        const int line = canvas.textHeight();
        int count = 0;
        // Each column gets at least one row, even when the list top already lies past the limit.
        for (int y = listTop(); y + line < limit || count == 0; y += line)
            ++count;
        return count;
    };
    // The capacity is two columns per copy. With 6 rows per column and 15 rows at size 5, 11 rows
    // are shown and the note takes the twelfth slot.
    const ListFit fit = fitList(canvas, 8, int(rows.size()), [&] { return 2 * perColumn(); });
    canvas.setFontSize(fit.size);
    const int listTopY = listTop();
    const int columnRows = perColumn();
    const int dateX = 4 * g.col() + 8 * u;
    const int nameWidth = dateX - 2 * u - canvas.textWidth(QStringLiteral(" "));
    g.setY(listTopY);
    int printed = 0;
    auto advanceRow = [&] {
        g.advanceLines(1);
        ++printed;
        // After each full column, y returns to the list top and the shift moves 8 col − 4u right.
        // With 6 rows per column, the seventh row opens the second column.
        if (printed % columnRows == 0) {
            g.setY(listTopY);
            m_textShift += 8 * g.col() - 4 * u;
        }
    };
    for (int i = 0; i < fit.shown; ++i) {
        const Row& row = rows.at(i);
        drawInCopies(g, 2 * u, g.y(), DocumentFit::cut(canvas, PrintTexts::dotLeader(row.name, 24), nameWidth));
        if (row.date.isValid())
            drawInCopies(g, dateX, g.y(), PrintTexts::shortDate(row.date));
        advanceRow();
    }
    if (fit.leftOut > 0)
        drawInCopies(g, 2 * u, g.y(), DocumentFit::leftOut(fit.leftOut));
    // Reset so that the sections below draw unshifted.
    m_textShift = 0;
    canvas.setFontFace(PrintFonts::kArial);
}

int AsoDocument::drawConclusion(PageGeometry& g, bool audiometry)
{
    PrintCanvas& canvas = g.canvas();
    const int u = g.u();
    const int col = g.col();
    canvas.setFontSize(6);
    g.setY(130 * g.v());
    const int top = g.y();
    ruleAcross(g, g.y());
    g.moveY(g.lineFraction(3));
    // The conclusion stands at 0, validity at 5 col + 10u and next audiometry at 10 col + 10u,
    // each cut to 5 col − u.
    const int second = 5 * col + 10 * u;
    const int third = 10 * col + 10 * u;
    drawInCopies(g, 0, g.y(), QStringLiteral("AVALIAÇÃO:"));
    drawInCopies(g, second, g.y(), QStringLiteral("VENCIMENTO:"));
    drawInCopies(g, third, g.y(), QStringLiteral("PRÓXIMA AUDIOMETRIA:"));
    canvas.setFontSize(8);
    g.advanceLines(1);
    const QString validity = validityText(m_data);
    const int columnWidth = 5 * col - u;
    drawInCopies(g, 0, g.y(), DocumentFit::cut(canvas, m_data.conclusion.trimmed(), columnWidth));
    drawInCopies(g, second, g.y(), DocumentFit::cut(canvas, validity, columnWidth));
    // The next audiometry prints only when a procedure is AUDIOMETRIA, and only when its text is
    // not empty.
    if (audiometry) {
        const QString next = nextAudiometryText(m_data, validity);
        if (!next.isEmpty())
            drawInCopies(g, third, g.y(), next);
    }
    g.advance(6);
    ruleAcross(g, g.y());
    // The separators stand one u left of the second and third columns and run from the upper rule
    // to the lower one.
    for (const int dx : {5 * col + 9 * u, 10 * col + 9 * u})
        for (const PageGeometry::Copy& copy : g.copies())
            canvas.drawLine(copy.textStart + dx, top, copy.textStart + dx, g.y());
    return g.y();
}

void AsoDocument::drawObservations(PageGeometry& g, int top)
{
    PrintCanvas& canvas = g.canvas();
    g.setY(top);
    canvas.setFontSize(8);
    g.moveY(g.lineFraction(3));
    drawInCopies(g, 0, g.y(), QStringLiteral("OBSERVAÇÕES"));
    if (!m_data.bloodType.trimmed().isEmpty()) {
        g.advanceLines(1);
        drawInCopies(g, 0, g.y(), QStringLiteral("Tipo Sanguíneo: ") + m_data.bloodType.trimmed());
        // The blood type line is followed by a small gap before the evaluation text.
        g.moveY(g.lineFraction(2));
    }
    const QStringList paragraphs = evaluationParagraphs(m_data);
    if (paragraphs.isEmpty())
        return;
    // The width stops 2u short of 8 col, where drawConducts starts its list.
    const int width = 8 * g.col() - 2 * g.u();
    // The bottom lies 6 reference pixels above 168v, where the place-and-date line starts.
    const int bottom = 168 * g.v() - pxY(g, 6);
    const int start = g.y();
    QStringList lines;
    // Re-wraps at the canvas's current size and keeps at most kEvaluationLines lines.
    auto wrapped = [&] {
        lines.clear();
        for (const QString& paragraph : paragraphs) {
            lines.append(DocumentFit::wrap(canvas, paragraph, width));
            if (lines.size() >= kEvaluationLines)
                break;
        }
        while (lines.size() > kEvaluationLines)
            lines.removeLast();
        return int(lines.size());
    };
    // The lines are laid out again at each size tried.
    int size = 7;
    // Only sizes 7 and 6 are tested. If neither fits, size 5 is used without a test. count + 1 is
    // used because each line is drawn after a line advance.
    for (; size > kSmallestListSize; --size) {
        canvas.setFontSize(size);
        const int count = wrapped();
        if (start + (count + 1) * canvas.textHeight() <= bottom)
            break;
    }
    canvas.setFontSize(size);
    wrapped();
    // One line is held back as at the first advance. With room 8 and 11 lines, 7 lines are shown
    // and the note says 4.
    const int room = qMax(1, (bottom - start) / canvas.textHeight() - 1);
    int shown = int(lines.size());
    int leftOut = 0;
    if (shown > room) {
        shown = room - 1;
        leftOut = int(lines.size()) - shown;
    }
    for (int i = 0; i < shown; ++i) {
        g.advanceLines(1);
        drawInCopies(g, 0, g.y(), lines.at(i));
    }
    if (leftOut > 0) {
        g.advanceLines(1);
        drawInCopies(g, 0, g.y(), DocumentFit::leftOut(leftOut));
    }
}

void AsoDocument::drawConducts(PageGeometry& g, int top)
{
    const QStringList items = conductItems(m_data);
    if (items.isEmpty())
        return;
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    // The conducts sit right of the observations, from 8 col to one u inside the frame, with the
    // same top and bottom.
    const int x = 8 * g.col();
    const int width = g.leftCopy().frameRight - (g.leftCopy().textStart + x) - g.u();
    const int bottom = 168 * g.v() - pxY(g, 6);
    // The − 1 allows for the advance made before the first item.
    const ListFit fit =
        fitList(canvas, 7, int(items.size()), [&] { return qMax(1, (bottom - top) / canvas.textHeight() - 1); });
    canvas.setFontSize(fit.size);
    g.setY(top);
    for (int i = 0; i < fit.shown; ++i) {
        g.advanceLines(1);
        drawInCopies(g, x, g.y(), DocumentFit::cut(canvas, items.at(i), width));
    }
    if (fit.leftOut > 0) {
        g.advanceLines(1);
        drawInCopies(g, x, g.y(), DocumentFit::leftOut(fit.leftOut));
    }
    for (const PageGeometry::Copy& copy : g.copies()) {
        // The rule stands one u left of the list and ends at the last drawn line, so its length
        // follows the item count.
        const int rx = copy.textStart + x - g.u();
        canvas.drawLine(rx, top + g.line(), rx, g.y() + g.line());
    }
}

void AsoDocument::drawPlaceAndCoordinator(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    canvas.setFontSize(7);
    g.setY(168 * g.v());
    // 168v is the bottom both observations and conducts keep clear of.
    drawInCopies(g, 0, g.y(), PrintTexts::placeAndDate(m_session, m_data.examDate));
    canvas.setFontSize(6);
    g.advance(2);
    drawInCopies(g, 0, g.y(), QStringLiteral("MÉDICO COORDENADOR"));
    const AsoData::Coordinator& c = m_data.coordinator;
    // Without the print flag, only the caption appears.
    if (!c.print)
        return;
    const int width = 8 * g.col() - 2 * g.u();
    auto line = [&](const QString& text) {
        g.advance(20);
        drawInCopies(g, 0, g.y(), DocumentFit::cut(canvas, text, width));
    };
    line(c.name.trimmed().toUpper());
    // The second CRM and the second phone are appended only when present.
    line(QStringLiteral("CRM: ") + c.crm.trimmed() +
         (c.crm2.trimmed().isEmpty() ? QString() : QStringLiteral(" / ") + c.crm2.trimmed()));
    line(c.phone1.trimmed() +
         (c.phone2.trimmed().isEmpty() ? QString() : QStringLiteral("  -  ") + c.phone2.trimmed()));
    line(QStringLiteral("EMail:  ") + c.email.trimmed());
}

void AsoDocument::drawSignatures(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    canvas.setFontSize(6);
    // The signature row sits half an inch (dpiY / 2, rounded) plus 6v and two lines above the page
    // bottom.
    g.setY(g.pageHeight() - (divRound(g.dpiY(), 2) + 6 * g.v() + 2 * g.line()));
    // The coordinator's blank signature rule and caption stand in for the printed details, so they
    // appear only when those are not printed.
    const bool coordinatorRule = !m_data.coordinator.print;
    if (coordinatorRule)
        drawInCopies(g, 0, g.y(), PrintTexts::kSignatureRule);
    const int offset = 4 * g.col();
    QString physician = PrintTexts::physicianLine(m_session, PrintTexts::PhysicianStyle::Examiner);
    {
        // Centred under the rule, it must not leave the copy.
        const FontSection section(canvas);
        canvas.setFontSize(5);
        // Centred text spreads half its width to each side, so twice the room right of the centre
        // keeps the physician's line inside the copy.
        const int room = g.leftCopy().frameRight - (g.c1() + offset) - g.u();
        physician = DocumentFit::cut(canvas, physician, 2 * room);
    }
    PrintBlocks::drawSignatureBlock(g, {g.c1() + offset, g.c2() + offset}, physician);
    if (coordinatorRule) {
        const FontSection section(canvas);
        canvas.setFontSize(5);
        drawInCopies(g, 20 * g.u(), g.y(), PrintTexts::kSignatureCaption);
    }
}

void AsoDocument::drawFooter(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    canvas.setFontSize(7);
    const int line = g.line();
    // Five lines and 2v above the page bottom.
    g.setY(g.pageHeight() - 5 * line - 2 * g.v());
    {
        const FontSection section(canvas);
        canvas.setFontSize(5);
        for (const PageGeometry::Copy& copy : g.copies())
            canvas.drawTextCentred(copy.centre, g.y(),
                                   QStringLiteral("Portaria da SSST/MTb n° 24 de 29/12/94 e Nº 8 de 08/05/96"));
    }
    g.advanceLines(1);
    PrintBlocks::drawCopyTexts(g);
    g.advanceLines(2);
    // The employee's line and the X are drawn once, in the left copy only, not through
    // drawInCopies.
    const int left = g.leftCopy().textStart;
    canvas.drawText(
        left, g.y(),
        QStringLiteral("Funcionário:      _______________________________________________________________"));
    // Two diagonals 4u across make an X centred 16u right of the text start and two lines above
    // the page bottom.
    const int x = left + 16 * g.u();
    const int y = g.pageHeight() - 2 * line;
    const int d = 2 * g.u();
    canvas.drawLine(x - d, y - d, x + d, y + d);
    canvas.drawLine(x - d, y + d, x + d, y - d);
}

} // namespace quelvo
