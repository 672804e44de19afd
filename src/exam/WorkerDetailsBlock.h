#pragma once

#include "exam/SheetData.h"

#include <QString>

#include <functional>

namespace quelvo {

class PageGeometry;

// The worker's personal items as both exam sheets print them, in size 7 in two columns at
// 75u and 125u (counted from the page edge of PortraitLayout), one row every
// line + round(line / 5): documents, sex and race, marital status and blood group, birth
// date with age, smoking and drinking, birthplace and the free field, NIT, and the address
// with telephones and contact. Labels are the patient window's captions in upper case.
// Every text is cut where its column ends.
class WorkerDetailsBlock
{
public:
    static inline const QString kBloodCaption = QStringLiteral("Sangue\\RH");
    static inline const QString kBirthCaption = QStringLiteral("Nascimento *");
    static inline const QString kSmokingCaption = QStringLiteral("Fuma");
    static inline const QString kDrinkingCaption = QStringLiteral("Bebe");
    static inline const QString kBirthplaceCaption = QStringLiteral("Natural");
    static inline const QString kNitCaption = QStringLiteral("NIT");
    static inline const QString kPhoneCaption = QStringLiteral("Telefone");

    // Which document comes first: the identity card (exam sheet) or the work card (worker
    // sheet, with its own labels).
    enum class FirstRow { IdentityFirst, WorkCardFirst };

    struct Layout
    {
        int origin = 0; // the page edge positions count from
        int top = 0;    // y of the first row
        FirstRow firstRow = FirstRow::IdentityFirst;
        int phoneUnits = 148; // where the telephones stand, in u
        int gap = 0;          // room kept before the end of a column
        // Where the second column ends for a row from `top` to `bottom`.
        std::function<int(int top, int bottom)> rightLimit;
    };

    // Draws the rows; returns the y below the last row. The font size comes back as it was.
    static int draw(PageGeometry& g, const SheetWorker& worker, const Layout& layout);
};

} // namespace quelvo
