/*
 * Holds one Firebird connection, used in two ways. Qt's QIBASE driver runs ad-hoc statements,
 * catalogue queries and its own transaction. Record sets reach the same attachment, whose handle
 * is taken from the driver after open(), through the client library, with a cache of prepared
 * statements and one read transaction shared by nested reads. open(), close() and reconnect()
 * reset this shared state together, and close() lets statements and the read transaction go before
 * the driver closes the attachment. Statement failures pass through noteError(), which raises the
 * lost-connection flag that only a successful open() clears.
 */
#include "data/Database.h"

#include "data/DatabaseError.h"
#include "data/FirebirdClient.h"
#include "data/FirebirdStatement.h"
#include "data/FirebirdStatus.h"
#include "data/FirebirdTransaction.h"
#include "data/WriteTransaction.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>

namespace quelvo {

// Returns the first column whose name matches ignoring case, or null when none does; the pointer
// goes into `columns`, so it is valid only while this TableInfo lives unchanged.
const ColumnInfo* TableInfo::column(const QString& n) const
{
    for (const ColumnInfo& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {}

// close() runs before m_read is reset, so the read transaction is ended while the attachment is
// still there; the Qt connection is unregistered last.
Database::~Database()
{
    close();
    m_read.reset();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Database::clientAvailable()
{
    // Both are needed: the client library serves the record sets and the QIBASE driver serves
    // exec().
    return FirebirdClient::load() != nullptr && QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

Status Database::open(const DatabaseSettings& settings)
{
    // Checked before close(), so a missing client leaves any current connection as it was.
    if (!clientAvailable())
        return makeError(QStringLiteral("Instale o Firebird antes."));
    // Statements and the read transaction of the old attachment go first, and the cached column
    // lists are cleared because the new database may differ.
    close();
    m_settings = settings;
    m_tables.clear();
    {
        // Reuses the connection already registered under this name, without opening it; the inner
        // block limits the lifetime of this QSqlDatabase copy.
        QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        const DatabaseLocation loc = settings.location();
        db.setDatabaseName(loc.connectString());
        // An empty user falls back to SYSDBA, as in setForcedWrites() and createDatabase().
        db.setUserName(settings.usuario.isEmpty() ? QStringLiteral("SYSDBA") : settings.usuario);
        db.setPassword(settings.password);
        // Only a local file can be checked from here; testing it before db.open() gives the clear
        // missing-file message instead of the driver's text.
        if (!loc.server && !QFileInfo::exists(loc.path))
            return makeError(QStringLiteral("Arquivo do banco de dados não encontrado:\n%1").arg(loc.path));
        if (!db.open())
            return describeError(db.lastError(), loc);
        // The driver's handle is copied only when its type is four bytes wide; otherwise
        // m_attachment stays 0 from close(), and beginRead() then reports the connection as not
        // connected.
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && handle.constData() && handle.metaType().sizeOf() == sizeof(quint32))
            m_attachment = *static_cast<const quint32*>(handle.constData());
    }
    m_connectionLost = false;
    return {};
}

void Database::close()
{
    // The client library's statements and transactions go before the attachment they live on.
    dropStatements();
    // With the connection noted lost, the read transaction is abandoned instead of being rolled
    // back over the dead link.
    if (m_read) {
        if (m_connectionLost)
            m_read->abandon();
        else
            m_read->rollback();
    }
    // The depth is reset so the next beginRead() starts counting afresh.
    m_readDepth = 0;
    m_attachment = 0;
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen()) {
        // A pending driver transaction is rolled back before the connection closes.
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    m_inTransaction = false;
}

Status Database::reconnect()
{
    // A copy is passed, so open() does not receive a reference to the member it overwrites.
    const DatabaseSettings settings = m_settings;
    close();
    return open(settings);
}

const Error& Database::noteError(const Error& error) const
{
    // m_connectionLost is mutable, so const methods such as exec() can note errors; the same
    // reference comes back so callers can wrap a return in it.
    if (DatabaseError::isConnectionLost(error))
        m_connectionLost = true;
    return error;
}

void Database::dropStatements()
{
    // Only the cache's references go; a statement a caller still holds lives until that caller
    // releases it.
    m_statements.clear();
}

void Database::invalidateCatalogue()
{
    // Prepared statements are dropped along with the column lists, since they were prepared
    // against the old catalogue.
    m_tables.clear();
    dropStatements();
}

Result<std::shared_ptr<FirebirdStatement>> Database::prepared(const QString& sql, FirebirdTransaction& transaction)
{
    // The key is the exact SQL text; a hit is returned whatever transaction is passed.
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return it.value();
    // Once there are 200 entries, only statements whose sole owner is the cache (use_count 1) are
    // erased. For example, with 3 of the 200 held by callers, 3 remain and the new one makes 4, so
    // the cache can stay above the limit while callers hold statements.
    if (m_statements.size() >= kPreparedLimit) {
        // Updates write only the columns that changed, so their texts vary: the cache is kept small.
        for (auto i = m_statements.begin(); i != m_statements.end();)
            i = i.value().use_count() == 1 ? m_statements.erase(i) : std::next(i);
    }
    auto statement = std::make_shared<FirebirdStatement>();
    // A failed prepare is not cached, so the next call with the same text tries again.
    if (Status st = statement->prepare(transaction, sql); !st)
        return noteError(st.error());
    m_statements.insert(sql, statement);
    return statement;
}

Status Database::executeWrite(const QString& sql, const QVariantList& values)
{
    // The statement and its values are run as the single exec of a WriteTransaction.
    return WriteTransaction::run(*this, [&](WriteTransaction& t) { return t.exec(sql, values); });
}

Result<FirebirdTransaction*> Database::beginRead()
{
    // 0 means the connection is closed or its handle could not be taken at open().
    if (m_attachment == 0)
        return noteError(DatabaseError::notConnected());
    // The transaction object is created on first use and reused for every later read.
    if (!m_read)
        m_read = std::make_unique<FirebirdTransaction>();
    // The transaction is started only when it is not active, and the depth is reset because the
    // transaction may have ended outside endRead(). For example, begin, begin, end, end gives
    // depths 1, 2, 1 and 0, and the commit comes at the last end.
    if (!m_read->isActive()) {
        if (Status st = m_read->start(m_attachment, FirebirdTransaction::Mode::Read); !st)
            return noteError(st.error());
        m_readDepth = 0;
    }
    ++m_readDepth;
    return m_read.get();
}

void Database::endRead()
{
    // An endRead() without a matching beginRead() finds depth 0 and does nothing.
    if (m_readDepth > 0 && --m_readDepth == 0 && m_read) {
        // It only read: a failed commit leaves nothing behind, and rollback() ends it anyway.
        if (const Status st = m_read->commit(); !st)
            noteError(st.error());
    }
}

bool Database::isOpen() const
{
    // database() is asked with open=false, so this check neither registers a connection nor opens
    // one.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

// The database text is preferred over Qt's text. Phrases are tested in order: network phrases
// count only for a ConnectionError, then a wrong password, a missing file, any other connection
// error, and finally DatabaseError::make() reads the kind from the text. For example, a
// ConnectionError saying "connection refused", with an empty loc.host, names loc.connectString()
// as the server.
Error Database::describeError(const QSqlError& error, const DatabaseLocation& loc)
{
    const QString db = error.databaseText();
    // Qt's driver joins the lines of the database's message with " - ".
    QString text = db.isEmpty() ? error.text() : db;
    text.replace(QStringLiteral(" - "), QStringLiteral("\n"));
    const QString lower = text.toLower();
    if (error.type() == QSqlError::ConnectionError &&
        (lower.contains(QLatin1String("unable to complete network request")) ||
         lower.contains(QLatin1String("failed to establish a connection")) ||
         lower.contains(QLatin1String("connection refused"))))
        return makeError(QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1.\n"
                                        "Verifique se o servidor está ligado e acessível na rede.")
                             .arg(loc.host.isEmpty() ? loc.connectString() : loc.host),
                         text);
    if (lower.contains(QLatin1String("user name and password are not defined")))
        return makeError(QStringLiteral("Usuário ou senha do banco de dados incorretos (arquivo Quelvo.ini)."), text);
    if (lower.contains(QLatin1String("error while trying to open file")) ||
        lower.contains(QLatin1String("no such file")) || lower.contains(QLatin1String("i/o error during \"open\"")))
        return makeError(QStringLiteral("Arquivo do banco de dados não encontrado:\n%1").arg(loc.path), text);
    if (error.type() == QSqlError::ConnectionError)
        return makeError(QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(loc.connectString()), text);
    return DatabaseError::make(text);
}

namespace {
// Values are bound in list order to the positional ? placeholders.
void bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& v : values)
        q.addBindValue(v);
}
} // namespace

Result<QSqlQuery> Database::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(connection());
    // Forward-only, since every reader here goes through the rows once with next().
    q.setForwardOnly(true);
    // A prepare that fails on a closed connection is reported as not connected, so noteError()
    // counts it as a lost connection.
    if (!q.prepare(sql))
        return noteError(isOpen() ? describeError(q.lastError()) : DatabaseError::notConnected());
    bindAll(q, values);
    if (!q.exec())
        return noteError(describeError(q.lastError()));
    return q;
}

Result<QSqlQuery> Database::exec(const QString& sql, const QVariantMap& namedValues) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return noteError(isOpen() ? describeError(q.lastError()) : DatabaseError::notConnected());
    for (auto it = namedValues.cbegin(); it != namedValues.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        return noteError(describeError(q.lastError()));
    return q;
}

Status Database::execDirect(const QString& sql) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    // The text runs without prepare or binding, so PSQL variables such as :CODIGO reach the server
    // as written.
    if (!q.exec(sql))
        return noteError(isOpen() ? describeError(q.lastError()) : DatabaseError::notConnected());
    return {};
}

