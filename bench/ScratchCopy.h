#pragma once

#include "BareFirebird.h"
#include "Measurement.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quelvo::bench {

// A line of a benchmark's report on the standard output.
void out(const QString& line);
// "1.23x": our median over the bare median.
QString ratio(const Measurement& ours, const Measurement& bare);

// A benchmark that writes works on a copy of the scale database in a temporary folder, open
// both through the program's Database and through the bare client library.
class ScratchCopy
{
public:
    // Copies `source` and opens the copy on the connection `connectionName`; false (after an
    // "ERROR: …" line) when it could not.
    bool open(const QString& source, const QString& connectionName);
    // The start of a benchmark run as `<program> <database> [count]`: opens the copy of the
    // database and sets `count` (at least `minimum`, `fallback` when not given). Returns 0, or
    // the exit code after the usage line (2) or the error line (1).
    int start(const QStringList& args, const char* usage, const QString& connectionName, int minimum, int fallback,
              int& count);

    QString folder(const QString& name) const { return m_dir.filePath(name); }
    Database& db() { return *m_db; }
    BareFirebird& bare() { return m_bare; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    BareFirebird m_bare;
};

} // namespace quelvo::bench
