/*
 * Draws the envelope front from an EnvelopeData and the screen table's texts. draw reads the
 * position adjustments and, when there is a logo, the logo's adjustments; a failing read returns
 * before anything is drawn. It then draws the frame and calls drawSender, drawWorker and
 * drawContents in that order. Each of these continues down from the y that the previous one left
 * in the shared PageGeometry. drawWorker moves the text column x to the right of the photo, so the
 * contents and the note also start from that moved x.
 */
#include "registry/EnvelopeDocument.h"

#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"
#include "printing/PrintLogo.h"
#include "printing/PrintMath.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTexts.h"

#include <QPainter>
#include <QStringList>

namespace quelvo {

namespace {

// line + round(line / 5) in the canvas's font: the envelope's step.
int step(const PageGeometry& g)
{
    return g.line() + g.lineFraction(5);
}

// The longest start of `text` that fits in `width`.
QString cut(const PrintCanvas& canvas, const QString& text, int width)
{
    // Text that already fits is returned whole, with no search.
    if (canvas.textWidth(text) <= width)
        return text;
    // Binary search on the number of characters, which assumes a longer start is never narrower.
    // The prefix of length low always fits, and mid rounds up so that low = mid always makes
    // progress: for a 10-character text the first probe is 5.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (canvas.textWidth(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

// The parts that are not empty, joined by `separator`.
QString joined(const QStringList& parts, const QString& separator)
{
    // Each part is trimmed and blank parts are dropped, so no separator is doubled: {"01000-000",
    // " ", "SP"} joined by " - " gives "01000-000 - SP".
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(separator);
}

} // namespace

EnvelopeDocument::EnvelopeDocument(EnvelopeData data, QString home, const ScreenTexts* screens)
    : m_data(std::move(data)), m_home(std::move(home)), m_screens(screens)
{
}

bool EnvelopeDocument::isMarked(const EnvelopeData& data, const QString& text)
{
    // With the exam window closed, the keys say nothing about an exam that is shown, so no row is
    // marked.
    if (!data.examWindowOpen)
        return false;
    // Any other text keeps key 0, which no test uses, so only the three exact texts can ever be
    // marked.
    int key = 0;
    if (text == kAudiometry)
        key = kAudiometryKey;
    else if (text == kSpirometry)
        key = kSpirometryKey;
    else if (text == kElectrocardiogram)
        key = kElectrocardiogramKey;
    return key != 0 && data.examKeys.contains(key);
}

QImage EnvelopeDocument::framedPhoto(const QImage& photo)
{
    if (photo.isNull())
        return {};
    // The patient window's picture area is 120 × 160.
    QSize area(photo.width(), divRound(static_cast<std::int64_t>(photo.width()) * 4, 3));
    // Example: a 300 × 200 photo gets a 300 × 400 area (300·4/3) and keeps its width. A 120 × 200
    // photo is taller than 120·4/3 = 160, so its area becomes 150 × 200 (200·3/4).
    if (area.height() < photo.height())
        area = QSize(divRound(static_cast<std::int64_t>(photo.height()) * 3, 4), photo.height());
    // The photo is painted unscaled at the top-left corner, and the rest of the area stays white.
    QImage framed(area, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(0, 0, photo);
    return framed;
}

Status EnvelopeDocument::draw(PrintCanvas& canvas)
{
    const PrintSettings settings = PrintSettings::of(m_screens);
    const QList<int> ids = m_screens ? m_screens->screenIds() : QList<int>();
    int V = kDefaultV;
    int H = kDefaultH;
    if (!ids.isEmpty()) {
        const Result<int> v = settings.integer(ids.first(), ScreenField::PrtPosV, kDefaultV);
        if (!v)
            return v.error();
        const Result<int> h = settings.integer(ids.first(), ScreenField::PrtPosH, kDefaultH);
        if (!h)
            return h.error();
        V = v.value();
        H = h.value();
    }
    // The logo's adjustments count only when there is a logo.
    const QString logo = PrintLogo::practiceLogoFile(m_home);
    LogoAdjustment adjustment;
    // Without a logo file, row 66 is never read, so a bad value there cannot stop an envelope
    // printed without a logo.
    if (!logo.isEmpty()) {
        const Result<int> widen = settings.integer(kLogoRow, ScreenField::PrtPosH, 0);
        if (!widen)
            return widen.error();
        const Result<int> heighten = settings.integer(kLogoRow, ScreenField::PrtPosV, 0);
        if (!heighten)
            return heighten.error();
        adjustment = {widen.value(), heighten.value()};
    }

    PageGeometry g(canvas);
    const int u = g.u();
    const int v = g.v();
    // Half of the 10.68-inch width, in pixels. At 300 dpi reach is 1602, so the envelope spans
    // 3204 pixels around g.half().
    const int reach = roundHalfEven(g.dpiX() * 5.34);
    const int leftEdge = g.half() - reach;
    const int rightEdge = g.half() + reach;
    // The text column starts (H + 3)u from the left edge, and the frame is drawn 2u to the left of
    // it.
    int x = leftEdge + (H + 3) * u;
    g.setY((V + 14) * v);

    {
        const FontSection section(canvas);
        // A pen of dpi/60 pixels (5 at 300 dpi) is used for the frame only; everything after it is
        // drawn with width 1.
        canvas.setPenWidth(divRound(g.dpiX(), 60));
        canvas.drawRect(x - 2 * u, (V + 30) * v, rightEdge, (V + 100) * v);
        canvas.setPenWidth(1);
    }
    drawSender(g, x, V * v, logo, adjustment);
    drawWorker(g, x, rightEdge, V);
    drawContents(g, x, rightEdge);
    {
        const FontSection section(canvas);
        canvas.setFontSize(8);
        // The note is cut to end u before the envelope's right edge.
        canvas.drawText(x, (V + 94) * v, cut(canvas, kNote, rightEdge - u - x));
    }
    return {};
}

void EnvelopeDocument::drawSender(PageGeometry& g, int x, int logoY, const QString& logoFile,
                                  const LogoAdjustment& adjustment)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    // The first address line's y is taken before anything is drawn; the title and the logo's room
    // are both measured from it.
    const int firstLine = g.y();

    // The logo when the practice has one, otherwise its name, above the address.
    bool logo = false;
    if (!logoFile.isEmpty()) {
        const QImage image(logoFile);
        if (!image.isNull()) {
            QRect r = PrintLogo::logoRect(g, image.size(), x, logoY, adjustment);
            // It keeps clear of the first address line.
            const int room = firstLine - divRound(12LL * g.dpiY(), PrintLogo::kReferenceDpi) - r.top();
            // room is the gap from the logo's top down to 12·dpiY/kReferenceDpi pixels above the
            // first address line. A taller logo is shrunk to that height with its proportions
            // kept: a 400 × 300 rect with room 150 becomes 200 × 150.
            if (r.height() > room && room > 0 && r.height() > 0)
                r.setSize(QSize(int(std::int64_t(r.width()) * room / r.height()), room));
            // When no room is left, or the file is not a readable image, the practice's name is
            // printed instead.
            if (r.width() > 0 && r.height() > 0 && room > 0) {
                canvas.drawImage(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), image);
                logo = true;
            }
        }
    }
    if (!logo) {
        canvas.setFontSize(16);
        // The title sits one step above the first address line.
        canvas.drawText(x, firstLine - step(g), m_data.title);
    }