Result<QVariant> Database::scalar(const QString& sql, const QVariantList& values) const
{
    auto q = exec(sql, values);
    if (!q)
        return q.error();
    // No row gives a null QVariant, not an error, and so does a NULL in the first column.
    if (!q.value().next())
        return QVariant();
    return q.value().value(0);
}

Result<QSqlRecord> Database::firstRow(const QString& sql, const QVariantList& values) const
{
    auto q = exec(sql, values);
    if (!q)
        return q.error();
    // An empty QSqlRecord marks that no row came back.
    if (!q.value().next())
        return QSqlRecord();
    return q.value().record();
}

Result<QList<QSqlRecord>> Database::rows(const QString& sql, const QVariantList& values) const
{
    auto q = exec(sql, values);
    if (!q)
        return q.error();
    QList<QSqlRecord> list;
    while (q.value().next())
        list.append(q.value().record());
    return list;
}

Status Database::beginTransaction()
{
    if (!connection().transaction())
        return noteError(isOpen() ? describeError(connection().lastError()) : DatabaseError::notConnected());
    m_inTransaction = true;
    return {};
}

Status Database::commit()
{
    // A commit without a driver transaction does nothing and succeeds.
    if (!m_inTransaction)
        return {};
    // The flag is cleared first because the transaction ends whether the COMMIT succeeds or not.
    m_inTransaction = false;
    QSqlDatabase db = connection();
    // Qt's driver forgets its transaction when a commit fails, and the transaction would stay
    // open on the server with its row locks. So the commit is sent as a statement of that
    // transaction: when the database refuses it, the driver still holds the transaction and
    // rolls it back; when it succeeds, the rollback only clears the driver's spent handle.
    Error refused;
    bool failed = false;
    {
        // The query is destroyed before db.rollback(), so no statement of the transaction is still
        // held on it.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            refused = noteError(describeError(q.lastError()));
            failed = true;
        }
    }
    db.rollback();
    if (failed)
        return refused;
    return {};
}

