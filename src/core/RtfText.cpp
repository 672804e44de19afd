/*
 * Converts stored rich texts between RTF and a list of paragraphs made of styled runs. read()
 * sends plain text to plainParagraphs() and RTF to a single-pass Reader. The Reader keeps the
 * bold, italic and skip state of each brace group on its own stack and collects runs into
 * paragraphs. write() does the reverse: it emits style toggles only where the style changes and
 * escapes each character through writeText(). fromWin1252() and toWin1252() share one table for
 * the code page's upper control range.
 */
#include "core/RtfText.h"

#include <QSet>

namespace quelvo {

namespace {

// Windows-1252 characters 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kWin1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of a Windows-1252 byte; a null character where the code page has none.
QChar fromWin1252(int byte)
{
    // Bytes 0x80 to 0x9F go through the table. Every other byte, 0x00 to 0x7F and 0xA0 to 0xFF, is
    // its own Unicode code point.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kWin1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

// The Windows-1252 byte of a character, or -1.
int toWin1252(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and 0xA0 to 0xFF map to themselves. Anything else is searched for in the table, and
    // its index is added to 0x80.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kWin1252High[i] != 0 && kWin1252High[i] == u)
            return 0x80 + i;
    return -1;
}

// Groups whose content is not text of the document.
const QSet<QString>& destinations()
{
    static const QSet<QString> words = {QStringLiteral("fonttbl"),
                                        QStringLiteral("colortbl"),
                                        QStringLiteral("stylesheet"),
                                        QStringLiteral("info"),
                                        QStringLiteral("pict"),
                                        QStringLiteral("object"),
                                        QStringLiteral("header"),
                                        QStringLiteral("headerl"),
                                        QStringLiteral("headerr"),
                                        QStringLiteral("headerf"),
                                        QStringLiteral("footer"),
                                        QStringLiteral("footerl"),
                                        QStringLiteral("footerr"),
                                        QStringLiteral("footerf"),
                                        QStringLiteral("footnote"),
                                        QStringLiteral("listtable"),
                                        QStringLiteral("listoverridetable"),
                                        QStringLiteral("rsidtbl"),
                                        QStringLiteral("generator"),
                                        QStringLiteral("fldinst"),
                                        QStringLiteral("filetbl"),
                                        QStringLiteral("revtbl"),
                                        QStringLiteral("themedata"),
                                        QStringLiteral("colorschememapping"),
                                        QStringLiteral("latentstyles"),
                                        QStringLiteral("datastore"),
                                        QStringLiteral("xmlnstbl"),
                                        QStringLiteral("shp"),
                                        QStringLiteral("shpinst"),
                                        QStringLiteral("nonshppict"),
                                        QStringLiteral("bkmkstart"),
                                        QStringLiteral("bkmkend"),
                                        QStringLiteral("private")};
    return words;
}

struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool skip = false;
    int unicodeSkip = 1;
};

class Reader
{
public:
    explicit Reader(const QString& text) : m_text(text) {}

