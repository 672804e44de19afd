#include "data/Database.h"

#include "data/FirebirdClient.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>

namespace quelvo {

const ColumnInfo* TableInfo::column(const QString& n) const
{
    for (const ColumnInfo& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Database::Database(const QString& connectionName) : m_name(connectionName) {}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Database::clientAvailable()
{
    return FirebirdClient::load() != nullptr && QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

Status Database::open(const DatabaseSettings& settings)
{
    if (!clientAvailable())
        return makeError(QStringLiteral("Instale o Firebird antes."));
    close();
    m_settings = settings;
    m_tables.clear();
    {
        QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        const DatabaseLocation loc = settings.location();
        db.setDatabaseName(loc.connectString());
        db.setUserName(settings.usuario.isEmpty() ? QStringLiteral("SYSDBA") : settings.usuario);
        db.setPassword(settings.password);
        if (!loc.server && !QFileInfo::exists(loc.path))
            return makeError(QStringLiteral("Arquivo do banco de dados não encontrado:\n%1").arg(loc.path));
        if (!db.open())
            return describeError(db.lastError(), loc);
    }
    return {};
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_inTransaction)
        rollback();
    if (db.isOpen())
        db.close();
    m_inTransaction = false;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

Error Database::describeError(const QSqlError& error, const DatabaseLocation& loc)
{
    const QString db = error.databaseText();
    const QString text = db.isEmpty() ? error.text() : db;
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("unable to complete network request")) ||
        lower.contains(QLatin1String("failed to establish a connection")) ||
        lower.contains(QLatin1String("connection refused")))
        return makeError(QStringLiteral("Não foi possível conectar ao servidor do banco de dados %1.\n"
                                        "Verifique se o servidor está ligado e acessível na rede.")
                             .arg(loc.host.isEmpty() ? loc.connectString() : loc.host),
                         text);
    if (lower.contains(QLatin1String("user name and password are not defined")))
        return makeError(QStringLiteral("Usuário ou senha do banco de dados incorretos (arquivo Quelvo.ini)."), text);
    if (lower.contains(QLatin1String("error while trying to open file")) ||
        lower.contains(QLatin1String("no such file")) || lower.contains(QLatin1String("i/o error during \"open\"")))
        return makeError(QStringLiteral("Arquivo do banco de dados não encontrado:\n%1").arg(loc.path), text);
    if (lower.contains(QLatin1String("cannot transliterate")))
        return makeError(QStringLiteral("O texto contém caracteres que o banco de dados não aceita."), text);
    return makeError(text, {}, error.nativeErrorCode().toInt());
}

namespace {
void bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& v : values)
        q.addBindValue(v);
}
} // namespace

Result<QSqlQuery> Database::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return describeError(q.lastError());
    bindAll(q, values);
    if (!q.exec())
        return describeError(q.lastError());
    return q;
}

Result<QSqlQuery> Database::exec(const QString& sql, const QVariantMap& namedValues) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return describeError(q.lastError());
    for (auto it = namedValues.cbegin(); it != namedValues.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        return describeError(q.lastError());
    return q;
}

Status Database::execDirect(const QString& sql) const
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return describeError(q.lastError());
    return {};
}

Result<QVariant> Database::scalar(const QString& sql, const QVariantList& values) const
{
    auto q = exec(sql, values);
    if (!q)
        return q.error();
    if (!q.value().next())
        return QVariant();
    return q.value().value(0);
}

Status Database::beginTransaction()
{
    if (!connection().transaction())
        return describeError(connection().lastError());
    m_inTransaction = true;
    return {};
}

Status Database::commit()
{
    m_inTransaction = false;
    if (!connection().commit())
        return describeError(connection().lastError());
    return {};
}

void Database::rollback()
{
    m_inTransaction = false;
    connection().rollback();
}

Result<QStringList> Database::relationNames() const
{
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
    const QString key = table.toUpper();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return *it;
    auto q =
        exec(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), "
                            "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), COALESCE(f.RDB$FIELD_SCALE, 0), "
                            "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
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
        info.columns << c;
    }
    if (info.columns.isEmpty())
        return makeError(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(key));
    m_tables.insert(key, info);
    return info;
}

namespace {
QString statusText(const FirebirdClient& fb, const ISC_STATUS* status)
{
    QString message;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb.interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QString::fromLocal8Bit(buffer);
    }
    return message;
}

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
    dpb.append(static_cast<char>(isc_dpb_version1));
    appendDpbText(dpb, isc_dpb_user_name, (user.isEmpty() ? QStringLiteral("SYSDBA") : user).toUtf8());
    appendDpbText(dpb, isc_dpb_password, password.toUtf8());
    dpb.append(static_cast<char>(isc_dpb_force_write));
    dpb.append(static_cast<char>(1));
    dpb.append(static_cast<char>(on ? 1 : 0));
    const QByteArray name = location.connectString().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    fb->attachDatabase(status, static_cast<short>(name.size()), name.constData(), &db, static_cast<short>(dpb.size()),
                       dpb.constData());
    if (status[0] == 1 && status[1] != 0)
        return makeError(
            QStringLiteral("Não foi possível ajustar a gravação do banco de dados %1.").arg(location.connectString()),
            statusText(*fb, status));
    ISC_STATUS_ARRAY detachStatus{};
    fb->detachDatabase(detachStatus, &db);
    return {};
}

Status Database::createDatabase(const DatabaseLocation& location, const QString& user, const QString& password)
{
    const FirebirdClient* fb = FirebirdClient::load();
    if (!fb)
        return makeError(QStringLiteral("Instale o Firebird antes."));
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
    fb->executeImmediate(status, &db, &tr, 0, stmt.constData(), 3, nullptr);
    if (status[0] == 1 && status[1] != 0)
        return makeError(QStringLiteral("Não foi possível criar o banco de dados %1.").arg(location.connectString()),
                         statusText(*fb, status));
    ISC_STATUS_ARRAY detachStatus{};
    fb->detachDatabase(detachStatus, &db);
    return {};
}

} // namespace quelvo
