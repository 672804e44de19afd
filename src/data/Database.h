#pragma once

#include "core/Result.h"
#include "data/DatabaseSettings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

namespace quelvo {

class FirebirdStatement;
class FirebirdTransaction;

// A column of a database table as the catalogue describes it.
struct ColumnInfo
{
    QString name;
    int fieldType = 0; // RDB$FIELD_TYPE
    int subType = 0;   // RDB$FIELD_SUB_TYPE (1 = text for blobs)
    int length = 0;    // characters for text columns
    int scale = 0;
    int precision = 0; // digits of a NUMERIC/DECIMAL column
    bool notNull = false;

    bool isTextBlob() const { return fieldType == 261 && subType == 1; }
    bool isBlob() const { return fieldType == 261; }
    bool isText() const { return fieldType == 14 || fieldType == 37; }
};

struct TableInfo
{
    QString name;
    QList<ColumnInfo> columns;
    const ColumnInfo* column(const QString& name) const;
};

// The one connection of the program to its Firebird database (embedded or server).
// Every statement binds its values as parameters; names of tables and columns come only
// from the program's own constants.
//
// Statements of the modules run through Qt's driver (exec, scalar). Record sets read and
// write through the client library on the same attachment (prepared(), beginRead()), in
// transactions whose handles the program holds, so that a refused commit is always rolled
// back and a save waits for a row lock only as long as lockTimeout().
//
// When a statement fails because the connection was lost, connectionLost() says so until
// reconnect() opens the database again with the same settings.
class Database
{
public:
    explicit Database(const QString& connectionName = QStringLiteral("QVX_XPTO"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // True when the Firebird client library and Qt's driver for it can be loaded.
    static bool clientAvailable();

    // Opens the database the settings name; a clear Portuguese message on failure.
    Status open(const DatabaseSettings& settings);
    void close();
    bool isOpen() const;
    QSqlDatabase connection() const;
    QString connectionName() const { return m_name; }
    const DatabaseSettings& settings() const { return m_settings; }

    // Runs one statement with positional (?) or named (:NAME) values.
    Result<QSqlQuery> exec(const QString& sql, const QVariantList& values = {}) const;
    Result<QSqlQuery> exec(const QString& sql, const QVariantMap& namedValues) const;
    // Runs a statement of the program's own scripts as it stands (no parameters; the
    // text may hold PSQL variables such as :CODIGO).
    Status execDirect(const QString& sql) const;
    // First column of the first row (null when there is no row).
    Result<QVariant> scalar(const QString& sql, const QVariantList& values = {}) const;
    // The first row (an empty record when there is none), and every row, of one statement.
    Result<QSqlRecord> firstRow(const QString& sql, const QVariantList& values = {}) const;
    Result<QList<QSqlRecord>> rows(const QString& sql, const QVariantList& values = {}) const;

    // A transaction of Qt's driver for the statements of exec(). A commit the database refuses
    // is rolled back: the transaction and its locks never stay open on the server.
    Status beginTransaction();
    Status commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // --- record sets: the client library on the same attachment --------------------------
    // The attachment (isc_db_handle) of the open connection; 0 when closed.
    quint32 attachmentHandle() const { return m_attachment; }
    // `sql` prepared once on this connection (in `transaction` when first asked for) and kept
    // for the next use, until the connection closes or the catalogue is invalidated. The
    // statement is valid while the caller holds it.
    Result<std::shared_ptr<FirebirdStatement>> prepared(const QString& sql, FirebirdTransaction& transaction);
    // Statements kept at most; beyond it those no caller holds are let go.
    static constexpr int kPreparedLimit = 200;
    // A read-only, read-committed transaction shared by the reads made until the matching
    // endRead() (an opening set and its detail sets read in one transaction).
    Result<FirebirdTransaction*> beginRead();
    void endRead();
    // Runs one writing statement (an update, a procedure) in a transaction of its own, as a
    // save runs: read committed, waiting for a row another workstation holds at most
    // lockTimeout(); a refused commit is rolled back.
    Status executeWrite(const QString& sql, const QVariantList& values = {});
    // Seconds a save waits for a row another workstation holds before it gives up.
    static constexpr int kDefaultLockTimeout = 5;
    int lockTimeout() const { return m_lockTimeout; }
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }

    // --- lost connection ---------------------------------------------------------------
    bool connectionLost() const { return m_connectionLost; }
    // Takes note of what an error says about the connection; returns the error.
    const Error& noteError(const Error& error) const;
    // Closes the connection and opens it again with the same settings.
    Status reconnect();

    // Catalogue: user tables and views (upper case), table columns (cached until invalidated).
    Result<QStringList> relationNames() const;
    bool hasRelation(const QString& name) const;
    bool hasColumn(const QString& table, const QString& column) const;
    bool hasGenerator(const QString& name) const;
    Result<TableInfo> tableInfo(const QString& table) const;
    void invalidateCatalogue();

    // Creates a new database file (page size 4096, dialect 3, WIN1252) through the client library.
    static Status createDatabase(const DatabaseLocation& location, const QString& user, const QString& password);

    // Switches synchronous page writes of a database file on or off (no other attachment
    // may be open). Creation runs with them off and switches them on at the end.
    static Status setForcedWrites(const DatabaseLocation& location, const QString& user, const QString& password,
                                  bool on);

    // Turns a driver error into the program's message: server unreachable, wrong password,
    // missing file, or the database's own text.
    static Error describeError(const QSqlError& error, const DatabaseLocation& location = {});

private:
    void dropStatements();

    QString m_name;
    DatabaseSettings m_settings;
    bool m_inTransaction = false;
    mutable QHash<QString, TableInfo> m_tables;
    quint32 m_attachment = 0;
    QHash<QString, std::shared_ptr<FirebirdStatement>> m_statements;
    std::unique_ptr<FirebirdTransaction> m_read;
    int m_readDepth = 0;
    int m_lockTimeout = kDefaultLockTimeout;
    mutable bool m_connectionLost = false;
};

} // namespace quelvo
