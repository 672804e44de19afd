/*
 * Reads a whole file into memory, decodes it as UTF-8 or Latin-1, and splits it into lines and
 * then into fields. Without quoting, a line is a plain split on the separator. With quoting, a
 * small state machine tracks whether the scan is inside quotes.
 */
#include "DelimitedReader.h"

#include <QFile>

QStringList DelimitedReader::splitLine(const QString& line, QChar separator, bool quoted)
{
    // Here a separator inside quotes still splits the field.
    if (!quoted)
        return line.split(separator);
    QStringList fields;
    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes yields one literal quote and consumes both
                // characters.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside quotes opens a quoted stretch even in the middle of a field; the
            // quote itself is not kept.
            inQuotes = true;
        } else if (c == separator) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always appended, so "a,b," gives three fields, the last of them empty.
    fields << current;
    return fields;
}

QList<QStringList> DelimitedReader::read(const QString& path, const Options& options, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        // Failure and an empty file both return an empty list; only error tells them apart.
        return {};
    }
    const QByteArray bytes = file.readAll();
    QString text = options.encoding == Encoding::Latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    // A leading byte-order mark is dropped so that it does not stick to the first field.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    // Because the text is split into lines first, a quoted field cannot span lines.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the first physical line counts as the header, and a comment must start with '#' in
        // its first column.
        if (line.trimmed().isEmpty() || (i == 0 && options.hasHeader) ||
            (options.comments && line.startsWith(QLatin1Char('#'))))
            continue;
        rows << splitLine(line, options.separator, options.quoted);
    }
    return rows;
}
