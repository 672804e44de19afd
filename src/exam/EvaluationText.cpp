/*
 * Converts RTF to plain text in one left-to-right scan. Braces push and pop a skip flag for each
 * group. Control words are consumed and either dropped, turned into line breaks or tabs, or used
 * to mark their group as skipped. Any other character is copied unless its group is skipped.
 */
#include "exam/EvaluationText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace quelvo {

QString EvaluationText::plain(const QString& rtf)
{
    static const QStringList skipped = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                                        QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("*")};
    QString out;
    QList<bool> skipStack{false};
    const int n = static_cast<int>(rtf.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        // A new group inherits its parent's flag, so everything nested in a skipped header group
        // is skipped too. An unbalanced '}' never pops the base entry.
        const bool skipping = skipStack.last();
        if (c == QLatin1Char('{')) {
            skipStack << skipping;
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (skipStack.size() > 1)
                skipStack.removeLast();
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar next = rtf.at(i + 1);
            if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
                if (!skipping)
                    out += next;
                ++i;
                continue;
            }
            // \'hh takes exactly two hex digits as one byte, and invalid digits are still
            // consumed.
            if (next == QLatin1Char('\'') && i + 3 < n) {
                bool ok = false;
                const int code = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (ok && !skipping)
                    out += QString::fromLatin1(QByteArray(1, static_cast<char>(code)));
                i += 3;
                continue;
            }
            // A control word is its letters (or a lone '*'), an optional signed number and one
            // delimiting blank, all consumed. Example: "{\fonttbl{\f0 Arial;}}Hi\par" yields "Hi",
            // because the newline from \par is trimmed at the end.
            int j = i + 1;
            QString word;
            while (j < n && rtf.at(j).isLetter())
                word += rtf.at(j++);
            if (word.isEmpty() && j < n && rtf.at(j) == QLatin1Char('*'))
                word = rtf.at(j++);
            while (j < n && (rtf.at(j).isDigit() || rtf.at(j) == QLatin1Char('-')))
                ++j;
            if (j < n && rtf.at(j) == QLatin1Char(' '))
                ++j;
            if (skipped.contains(word))
                skipStack.last() = true;
            else if (!skipping && (word == QStringLiteral("par") || word == QStringLiteral("line")))
                out += QLatin1Char('\n');
            else if (!skipping && word == QStringLiteral("tab"))
                out += QLatin1Char('\t');
            i = j - 1;
            continue;
        }
        // Raw line breaks in the source are only layout; output lines come from \par and \line.
        if (!skipping && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out += c;
    }
    // Trailing line breaks are dropped, so text ending in \par gives no empty last line.
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

bool EvaluationText::isRtf(const QString& text)
{
    return text.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

} // namespace quelvo