    canvas.setFontSize(8);
    const EnvelopeData::Sender& s = m_data.sender;
    // Each of the three address lines advances y even when it is blank, so the contact line always
    // stands three steps below the first line.
    for (const QString& line :
         {s.address, s.district, joined({s.postalCode, s.city, s.state}, QStringLiteral(" - "))}) {
        if (!line.trimmed().isEmpty())
            canvas.drawText(x, g.y(), line.trimmed());
        g.moveY(step(g));
    }
    // Example: phone P1, no second phone and e-mail E give "P1 - E". The contact line does not
    // advance y.
    const QString phones = joined({s.phone, s.phone2}, QStringLiteral(" / "));
    const QString contact = joined({phones, s.email}, QStringLiteral(" - "));
    if (!contact.isEmpty())
        canvas.drawText(x, g.y(), contact);
}

void EnvelopeDocument::drawWorker(PageGeometry& g, int& x, int rightEdge, int V)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    const int u = g.u();
    const int v = g.v();
    // The photo box is 22u × 31v at (V + 32)v, and the text column then moves 25u to the right for
    // the rest of the envelope.
    if (!m_data.photo.isNull()) {
        const int top = roundHalfEven(double(v) * (V + 32));
        canvas.drawImage(x, top, x + 22 * u, top + 31 * v, framedPhoto(m_data.photo));
        x += 25 * u;
    }
    // The move starts from the contact line, which left y where it was.
    g.moveY(2 * g.line() + g.lineFraction(5));
    // The right-hand column (record number, date) starts 25u before the envelope's edge. Each text
    // is cut to end u before the next column or the edge.
    const int right = rightEdge - 25 * u;
    // Each pair of lines: a caption in size 6, a value in size 12.
    auto pair = [&](const QString& left, const QString& rightText, int size, bool stepAfter) {
        canvas.setFontSize(size);
        canvas.drawText(x, g.y(), cut(canvas, left, right - u - x));
        canvas.drawText(right, g.y(), cut(canvas, rightText, rightEdge - u - right));
        if (stepAfter)
            g.moveY(step(g));
    };
    pair(QStringLiteral("Funcionário"), QStringLiteral("Prontuário:"), 6, true);
    pair(m_data.workerName, m_data.recordNumber, 12, true);
    pair(QStringLiteral("Empresa"), QStringLiteral("Data"), 6, true);
    // The last pair leaves y on the company line, and drawContents moves down from there.
    pair(m_data.companyName.toUpper(), PrintTexts::shortDate(m_data.date), 12, false);
}

void EnvelopeDocument::drawContents(PageGeometry& g, int x, int rightEdge)
{
    // The contents list prints only when the screen table has row 189. Rows 189 to 202 are read in
    // the order screenIds gives, and blank texts are skipped without taking a place.
    const QList<int> ids = m_screens ? m_screens->screenIds() : QList<int>();
    if (!ids.contains(kFirstContentsRow))
        return;
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(9);
    const int u = g.u();
    g.moveY(3 * g.line() + g.lineFraction(5));
    const int top = g.y();
    int printed = 0;
    for (int id : ids) {
        if (id < kFirstContentsRow)
            continue;
        if (id > kLastContentsRow)
            break;
        const QString text = m_screens->text(id);
        if (text.trimmed().isEmpty())
            continue;
        // The third column runs to the envelope's edge, the others to the next column.
        const int limit = printed < 10 ? x + 60 * u - u : rightEdge - u;
        canvas.drawText(x, g.y(), cut(canvas, kBrackets + text, limit - x));
        if (isMarked(m_data, text))
            canvas.drawText(x + 3 * u, g.y(), QStringLiteral("X"));
        g.moveY(2 * g.line() + g.lineFraction(5));
        ++printed;
        // Five rows per column: after the 5th and 10th row, y returns to the list's top and x
        // moves 60u. The at most 14 rows therefore fill no more than three columns.
        if (printed == 5 || printed == 10) {
            g.setY(top);
            x += 60 * u;
        }
    }
}

} // namespace quelvo