void Database::rollback()
{
    // The flag is cleared even when no transaction was open.
    m_inTransaction = false;
    connection().rollback();
}

Result<QStringList> Database::relationNames() const
{
    // TRIM removes the padding of the CHAR name column; a system flag of 0 or NULL selects user
    // tables and views.
    auto q = exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    if (!q)
        return q.error();
    QStringList names;
    while (q.value().next())
        names << q.value().value(0).toString();
    return names;
}

bool Database::hasRelation(const QString& name) const
{
    // Names are upper-cased to match the catalogue's storage of unquoted identifiers; a query
    // error reads as false.
    auto v = scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {name.toUpper()});
    return v && v.value().toInt() > 0;
}

bool Database::hasColumn(const QString& table, const QString& column) const
{
    auto v = scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?"),
                    {table.toUpper(), column.toUpper()});
    return v && v.value().toInt() > 0;
}

bool Database::hasGenerator(const QString& name) const
{
    auto v =
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"), {name.toUpper()});
    return v && v.value().toInt() > 0;
}

Result<TableInfo> Database::tableInfo(const QString& table) const
{
    // The upper-cased name is the cache key, so "cadastro" and "CADASTRO" share one entry.
    const QString key = table.toUpper();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return *it;
    // Character length is preferred over byte length, and the column's own NOT NULL flag over its
    // domain's.
    auto q =
        exec(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
                            "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), COALESCE(f.RDB$FIELD_SCALE, 0), "
                            "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), COALESCE(f.RDB$FIELD_PRECISION, 0) "
                            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                            "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"),
             {key});
    if (!q)
        return q.error();
    TableInfo info;
    info.name = key;
    while (q.value().next()) {
        ColumnInfo c;
        c.name = q.value().value(0).toString();
        c.fieldType = q.value().value(1).toInt();
        c.subType = q.value().value(2).toInt();
        c.length = q.value().value(3).toInt();
        c.scale = q.value().value(4).toInt();
        c.notNull = q.value().value(5).toInt() != 0;
        c.precision = q.value().value(6).toInt();
        info.columns << c;
    }
    // A table with no columns counts as missing and is not cached, so the next call queries again.
    if (info.columns.isEmpty())
        return makeError(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(key));
    m_tables.insert(key, info);
    return info;
}

