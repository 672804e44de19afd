/*
 * Builds a new database from the creation script bundled as a resource. createDatabase checks and
 * prepares the folder of an embedded file, creates the database, switches synchronous writes off,
 * and opens its own connection to run createObjects: each split statement runs alone, then the
 * caller's fill step. Synchronous writes are switched back on at the end. A failure after the
 * database exists removes an embedded file, so the next attempt does not stop at the "already
 * exists" check.
 */
#include "data/SchemaCreator.h"

#include "data/Database.h"
#include "data/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quelvo {

QStringList SchemaCreator::baseStatements()
{
    QFile file(QStringLiteral(":/schema/base.sql"));
    // An unreadable resource gives an empty list, which createObjects reports as a missing
    // creation script.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SqlScript::split(QString::fromUtf8(file.readAll()));
}

Status SchemaCreator::createObjects(Database& db, const FillStep& fill)
{
    const QStringList statements = baseStatements();
    if (statements.isEmpty())
        return makeError(QStringLiteral("O roteiro de criação do banco de dados não foi encontrado."));
    for (const QString& sql : statements) {
        const Status st = db.execDirect(sql);
        // The error carries the database's text and the first 400 characters of the refused
        // statement.
        if (!st)
            return makeError(QStringLiteral("Erro ao criar o banco de dados."),
                             st.error().text() + QStringLiteral("\n\n") + sql.left(400));
    }
    // The cached catalogue is dropped before the fill step runs, since the statements above
    // changed the database's objects.
    db.invalidateCatalogue();
    // With no fill step given, an empty Status means success.
    return fill ? fill(db) : Status();
}

Status SchemaCreator::createDatabase(const DatabaseSettings& settings, const FillStep& fill)
{
    const DatabaseLocation loc = settings.location();
    // Only an embedded database has a local file to check and a folder to create; a server
    // location skips both.
    if (!loc.server) {
        if (QFileInfo::exists(loc.path))
            return makeError(QStringLiteral("O arquivo %1 já existe.").arg(loc.path));
        const QFileInfo info(loc.path);
        if (!QDir().mkpath(info.absolutePath()))
            return makeError(QStringLiteral("Não foi possível criar a pasta %1.").arg(info.absolutePath()));
    }
    Status st = Database::createDatabase(loc, settings.usuario, settings.password);
    if (!st)
        return st;
    // An embedded database is read by its owner only.
    if (!loc.server)
        QFile::setPermissions(loc.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Thousands of pages are written while the objects and the reference rows are created;
    // synchronous writes are switched on again once the database is complete.
    st = Database::setForcedWrites(loc, settings.usuario, settings.password, false);
    if (st) {
        // A connection of its own, closed before synchronous writes are switched on again.
        Database db(QStringLiteral("QVX_CREATE"));
        st = db.open(settings);
        if (st)
            st = createObjects(db, fill);
        db.close();
    }
    if (st)
        st = Database::setForcedWrites(loc, settings.usuario, settings.password, true);
    if (!st && !loc.server)
        QFile::remove(loc.path);
    return st;
}

} // namespace quelvo