    QList<RtfParagraph> run()
    {
        GroupState state;
        QList<GroupState> stack;
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c == u'{') {
                stack.append(state);
                m_pendingSkip = 0;
                ++i;
            } else if (c == u'}') {
                m_pendingSkip = 0;
                if (stack.isEmpty())
                    break; // the closing brace of the document, or an unbalanced one
                state = stack.takeLast();
                ++i;
            } else if (c == u'\\') {
                i = controlAt(i, state);
            } else if (c == u'\r' || c == u'\n') {
                // Raw line breaks in RTF source are not text; only \par and related words end a
                // paragraph.
                ++i;
            } else {
                if (!state.skip && !consumeFallback())
                    append(state, QString(c));
                ++i;
            }
        }
        // Not forced: a trailing paragraph is kept only if it has runs. "abc\par}" therefore
        // yields one paragraph, not two.
        endParagraph(false);
        return m_paragraphs;
    }

private:
    // Reads the control word or symbol at `i`; returns the index after it.
    qsizetype controlAt(qsizetype i, GroupState& state)
    {
        const qsizetype n = m_text.size();
        ++i;
        // A backslash at the very end of the text is dropped.
        if (i >= n)
            return i;
        const QChar c = m_text.at(i);
        if (!isAsciiLetter(c))
            return symbolAt(i, state);

        const qsizetype wordStart = i;
        // A control word is at most 32 letters long. Letters beyond that are read afterwards as
        // ordinary characters.
        while (i < n && isAsciiLetter(m_text.at(i)) && i - wordStart < 32)
            ++i;
        const QString word = m_text.mid(wordStart, i - wordStart);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        // A minus counts as the sign only when a digit follows it.
        if (i < n && m_text.at(i) == u'-' && i + 1 < n && m_text.at(i + 1).isDigit()) {
            negative = true;
            ++i;
        }
        const qsizetype digitStart = i;
        // At most 10 digits are taken, so the parameter stays below 10^10 and fits in long long.
        while (i < n && m_text.at(i).unicode() >= u'0' && m_text.at(i).unicode() <= u'9' && i - digitStart < 10) {
            param = param * 10 + (m_text.at(i).unicode() - u'0');
            ++i;
        }
        hasParam = i > digitStart;
        if (negative)
            param = -param;
        // One space after a control word is its delimiter and not text.
        if (i < n && m_text.at(i) == u' ')
            ++i;

        if (word == QLatin1String("bin")) {
            // Binary data: skipped whatever the group.
            return qMin(n, i + qMax(0LL, param));
        }
        if (word == QLatin1String("u")) {
            int code = int(param % 65536);
            if (code < 0)
                code += 65536;
            if (!state.skip && !consumeFallback())
                append(state, QString(QChar(char16_t(code))));
            m_pendingSkip = state.unicodeSkip;
            return i;
        }
        // Any other control word met while a fallback is pending counts as one fallback character
        // and has no effect.
        if (consumeFallback())
            return i;
        // A destination word marks only the current group as skipped. The saved outer state comes
        // back at its closing brace.
        if (destinations().contains(word)) {
            state.skip = true;
            return i;
        }
        // Inside a skipped group, formatting and text words are ignored.
        if (state.skip)
            return i;
        // \line, \sect and \page all start a new paragraph, just as \par does.
        if (word == QLatin1String("par") || word == QLatin1String("line") || word == QLatin1String("sect") ||
            word == QLatin1String("page"))
            endParagraph(true);
        else if (word == QLatin1String("tab"))
            append(state, QStringLiteral("\t"));
        else if (word == QLatin1String("b"))
            state.bold = !hasParam || param != 0;
        else if (word == QLatin1String("i"))
            state.italic = !hasParam || param != 0;
        else if (word == QLatin1String("plain")) {
            state.bold = false;
            state.italic = false;
        } else if (word == QLatin1String("uc"))
            state.unicodeSkip = int(qBound(0LL, param, 16LL));
        else if (word == QLatin1String("emdash"))
            append(state, QString(QChar(0x2014)));
        else if (word == QLatin1String("endash"))
            append(state, QString(QChar(0x2013)));
        else if (word == QLatin1String("lquote"))
            append(state, QString(QChar(0x2018)));
        else if (word == QLatin1String("rquote"))
            append(state, QString(QChar(0x2019)));
        else if (word == QLatin1String("ldblquote"))
            append(state, QString(QChar(0x201C)));
        else if (word == QLatin1String("rdblquote"))
            append(state, QString(QChar(0x201D)));
        else if (word == QLatin1String("bullet"))
            append(state, QString(QChar(0x2022)));
        return i;
    }

    // A control symbol: `i` is the character after the backslash.
    qsizetype symbolAt(qsizetype i, GroupState& state)
    {
        const qsizetype n = m_text.size();
        const QChar c = m_text.at(i);
        if (c == u'\'') {
            int value = -1;
            // Both hex digits must lie before the end of the text. Otherwise the escape counts as
            // damaged.
            if (i + 2 < n) {
                bool ok = false;
                value = m_text.mid(i + 1, 2).toInt(&ok, 16);
                if (!ok)
                    value = -1;
            }
            if (value < 0)
                return qMin(n, i + 3); // a damaged escape: dropped
            if (!state.skip && !consumeFallback()) {
                const QChar ch = fromWin1252(value);
                // Bytes that the table leaves empty produce no character.
                if (!ch.isNull())
                    append(state, QString(ch));
            }
            return i + 3;
        }
        // \* marks the whole group as a destination, whatever word follows it.
        if (c == u'*') {
            state.skip = true;
            return i + 1;
        }
        if (consumeFallback())
            return i + 1;
        if (state.skip)
            return i + 1;
        if (c == u'\\' || c == u'{' || c == u'}')
            append(state, QString(c));
        else if (c == u'~')
            append(state, QString(QChar(0x00A0)));
        else if (c == u'_')
            append(state, QStringLiteral("-"));
        else if (c == u'\r' || c == u'\n')
            endParagraph(true);
        else if (c == u'\t')
            append(state, QStringLiteral("\t"));
        return i + 1;
    }