namespace {
QString statusText(const ISC_STATUS* status)
{
    return FirebirdStatus::text(status);
}

// Each DPB item is a tag, a one-byte length and the value; a 300-byte value is cut to 255 bytes
// with length 255.
void appendDpbText(QByteArray& dpb, char tag, const QByteArray& value)
{
    dpb.append(tag);
    dpb.append(static_cast<char>(std::min<qsizetype>(value.size(), 255)));
    dpb.append(value.left(255));
}
} // namespace

Status Database::setForcedWrites(const DatabaseLocation& location, const QString& user, const QString& password,
                                 bool on)
{
    const FirebirdClient* fb = FirebirdClient::load();
    if (!fb)
        return makeError(QStringLiteral("Instale o Firebird antes."));
    QByteArray dpb;
    // The DPB starts with its version byte before any item.
    dpb.append(static_cast<char>(isc_dpb_version1));
    appendDpbText(dpb, isc_dpb_user_name, (user.isEmpty() ? QStringLiteral("SYSDBA") : user).toUtf8());
    appendDpbText(dpb, isc_dpb_password, password.toUtf8());
    // force_write is one item with length 1 and a value byte of 1 (on) or 0 (off).
    dpb.append(static_cast<char>(isc_dpb_force_write));
    dpb.append(static_cast<char>(1));
    dpb.append(static_cast<char>(on ? 1 : 0));
    const QByteArray name = location.connectString().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // The setting takes effect on attachment through this DPB, after which the database is only
    // detached.
    fb->attachDatabase(status, static_cast<short>(name.size()), name.constData(), &db, static_cast<short>(dpb.size()),
                       dpb.constData());
    // In a status vector, status[0] == 1 with a nonzero status[1] marks an error.
    if (status[0] == 1 && status[1] != 0)
        return makeError(
            QStringLiteral("Não foi possível ajustar a gravação do banco de dados %1.").arg(location.connectString()),
            statusText(status));
    // A separate status vector is used, and the detach result is not checked.
    ISC_STATUS_ARRAY detachStatus{};
    fb->detachDatabase(detachStatus, &db);
    return {};
}

Status Database::createDatabase(const DatabaseLocation& location, const QString& user, const QString& password)
{
    const FirebirdClient* fb = FirebirdClient::load();
    if (!fb)
        return makeError(QStringLiteral("Instale o Firebird antes."));
    // Doubles embedded quotes: O'Brien becomes 'O''Brien'.
    auto quoted = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 4096 "
                                       "DEFAULT CHARACTER SET WIN1252")
                            .arg(quoted(location.connectString()),
                                 quoted(user.isEmpty() ? QStringLiteral("SYSDBA") : user), quoted(password));
    const QByteArray stmt = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // With zero handles, CREATE DATABASE run through execute-immediate attaches the new database
    // into `db`; 3 is the SQL dialect.
    fb->executeImmediate(status, &db, &tr, 0, stmt.constData(), 3, nullptr);
    if (status[0] == 1 && status[1] != 0)
        return makeError(QStringLiteral("Não foi possível criar o banco de dados %1.").arg(location.connectString()),
                         statusText(status));
    // The new database is detached, so the file is left without this attachment.
    ISC_STATUS_ARRAY detachStatus{};
    fb->detachDatabase(detachStatus, &db);
    return {};
}

} // namespace quelvo
