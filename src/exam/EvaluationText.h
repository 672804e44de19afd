#pragma once

#include <QString>

namespace quelvo {

// Evaluation texts kept by older versions in rich-text form, shown as plain lines: control
// words and header groups dropped, paragraphs as line breaks, \'hh as Windows-1252
// characters. Groups are tracked on a list, never by recursion, so any input is safe.
class EvaluationText
{
public:
    static bool isRtf(const QString& text);
    static QString plain(const QString& rtf);
};

} // namespace quelvo
