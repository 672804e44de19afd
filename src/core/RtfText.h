#pragma once

#include <QList>
#include <QString>

namespace quelvo {

// A stretch of text in one style.
struct RtfRun
{
    QString text;
    bool bold = false;
    bool italic = false;

    bool operator==(const RtfRun&) const = default;
};

// One paragraph (or one forced line) of a rich text: its runs in order, adjacent runs of
// the same style merged, empty runs left out.
struct RtfParagraph
{
    QList<RtfRun> runs;

    QString text() const;
    bool operator==(const RtfParagraph&) const = default;
};

// The rich texts the database holds (evaluation texts, accident descriptions): RTF as a
// rich-edit box writes it, or plain text.
//
// Reading keeps what a printed page needs: paragraphs (\par, and \line as a line of its own),
// tabs, bold and italic runs, characters given as \'hh (Windows-1252) or \uN (with the \ucN
// fallback skipped) and the escaped \\ \{ \}. Destination groups ({\*...}, font and colour
// tables, pictures, style sheets...) are skipped, unknown control words ignored. A text that
// does not start with "{\rtf" is plain text, one paragraph per line. Damaged input never
// fails: a truncated or unbalanced text yields what was read up to there. The reader keeps
// its group stack in memory, not on the call stack, so any depth of nesting is read.
//
// Writing produces 7-bit ASCII RTF: Windows-1252 characters as \'hh, any other as \uN?.
class RtfText
{
public:
    static bool isRtf(const QString& text);

    static QList<RtfParagraph> read(const QString& text);
    // The paragraphs' texts joined by '\n'.
    static QString plainText(const QString& text);

    static QString write(const QList<RtfParagraph>& paragraphs);
    // Plain text (one paragraph per line) written as RTF.
    static QString fromPlainText(const QString& text);
};

} // namespace quelvo
