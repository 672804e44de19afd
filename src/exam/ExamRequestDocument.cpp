/*
 * Draws a complementary-exam request as two side-by-side framed halves: a left copy and a right
 * half whose content depends on the mode. The mode is a second copy when more than one copy is
 * set, an X-ray slip when an X-ray row was entered, and a blank form otherwise. draw reads its
 * printer settings first and fails before drawing anything if one cannot be read. It then lays out
 * the frames, title, header, name-sorted catalogue of tick boxes and footer. Catalogue entries
 * that do not fit are counted in m_leftOut, which leftOutMessage turns into a notice.
 */
#include "exam/ExamRequestDocument.h"

#include "exam/DocumentFit.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintBlocks.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"

#include <algorithm>

namespace quelvo {

namespace {

// Each catalogue line starts with one of these boxes: the ticked one in bold for a requested exam,
// the empty one otherwise.
const QString kTickedBox = QStringLiteral("[  X  ] ");
const QString kEmptyBox = QStringLiteral("[       ] ");
// Its width at the header's 10-point size sets where the record number starts, so a short or long
// number never pushes into the company name.
const QString kRecordWidthSample = QStringLiteral("PRONTUÁRIO:XXXXX");
constexpr int kListSize = 7;
constexpr int kColumnUnits = 40;

// A case-insensitive substring test, so any row name containing those two letters counts as an
// X-ray.
bool namesXRay(const QString& name)
{
    return name.contains(QLatin1String("RX"), Qt::CaseInsensitive);
}

// Rows of a column: y from `top` by 2 × pitch while below `bottom`.
int rowsPerColumn(int top, int bottom, int pitch)
{
    // This is a ceiling division matching the drawing loop's wrap at y >= bottom; e.g. top 320,
    // bottom 1000, pitch 10 gives step 20 and (680 + 19) / 20 = 34 rows.
    const int step = 2 * pitch;
    return qMax(1, (bottom - top + step - 1) / step);
}

} // namespace

ExamRequestDocument::ExamRequestDocument(ExamRequestData data, Session session, QString home,
                                         const ScreenTexts* screens)
    : m_data(std::move(data)), m_session(std::move(session)), m_home(std::move(home)), m_screens(screens)
{
}

// Two or more copies win over the X-ray case, so an X-ray request printed in two copies still
// shows the full second copy.
ExamRequestDocument::Mode ExamRequestDocument::mode(const ExamRequestData& data, int copies)
{
    if (copies > 1)
        return Mode::TwoCopies;
    for (const ExamRequestData::Row& row : data.rows)
        if (row.key == kXRayKey && namesXRay(row.name))
            return Mode::XRay;
    return Mode::Blank;
}

// Excluded keys are never ticked even when entered; otherwise one entered row of that key with a
// button below kFirstProcedureButton ticks it, and rows of procedure buttons do not.
bool ExamRequestDocument::isTicked(const ExamRequestData& data, int key)
{
    if (kNeverTicked.contains(key))
        return false;
    for (const ExamRequestData::Row& row : data.rows)
        if (row.key == key && row.button < kFirstProcedureButton)
            return true;
    return false;
}

// Meaningful only after draw, which sets the count; zero gives an empty string, and one gets the
// singular sentence.
QString ExamRequestDocument::leftOutMessage() const
{
    if (m_leftOut <= 0)
        return {};
    if (m_leftOut == 1)
        return QStringLiteral("1 exame do catálogo não coube na folha e não foi impresso.");
    return QStringLiteral("%1 exames do catálogo não couberam na folha e não foram impressos.").arg(m_leftOut);
}

Status ExamRequestDocument::draw(PrintCanvas& canvas)
{
    // Reset first so a draw that fails on its settings reports nothing left out.
    m_leftOut = 0;
    const PrintSettings settings = PrintSettings::of(m_screens);
    // The settings row stores the horizontal offset, the copy count and the list pitch; any read
    // that fails returns its error before the canvas is touched.
    const Result<int> offset = settings.integer(kSettingsRow, ScreenField::PrtPosH, 0);
    if (!offset)
        return offset.error();
    const Result<int> copies = settings.integer(kSettingsRow, ScreenField::PrtPosV, 0);
    if (!copies)
        return copies.error();
    const Result<int> storedPitch = settings.integer(kSettingsRow, ScreenField::ScrPosV, kDefaultPitch);
    if (!storedPitch)
        return storedPitch.error();
    const Result<HeadingAdjustment> heading = settings.heading();
    if (!heading)
        return heading.error();

    PageGeometry g(canvas, offset.value());
    const Mode mode = ExamRequestDocument::mode(m_data, copies.value());
    // Only the blank form leaves the right half's name, company, record, date and signature as
    // empty labels.
    const bool rightData = mode != Mode::Blank;
    const int u = g.u();
    const int v = g.v();
    const int half = g.half();
    // A fixed multiple of the horizontal resolution, rounded half to even, so each frame keeps the
    // same physical width on any printer.
    const int reach = roundHalfEven(g.dpiX() * 5.34);
    const int leftEdge = half - reach;
    const int rightEdge = half + reach;
    // L and R are the text starts of the left and right halves; limit1 and limit2 are their right
    // text limits.
    const int L = leftEdge + 3 * u;
    const int R = half + 10 * u;
    const int limit1 = half - 10 * u;
    const int limit2 = rightEdge - 3 * u;
    const int ph = g.pageHeight();
    canvas.setFontSize(8);

    // 1. Frames and fold strokes.
    canvas.setPenWidth(g.framePenWidth());
    // The two frames leave a 14-unit gap around the centre line, where the fold marks go.
    canvas.drawRect(leftEdge, 14 * v, half - 7 * u, ph - 7 * v);
    canvas.drawRect(half + 7 * u, 14 * v, rightEdge, ph - 7 * v);
    PrintBlocks::drawFoldMarks(g, 10);

    // 2. The practice logo only.
    const QString logoFile = PrintLogo::practiceLogoFile(m_home);
    if (!logoFile.isEmpty())
        PrintLogo::draw(g, QImage(logoFile), {leftEdge, half + 7 * u}, 0, heading.value().logo);

    // 3. Title.
    {
        const FontSection section(canvas);
        g.setY(4 * v);
        // With a logo the title is right-aligned in each frame beside it; without one the practice
        // name and the spaced title are centred over each half.
        if (!logoFile.isEmpty()) {
            canvas.setFontSize(heading.value().titleSize);
            g.setY(4 * v + g.line() - g.lineFraction(2));
            canvas.drawTextRight(half - 7 * u, g.y(), QStringLiteral("EXAMES COMPLEMENTARES"));
            canvas.drawTextRight(rightEdge, g.y(), QStringLiteral("EXAMES COMPLEMENTARES"));
        } else {
            canvas.setFontSize(12);
            const QString practice = PrintTexts::practiceName(m_session);
            canvas.drawTextCentred(g.c1(), g.y(), practice);
            canvas.drawTextCentred(g.c2(), g.y(), practice);
            g.advance(20);
            canvas.setFontSize(10);
            const QString title = QStringLiteral("E X A M E S   C O M P L E M E N T A R E S");
            canvas.drawTextCentred(g.c1(), g.y(), title);
            canvas.drawTextCentred(g.c2(), g.y(), title);
        }
    }

    // 4. Header.
    canvas.setFontSize(10);
    g.setY(16 * v);
    auto ruleAcross = [&](int y) {
        canvas.drawLine(leftEdge, y, half - 7 * u, y);
        canvas.drawLine(half + 7 * u, y, rightEdge, y);
    };
    {
        const FontSection section(canvas);
        const QString name = DocumentFit::fitName(canvas, QStringLiteral("NOME: ") + m_data.name, limit1 - L);
        canvas.drawText(L, g.y(), name);
        canvas.drawText(R, g.y(), rightData ? name : QStringLiteral("NOME: "));
    }
    g.advance(2);
    ruleAcross(g.y());
    g.advanceLines(1);
    const int sampleWidth = canvas.textWidth(kRecordWidthSample);
    {
        const FontSection section(canvas);
        // Leaves the sample width and one more unit free before limit1, where the record number is
        // drawn.
        const QString company = DocumentFit::fitName(canvas, QStringLiteral("FIRMA: ") + m_data.company.toUpper(),
                                                     limit1 - sampleWidth - L - u);
        canvas.drawText(L, g.y(), company);
        canvas.drawText(R, g.y(), rightData ? company : QStringLiteral("FIRMA: "));
    }
    const QString record = QStringLiteral("PRONTUÁRIO: ") + m_data.recordNumber;
    canvas.drawText(limit1 - sampleWidth, g.y(), record);
    canvas.drawText(limit2 - sampleWidth, g.y(), rightData ? record : QStringLiteral("PRONTUÁRIO:"));
    ruleAcross(g.y() + g.line() + g.lineFraction(3));
    canvas.setPlainStyle();

    // 5. The catalogue by name.
    QList<ExamRequestData::Entry> entries = m_data.catalogue;
    // Case-insensitive by name with ties broken by key, so equal names keep a fixed order whatever
    // order the catalogue arrives in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExamRequestData::Entry& a, const ExamRequestData::Entry& b) {
                         const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
                         return byName != 0 ? byName < 0 : a.key < b.key;
                     });
    canvas.setFontSize(kListSize);
    const int top = 32 * v;
    const int bottom = ph - 21 * v;
    // Each column is 40 units wide; at least one column is kept even on a narrow page.
    const int columns = qMax(1, (limit1 - L) / (kColumnUnits * u));
    // Half the text height rounded up: the pitch is never shrunk below this, since the rows are 2
    // × pitch apart and would overlap.
    const int smallestPitch = (canvas.textHeight() + 1) / 2;
    m_pitch = storedPitch.value();
    if (m_pitch < 1)
        m_pitch = kDefaultPitch;
    const int count = int(entries.size());
    // E.g. 2 columns of 34 rows hold 68 entries; with 80 entries the pitch drops by one until 2 ×
    // rowsPerColumn reaches 80 or the floor is hit.
    if (columns * rowsPerColumn(top, bottom, m_pitch) < count) {
        // The largest pitch at which the catalogue fits, not below half a line.
        int pitch = m_pitch;
        while (pitch > smallestPitch && columns * rowsPerColumn(top, bottom, pitch) < count)
            --pitch;
        m_pitch = qMax(pitch, smallestPitch);
    }
    const int capacity = columns * rowsPerColumn(top, bottom, m_pitch);
    const int shown = qMin(count, capacity);
    // Entries beyond capacity are the tail of the sorted list and are not drawn.
    m_leftOut = count - shown;

    g.setY(top);
    int k = 0;
    for (int i = 0; i < shown; ++i) {
        const ExamRequestData::Entry& entry = entries.at(i);
        // One unit narrower than the column, so a cut name never touches the next column.
        const int width = kColumnUnits * u - u;
        // On the right half a requested exam is ticked again only on a second copy, offered as an
        // empty box on a blank form, and left out on an X-ray slip.
        if (isTicked(m_data, entry.key)) {
            canvas.setBold(true);
            const QString text = DocumentFit::cut(canvas, kTickedBox + entry.name, width);
            canvas.drawText(L + k, g.y(), text);
            if (mode == Mode::TwoCopies)
                canvas.drawText(R + k, g.y(), text);
            canvas.setPlainStyle();
            if (mode == Mode::Blank)
                canvas.drawText(R + k, g.y(), DocumentFit::cut(canvas, kEmptyBox + entry.name, width));
        } else {
            const QString text = DocumentFit::cut(canvas, kEmptyBox + entry.name, width);
            canvas.drawText(L + k, g.y(), text);
            if (mode != Mode::XRay)
                canvas.drawText(R + k, g.y(), text);
        }
        g.moveY(2 * m_pitch);
        // Reaching the bottom starts the next column at the top, one column width to the right.
        if (g.y() >= bottom) {
            g.setY(top);
            k += kColumnUnits * u;
        }
    }

    // The X-ray slip names every requested X-ray from mid-page on the right half, walking the
    // whole sorted catalogue, including entries that did not fit in the list.
    if (mode == Mode::XRay) {
        const FontSection section(canvas);
        canvas.setFontSize(11);
        g.setY(ph / 2);
        for (const ExamRequestData::Entry& entry : entries) {
            const bool requested = std::any_of(m_data.rows.cbegin(), m_data.rows.cend(), [&](const auto& row) {
                return row.key == entry.key && namesXRay(row.name);
            });
            if (!requested)
                continue;
            canvas.drawText(R + 3 * g.col(), g.y(), DocumentFit::cut(canvas, entry.name, limit2 - R - 3 * g.col()));
            g.advanceLines(2);
        }
    }

    // 6. Footer.
    canvas.setFontSize(9);
    g.setY(ph - 15 * v);
    // The signature rule is right-aligned to each half's text limit.
    const QString rule = QString(31, u'_');
    const QString place = PrintTexts::placeAndDate(m_session, m_data.today);
    canvas.drawText(L, g.y(), place);
    canvas.drawTextRight(limit1, g.y(), rule);
    // A blank form gets the place prefix with an empty date to fill in by hand.
    canvas.drawText(R, g.y(),
                    rightData ? place : PrintTexts::placePrefix(m_session) + QStringLiteral("_____/_____/_____ "));
    canvas.drawTextRight(limit2, g.y(), rule);
    canvas.setFontSize(6);
    g.advanceLines(2);
    const QString signature = PrintTexts::physicianLine(m_session, PrintTexts::PhysicianStyle::WithCoordinatorCrm);
    const QString rightSignature = rightData ? signature : PrintTexts::kSignatureCaption;
    const int w1 = canvas.textWidth(signature);
    const int w2 = canvas.textWidth(rightSignature);
    // The line ends half its width short of the limit; e.g. a 200-wide signature starts at limit1
    // − 300.
    canvas.drawText(limit1 - w1 - divRound(w1, 2), g.y(), signature);
    canvas.drawText(limit2 - w2 - divRound(w2, 2), g.y(), rightSignature);
    // Only a second copy labels the halves as the laboratory's and the worker's.
    if (mode == Mode::TwoCopies) {
        canvas.setFontSize(8);
        g.setY(ph - 6 * v);
        canvas.drawText(L, g.y(), QStringLiteral("1ª via do laboratório."));
        canvas.drawText(R, g.y(), QStringLiteral("2ª via do funcionário ") + m_data.name);
    }

    // 7.
    canvas.setPlainStyle();
    canvas.setFontSize(8);
    return {};
}

} // namespace quelvo
