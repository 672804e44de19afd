/*
 * Cuts an isql-style script into statements in one left-to-right scan, keeping the current
 * terminator and the text gathered since it last appeared. Comments and quoted runs are handled
 * before the terminator test, so a terminator inside them never splits a statement. Each finished
 * piece goes through flush, which switches the terminator on SET TERM and drops client-only
 * commands.
 */
#include "data/SqlScript.h"

#include <QRegularExpression>

namespace quelvo {

QStringList SqlScript::split(const QString& script)
{
    QStringList statements;
    // SET TERM statements end at the terminator in force. "SET TERM ^ ;" switches to "^", so a
    // procedure body with inner semicolons stays whole up to "END^".
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;

    auto flush = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression skip(
            QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(BAIL|AUTODDL|NAMES|SQL\\s+DIALECT)\\b.*)$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        if (skip.match(stmt).hasMatch())
            return;
        statements << stmt;
    };

    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // The newline is not skipped and stays in the statement as ordinary text.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment swallows the rest of the script. A closed one leaves one
            // space, so the words on either side stay apart.
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote is an escaped quote inside the literal, not its end.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement needs no terminator.
    flush();
    return statements;
}

} // namespace quelvo