    // Whether the character just read is a \uN fallback to be dropped.
    bool consumeFallback()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }

    void append(const GroupState& state, const QString& text)
    {
        // Text in the same style as the last run is merged into it. Adjacent runs therefore always
        // differ in style.
        if (!m_current.runs.isEmpty()) {
            RtfRun& last = m_current.runs.last();
            if (last.bold == state.bold && last.italic == state.italic) {
                last.text += text;
                return;
            }
        }
        m_current.runs.append(RtfRun{text, state.bold, state.italic});
    }

    // `forced`: a paragraph mark, which ends even an empty paragraph; at the end of the
    // text only a paragraph with content is kept.
    void endParagraph(bool forced)
    {
        // A forced mark keeps even an empty paragraph, so "\par\par" leaves a blank line between
        // texts.
        if (forced || !m_current.runs.isEmpty())
            m_paragraphs.append(m_current);
        m_current = RtfParagraph();
    }

    // A reference: the Reader must not outlive the string it was built from. read() keeps that
    // string alive for the whole of run().
    const QString& m_text;
    QList<RtfParagraph> m_paragraphs;
    RtfParagraph m_current;
    int m_pendingSkip = 0;
};

// Escapes one run into 7-bit RTF. Braces and backslashes get a backslash, a tab becomes \tab and a
// newline becomes \line. read() turns \line back into a paragraph break. Other control characters
// are dropped.
void writeText(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (u == u'\n') {
            out += QLatin1String("\\line ");
        } else if (u < 0x20 || u == 0x7F) {
            // control characters carry nothing printable
        } else if (u < 0x80) {
            out += c;
        } else if (const int byte = toWin1252(c); byte >= 0) {
            // Two lowercase hex digits: é is byte 0xE9 and is written as \'e9.
            out += QStringLiteral("\\'%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
}

// One paragraph per line; a final line break does not open another paragraph.
QList<RtfParagraph> plainParagraphs(const QString& text)
{
    // An empty text gives no paragraphs at all.
    QList<RtfParagraph> paragraphs;
    if (text.isEmpty())
        return paragraphs;
    QString normal = text;
    // CRLF is replaced before a lone CR, so "\r\n" becomes one newline rather than two.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    for (const QString& line : normal.split(u'\n')) {
        RtfParagraph paragraph;
        if (!line.isEmpty())
            paragraph.runs.append(RtfRun{line});
        paragraphs.append(paragraph);
    }
    // "a\n\nb\n" splits into "a", "", "b", "". The trailing empty entry is removed, leaving a, a
    // blank paragraph and b. A lone "\n" gives one empty paragraph.
    if (paragraphs.size() > 1 && paragraphs.last().runs.isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

} // namespace

QString RtfParagraph::text() const
{
    QString result;
    for (const RtfRun& run : runs)
        result += run.text;
    return result;
}

bool RtfText::isRtf(const QString& text)
{
    // The prefix check is case-sensitive and allows no leading whitespace. Anything else is read
    // as plain text.
    return text.startsWith(QLatin1String("{\\rtf"));
}

QList<RtfParagraph> RtfText::read(const QString& text)
{
    if (!isRtf(text))
        return plainParagraphs(text);
    // Skip the opening brace: the document's own group is the outermost state.
    const QString body = text.mid(1);
    return Reader(body).run();
}

QString RtfText::plainText(const QString& text)
{
    QStringList lines;
    for (const RtfParagraph& paragraph : read(text))
        lines.append(paragraph.text());
    // Paragraphs are joined with '\n' and no newline follows the last one. fromPlainText() on the
    // result gives back the same paragraphs.
    return lines.join(u'\n');
}

QString RtfText::write(const QList<RtfParagraph>& paragraphs)
{
    QString out =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}}\r\n\\pard\\f0\\fs20 ");
    for (const RtfParagraph& paragraph : paragraphs) {
        // Style is tracked per paragraph, starting plain. Because any open bold or italic is
        // closed before \par, each paragraph starts plain when it is read back.
        bool bold = false;
        bool italic = false;
        for (const RtfRun& run : paragraph.runs) {
            if (run.bold != bold) {
                out += run.bold ? QLatin1String("\\b ") : QLatin1String("\\b0 ");
                bold = run.bold;
            }
            if (run.italic != italic) {
                out += run.italic ? QLatin1String("\\i ") : QLatin1String("\\i0 ");
                italic = run.italic;
            }
            writeText(out, run.text);
        }
        // "\b0\par" parses correctly without a space, because the backslash ends the word.
        if (bold)
            out += QLatin1String("\\b0");
        if (italic)
            out += QLatin1String("\\i0");
        out += QLatin1String("\\par\r\n");
    }
    // Closes the group opened by "{\rtf1". read() stops at this brace.
    out += u'}';
    return out;
}

QString RtfText::fromPlainText(const QString& text)
{
    return write(plainParagraphs(text));
}

} // namespace quelvo
