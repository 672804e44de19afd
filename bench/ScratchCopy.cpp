/*
 * Prepares the database of a benchmark that writes. The source file is copied into the object's
 * temporary folder, and the copy is opened twice: through the program's Database and through the
 * bare client library. Both connections use SYSDBA with the password from QUELVO_SYSDBA_PASSWORD.
 * start() reads the command line first and then calls open().
 */
#include "ScratchCopy.h"

#include <algorithm>

#include "data/DatabaseSettings.h"

#include <QFile>

#include <cstdio>

namespace quelvo::bench {

void out(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString ratio(const Measurement& ours, const Measurement& bare)
{
    // Our median over the bare one, e.g. 30 ms over 10 ms gives "3.00x". The result is "0.00x"
    // when the bare median is zero.
    return QStringLiteral("%1x").arg(bare.median() > 0 ? ours.median() / bare.median() : 0, 0, 'f', 2);
}

bool ScratchCopy::open(const QString& source, const QString& connectionName)
{
    const QString copy = m_dir.filePath(QStringLiteral("scratch.fdb"));
    if (!QFile::copy(source, copy)) {
        out(QStringLiteral("ERROR: could not copy %1").arg(source));
        return false;
    }
    // The copy is made readable and writable by its owner, so the benchmark can write to it
    // whatever permissions the source had.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    DatabaseSettings settings;
    settings.caminho = copy;
    settings.usuario = QStringLiteral("SYSDBA");
    settings.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");
    m_db = std::make_unique<Database>(connectionName);
    if (Status st = m_db->open(settings); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return false;
    }
    if (!m_bare.attach(copy, settings.usuario, settings.password)) {
        out(QStringLiteral("ERROR: %1").arg(m_bare.lastError()));
        return false;
    }
    return true;
}

int ScratchCopy::start(const QStringList& args, const char* usage, const QString& connectionName, int minimum,
                       int fallback, int& count)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    // With minimum 3 and fallback 31, no count gives 31, while "1" or a non-number gives 3.
    count = args.size() > 2 ? std::max(minimum, args.at(2).toInt()) : fallback;
    return open(args.at(1), connectionName) ? 0 : 1;
}

} // namespace quelvo::bench
