#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

class RecordSet;

// Small helpers every module shares.
namespace DataHelpers {

// Mode of search(): 0 = text contained (the parameter becomes "%TEXT%" in upper case),
// 1 = the integer value of the text.
enum SearchMode { ContainsText = 0, IntegerValue = 1 };

// Closes the set, sets `param` from `text` as the mode says, and opens it again.
Status search(RecordSet& set, const QString& param, int mode, const QString& text);

// Closes and reopens the set.
Status refresh(RecordSet& set);

// The computer's name (at most 15 characters), empty when unknown.
QString workstationName();

// The name of the operating-system account running the program.
QString osUserName();

} // namespace DataHelpers
} // namespace quelvo
