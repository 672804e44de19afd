/*
 * Prints the worker's details block at 7 points as rows of two columns, from `layout.top` down. It
 * returns the y just below the last row, so the caller can go on drawing from there. Each text is
 * cut to the room left before the next column, or before the right limit of its row.
 */
#include "exam/WorkerDetailsBlock.h"

#include "exam/DocumentFit.h"
#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintTexts.h"

namespace quelvo {

namespace {

QString labelled(const QString& caption, const QString& value)
{
    return caption.toUpper() + QStringLiteral(": ") + value;
}

QString document(const QString& label, const QString& number, const QString& issuer)
{
    return label + number + QStringLiteral(" - ") + issuer;
}

} // namespace

int WorkerDetailsBlock::draw(PageGeometry& g, const SheetWorker& w, const Layout& layout)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(7);
    const int u = g.u();
    // Column positions are whole units from `layout.origin`: 75 and 125 for the two columns, 78
    // for the address lines and `phoneUnits` for the phone numbers.
    const int first = layout.origin + 75 * u;
    const int second = layout.origin + 125 * u;
    const int street = layout.origin + 78 * u;
    const int phone = layout.origin + layout.phoneUnits * u;
    const int line = canvas.textHeight();
    // Each row moves down one text height plus `lineFraction(5)`.
    const int step = line + g.lineFraction(5);
    int y = layout.top;

    // The right limit is asked for each row's own top and bottom, so something standing beside
    // only some rows narrows just those; without the callback it is the page width, always minus
    // the gap.
    auto limit = [&](int rowTop) {
        const int right = layout.rightLimit ? layout.rightLimit(rowTop, rowTop + line) : g.pageWidth();
        return right - layout.gap;
    };
    // Empty texts are skipped; others are cut to the width from `x` to `end`.
    auto at = [&](int x, int end, const QString& text) {
        if (!text.isEmpty())
            canvas.drawText(x, y, DocumentFit::cut(canvas, text, end - x));
    };
    auto row = [&](const QString& left, const QString& right) {
        at(first, second - layout.gap, left);
        at(second, limit(y), right);
        y += step;
    };

    // The layout decides which document comes first and which labels are used.
    if (layout.firstRow == FirstRow::IdentityFirst)
        row(document(QStringLiteral("C.Id.: "), w.identityCard, w.identityIssuer),
            document(QStringLiteral("C.Prof.: "), w.workCard, w.workCardIssuer));
    else
        row(document(QStringLiteral("CART.PROF.: "), w.workCard, w.workCardIssuer),
            document(QStringLiteral("IDENTIDADE: "), w.identityCard, w.identityIssuer));
    row(QStringLiteral("SEXO: ") + w.sex, QStringLiteral("RAÇA: ") + w.race);
    row(QStringLiteral("E.CIVIL: ") + w.maritalStatus, labelled(kBloodCaption, w.bloodType));
    // An invalid birth date leaves this row blank, but it still takes its space.
    row(w.birthDate.isValid() ? labelled(kBirthCaption, PrintTexts::shortDate(w.birthDate)) + QStringLiteral("   ( ") +
                                    w.ageText + QStringLiteral(" )")
                              : QString(),
        QString());
    QString smoking = labelled(kSmokingCaption, w.smokes);
    // The daily count is added only when the answer is exactly "Sim".
    if (w.smokes == QLatin1String("Sim"))
        smoking += QStringLiteral(" ") + w.cigarettes + QStringLiteral(" cigarros/dia.");
    row(smoking, labelled(kDrinkingCaption, w.drinks));
    row(labelled(kBirthplaceCaption, w.birthState), labelled(w.userFieldCaption, w.userField));
    row(labelled(kNitCaption, w.nit), QString());
    // The address caption has its own row; the next three lines hold the street, district and town
    // under it, at the street column.
    row(QStringLiteral("ENDEREÇO:"), QString());

    at(street, second - layout.gap, w.street);
    // The phone caption is printed once, in the second column; the second number is printed under
    // the first, with no caption.
    at(second, phone - layout.gap, kPhoneCaption.toUpper() + QStringLiteral(":"));
    at(phone, limit(y), w.phone1);
    y += step;
    at(street, second - layout.gap, w.district);
    at(phone, limit(y), w.phone2);
    y += step;
    at(street, second - layout.gap, w.postalCode + QStringLiteral(" - ") + w.town + QStringLiteral(" - ") + w.state);
    at(second, limit(y), w.contactCaption.toUpper() + QStringLiteral(":  ") + w.contact);
    y += step;
    // After the last step `y` is the top of the first free row, which is returned.
    return y;
}

} // namespace quelvo
