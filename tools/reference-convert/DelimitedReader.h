#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a delimited text file (CSV and its relatives) into rows of fields.
class DelimitedReader
{
public:
    enum class Encoding { Utf8, Latin1 };

    struct Options
    {
        Encoding encoding = Encoding::Utf8;
        QChar separator = QLatin1Char(',');
        // Fields may be enclosed in double quotes ("" inside stands for one quote). When false, a
        // quote is an ordinary character, as in files whose texts hold quotes of their own.
        bool quoted = false;
        bool hasHeader = false;
        // Lines starting with '#' are comments.
        bool comments = false;
    };

    // The rows of the file without its header and comments; empty lines are skipped. On failure, `error` says why.
    static QList<QStringList> read(const QString& path, const Options& options, QString* error);

    // Splits one line.
    static QStringList splitLine(const QString& line, QChar separator, bool quoted);
};
