/*
 * Derives the caption name of a page from its record set's name.
 */
#include "companies/SetupPage.h"

#include "data/RecordSet.h"

namespace quelvo {

QString SetupPage::editedName() const
{
    const RecordSet* set = recordSet();
    return set ? set->name().mid(3) : QString();
}

} // namespace quelvo
