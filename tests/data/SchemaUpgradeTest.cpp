/*
 * Checks that bringing a database's layout up to the current one leaves it matching a freshly
 * created database, and that no data is lost on the way. The snapshot helper reads the engine's
 * RDB$ system tables into sorted one-line facts. initTestCase takes an exact and a shape snapshot
 * of a fresh test database once, and the cases compare against them. Each case builds an older
 * layout, either with setup statements run against a fresh database or from a creation script. It
 * then runs SchemaUpgrade with a fixed date and a settings file from iniPath, and checks the step
 * numbers that ran, chosen values and the snapshot. Further cases cover change-log retention read
 * from the settings file and a refused statement stopping the run.
 */
#include "data/SchemaUpgrade.h"
#include "core/InstallationSettings.h"
#include "data/Database.h"
#include "data/SqlScript.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quelvo;
using namespace quelvo::test;

namespace {

// How closely two layouts are compared: exactly, or by shape (keys and indices by their table,
// columns and rules whatever the names the engine gave them, generators by name only).
enum class Detail { Exact, Shape };

// Everything of a database's layout that the program depends on, one line per fact, sorted.
QStringList snapshot(Database& db, Detail detail = Detail::Exact)
{
    // Every fact starts with its kind ("relation ", "column ", ...), so after the final sort the
    // facts of one kind sit together.
    QStringList lines;
    // Runs a query and adds one line per row, fields trimmed and joined by '|'; trimming matters
    // because the engine pads names in its system tables with blanks. A failed query adds a single
    // ERROR line with the engine's text instead of stopping, so the comparison fails and shows
    // why.
    auto rows = [&](const QString& prefix, const QString& sql) {
        auto q = db.exec(sql);
        if (!q) {
            lines << QStringLiteral("ERROR ") + q.error().text();
            return;
        }
        while (q.value().next()) {
            QStringList fields;
            // Walks the record's own column count, so the helper serves queries of any width.
            for (int i = 0; i < q.value().record().count(); ++i)
                fields << q.value().value(i).toString().trimmed();
            lines << prefix + fields.join(QLatin1Char('|'));
        }
    };
    // A NULL view BLR marks a base table (T), anything else a view (V) with its source; system
    // relations are filtered with COALESCE so a NULL flag counts as 0.
    rows(QStringLiteral("relation "),
         QStringLiteral("SELECT RDB$RELATION_NAME, IIF(RDB$VIEW_BLR IS NULL, 'T', 'V'), RDB$VIEW_SOURCE "
                        "FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Columns in their order (the rank, not the raw position, which drops leave with gaps).
    {
        // One row per user column: type, subtype, length, scale, precision, segment length,
        // character set, both collations, both null flags, both defaults, and the domain name only
        // when it is not engine-generated. Generated RDB$ domain names differ between two
        // databases of the same layout, so they are blanked. ORDER BY 1 keeps each table's columns
        // together, which the rank below needs.
        auto q = db.exec(QStringLiteral(
            "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
            "f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_SCALE, f.RDB$FIELD_PRECISION, f.RDB$SEGMENT_LENGTH, "
            "f.RDB$CHARACTER_SET_ID, rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, COALESCE(rf.RDB$NULL_FLAG, 0), "
            "COALESCE(f.RDB$NULL_FLAG, 0), rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE, "
            "IIF(rf.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', TRIM(rf.RDB$FIELD_SOURCE)) "
            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE COALESCE(rf.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, rf.RDB$FIELD_POSITION"));
        // The previous row's table; the rank restarts whenever it changes.
        QString table;
        int rank = 0;
        // A failed query here adds no lines at all, unlike the rows helper.
        while (q && q.value().next()) {
            const QString t = q.value().value(0).toString();
            // Example: CADASTRO with raw positions 0, 1 and 5 (two columns dropped in between)
            // gets ranks 1, 2 and 3, the same as a fresh table with those three columns.
            rank = t == table ? rank + 1 : 1;
            table = t;
            // The trimmed table name and the rank take the place of the raw position, which is
            // never selected; the loop below starts at 1 because field 0 is already in the line.
            QStringList fields{t, QString::number(rank)};
            for (int i = 1; i < q.value().record().count(); ++i)
                fields << q.value().value(i).toString().trimmed();
            lines << QStringLiteral("column ") + fields.join(QLatin1Char('|'));
        }
    }
    {
        // All generator names are read before any GEN_ID query runs on the same database.
        auto q = db.exec(QStringLiteral(
            "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        QStringList names;
        while (q && q.value().next())
            names << q.value().value(0).toString();
        for (const QString& g : names) {
            // By shape a generator is compared by name alone, since its value depends on how many
            // rows were ever inserted.
            if (detail == Detail::Shape) {
                lines << QStringLiteral("generator ") + g;
                continue;
            }
            // GEN_ID with an increment of 0 returns the current value without moving the
            // generator.
            lines << QStringLiteral("generator %1 = %2")
                         .arg(g, db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g))
                                     .value()
                                     .toString());
        }
    }
    // User domains only: system ones and the engine's RDB$ column domains are left out, the latter
    // already appearing in the column lines.
    rows(QStringLiteral("domain "),
         QStringLiteral(
             "SELECT RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$CHARACTER_LENGTH, RDB$FIELD_SCALE, RDB$COLLATION_ID, "
             "COALESCE(RDB$NULL_FLAG, 0), RDB$DEFAULT_SOURCE FROM RDB$FIELDS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"));
    // Triggers with their table, type, firing order, active flag and source text.
    rows(QStringLiteral("trigger "),
         QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                        "COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Subquery template whose %1 is the expression naming the index; the inner query orders the
    // fields by position so that LIST joins them in key order, for example "FIRMAID,EMAILID".
    const QString segments =
        QStringLiteral("(SELECT LIST(TRIM(s.RDB$FIELD_NAME)) FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                       "WHERE RDB$INDEX_NAME = %1 ORDER BY RDB$FIELD_POSITION) s)");
    // The exact mode keeps index and constraint names; the shape mode below replaces them with
    // what they cover.
    if (detail == Detail::Exact) {
        rows(QStringLiteral("index "),
             QStringLiteral("SELECT i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, COALESCE(i.RDB$UNIQUE_FLAG, 0), "
                            "COALESCE(i.RDB$INDEX_TYPE, 0), COALESCE(i.RDB$INDEX_INACTIVE, 0), i.RDB$FOREIGN_KEY, "
                            "i.RDB$EXPRESSION_SOURCE, %1 FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0")
                 .arg(segments.arg(QStringLiteral("i.RDB$INDEX_NAME"))));
        // NOT NULL constraints are left out because the null flags in the column lines already
        // carry them; the LEFT JOIN gives primary and unique keys empty referential fields.
        rows(QStringLiteral("constraint "),
             QStringLiteral(
                 "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_TYPE, rc.RDB$INDEX_NAME, "
                 "r.RDB$CONST_NAME_UQ, r.RDB$UPDATE_RULE, r.RDB$DELETE_RULE FROM RDB$RELATION_CONSTRAINTS rc "
                 "LEFT JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                 "WHERE rc.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"));
    } else {
        // The index name is dropped and a foreign key's index shows only as 'FK', so an index the
        // engine named matches the named one of a fresh database if table, flags, expression and
        // fields agree.
        rows(
            QStringLiteral("index "),
            QStringLiteral("SELECT i.RDB$RELATION_NAME, COALESCE(i.RDB$UNIQUE_FLAG, 0), COALESCE(i.RDB$INDEX_TYPE, 0), "
                           "COALESCE(i.RDB$INDEX_INACTIVE, 0), IIF(i.RDB$FOREIGN_KEY IS NULL, '', 'FK'), "
                           "i.RDB$EXPRESSION_SOURCE, %1 FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0")
                .arg(segments.arg(QStringLiteral("i.RDB$INDEX_NAME"))));
        // A constraint by shape is its table, type and key fields, plus, for a foreign key, the
        // referenced table, the fields of the referenced unique key and the two rules; the second
        // LEFT JOIN finds that unique key from RDB$CONST_NAME_UQ.
        rows(QStringLiteral("constraint "),
             QStringLiteral("SELECT rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_TYPE, %1, uq.RDB$RELATION_NAME, %2, "
                            "r.RDB$UPDATE_RULE, r.RDB$DELETE_RULE FROM RDB$RELATION_CONSTRAINTS rc "
                            "LEFT JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                            "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
                            "WHERE rc.RDB$CONSTRAINT_TYPE <> 'NOT NULL'")
                 .arg(segments.arg(QStringLiteral("rc.RDB$INDEX_NAME")),
                      segments.arg(QStringLiteral("uq.RDB$INDEX_NAME"))));
    }
    // Stored procedures and their source text.
    rows(QStringLiteral("procedure "), QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM "
                                                      "RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Stored functions and their source text.
    rows(
        QStringLiteral("function "),
        QStringLiteral(
            "SELECT RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Sorting makes the list independent of the engine's row order; duplicate lines stay, so equal
    // lists also have equal counts. With a case-sensitive sort, "ERROR" lines come before the
    // lowercase kinds.
    lines.sort();
    return lines;
}

// The lines only one side has, for a readable failure.
QString difference(const QStringList& expected, const QStringList& actual)
{
    // Lines of expected missing from actual get "- ", lines of actual missing from expected get "+
    // "; a changed fact thus shows as a pair.
    QStringList out;
    for (const QString& l : expected)
        if (!actual.contains(l))
            out << QStringLiteral("- ") + l.left(300);
    for (const QString& l : actual)
        if (!expected.contains(l))
            out << QStringLiteral("+ ") + l.left(300);
    // At most 40 lines of at most 300 characters each, so a failure message stays readable when
    // many facts differ.
    return out.mid(0, 40).join(QLatin1Char('\n'));
}

// A value as text; a DATE reads the same as the midnight TIMESTAMP it may have become.
QString asText(const QVariant& value)
{
    // Null is written as "<null>" so it cannot be confused with an empty string.
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // Binary values are compared as hex text.
        return QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QDate:
        // Example: DATE 2024-05-17 becomes "2024-05-17T00:00:00", the same text a TIMESTAMP
        // holding that midnight produces below.
        return QDateTime(value.toDate(), QTime(0, 0)).toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Every row of a table, the given columns as text, in the order of the first column.
QStringList rowsOf(Database& db, const QString& table, const QStringList& columns)
{
    // ORDER BY 1 lets the rows of the same table be listed in the same order before and after the
    // upgrade.
    auto q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns.join(QStringLiteral(", ")), table));
    // A failed query yields one ERROR line, which the caller checks for.
    if (!q)
        return {QStringLiteral("ERROR ") + q.error().text()};
    QStringList rows;
    while (q.value().next()) {
        QStringList fields;
        // The blanks that pad a CHAR value are not part of it: a column widened from CHAR to
        // VARCHAR keeps the text without them.
        static const QRegularExpression padding(QStringLiteral(" +$"));
        // Reads exactly as many values as columns were asked for.
        for (int i = 0; i < columns.size(); ++i)
            fields << asText(q.value().value(i)).remove(padding);
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// The tables of a database (not its views), each with its columns in order.
QMap<QString, QStringList> tableColumns(Database& db)
{
    // QMap keeps the tables sorted by name; each list holds the columns in field-position order.
    QMap<QString, QStringList> tables;
    auto q =
        db.exec(QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
                               "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                               "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL "
                               "ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    // If the query fails the map stays empty, which the caller's size check catches.
    while (q && q.value().next())
        tables[q.value().value(0).toString()] << q.value().value(1).toString();
    return tables;
}

// Current value of every user generator by name, read with an increment of 0 so none of them
// moves; names are gathered before any value is read.
QMap<QString, qint64> generatorValues(Database& db)
{
    QMap<QString, qint64> values;
    auto q = db.exec(
        QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    QStringList names;
    while (q && q.value().next())
        names << q.value().value(0).toString();
    for (const QString& g : names)
        values.insert(g,
                      db.scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).value().toLongLong());
    return values;
}

// A practice's database in the layout that preceded the upgrade, made through the embedded
// engine from its own creation script (fixtures/old-layout.sql).
std::unique_ptr<Database> createOldDatabase(const QString& folder, QString& error)
{
    // The database file is placed inside the given folder, so the folder must outlive the returned
    // connection.
    DatabaseSettings settings;
    settings.caminho = folder + QStringLiteral("/OLD.FDB");
    settings.usuario = QStringLiteral("SYSDBA");
    // The file is created first and then opened on its own; either failure puts the engine's text
    // into error and returns null.
    if (const Status st = Database::createDatabase(settings.location(), settings.usuario, settings.password); !st) {
        error = st.error().text();
        return nullptr;
    }
    // The connection is named QVX_OLD.
    auto db = std::make_unique<Database>(QStringLiteral("QVX_OLD"));
    if (const Status st = db->open(settings); !st) {
        error = st.error().text();
        return nullptr;
    }
    // The script is read from the test's Qt resources (the ":/" prefix), not from disk.
    QFile file(QStringLiteral(":/fixtures/old-layout.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("old-layout.sql missing");
        return nullptr;
    }
    // SqlScript::split cuts the script into statements, which run one by one in order; the first
    // refused one stops everything, and error names it (first 200 characters) with the engine's
    // text.
    for (const QString& sql : SqlScript::split(QString::fromUtf8(file.readAll()))) {
        if (const Status st = db->execDirect(sql); !st) {
            error = sql.left(200) + QStringLiteral(": ") + st.error().text();
            return nullptr;
        }
    }
    // Ownership of the open connection passes to the caller.
    return db;
}

} // namespace

// The cases share the fresh snapshots taken in initTestCase and the settings folder; every case
// opens its own TestDatabase, so no case sees another's changes.
class SchemaUpgradeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Clears QUELVO_LOG_RETENTION_MONTHS from the environment before any case runs, so the
        // cases do not depend on the shell that started them.
        qunsetenv("QUELVO_LOG_RETENTION_MONTHS");
        // iniPath writes its files into this folder, so every later case needs it.
        QVERIFY(m_home.isValid());
        TestDatabase fresh;
        QVERIFY2(fresh.isValid(), qPrintable(fresh.error()));
        auto db = fresh.connect();
        QVERIFY2(db, qPrintable(fresh.error()));
        // Taken once and reused by every case as the layout to reach.
        m_fresh = snapshot(*db);
        // A sanity bound: a query that silently returned nothing would leave far fewer facts.
        QVERIFY(m_fresh.size() > 500);
        // Because ERROR lines sort before every lowercase kind, checking the first line catches a
        // failed query anywhere in the snapshot.
        QVERIFY(!m_fresh.first().startsWith(QLatin1String("ERROR")));
        m_freshShape = snapshot(*db, Detail::Shape);
        // Each object gives one line in either mode, so equal sizes show the shape queries found
        // the same objects.
        QCOMPARE(m_freshShape.size(), m_fresh.size());
    }

    // Two run dates, mid-month and the first day of a month; on a fresh database neither may run
    // any step.
    void freshDatabaseHasNothingToDo_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("mid-month") << QDate(2024, 5, 17);
        QTest::newRow("first day of the month") << QDate(2024, 6, 1);
    }

    void freshDatabaseHasNothingToDo()
    {
        QFETCH(QDate, today);
        TestDatabase testDb;
        auto db = testDb.connect();
        QVERIFY(db);
        // A retention of 12 months is written to the settings file.
        InstallationSettings settings(iniPath(QStringLiteral("12")));
        SchemaUpgrade upgrade(*db, settings);
        const Status st = upgrade.run(today);
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
        // stepsRun lists the numbers of the steps that ran, in order; an empty list means none
        // ran.
        QCOMPARE(upgrade.stepsRun(), QList<int>());
        const QStringList after = snapshot(*db);
        // QVERIFY2 with the difference shows the mismatching facts, which a plain comparison of
        // two long lists would not.
        QVERIFY2(after == m_fresh, qPrintable(difference(m_fresh, after)));
    }

    // Older databases, made by taking objects away from a current one (or adding those of
    // older versions), and databases where an earlier start stopped halfway through a step.
    void olderDatabaseReachesCurrentLayout_data()
    {
        // setup runs on a fresh database, steps is the exact list of steps expected to run, and
        // check, when not empty, is a query whose trimmed result must equal expected.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");

        // Each row takes a current database back to an older state; the final snapshot must still
        // match the fresh one exactly.
        QTest::newRow("FATPROCVALOR.DATA missing") << QStringList{QStringLiteral("ALTER TABLE FATPROCVALOR DROP DATA")}
                                                   << QList<int>{30} << QString() << QString();
        QTest::newRow("EMAIL missing") << QStringList{QStringLiteral("DROP TABLE EMAIL"),
                                                      QStringLiteral("DROP GENERATOR SEQ_EMAIL")}
                                       << QList<int>{32} << QString() << QString();
        QTest::newRow("LOGS missing") << QStringList{QStringLiteral("DROP TABLE LOGS")} << QList<int>{2} << QString()
                                      << QString();
        // The rows inserted in setup let the check prove that existing e-mail contacts survive
        // step 31.
        QTest::newRow("CONDUTAS25 missing, e-mail contacts kept")
            << QStringList{QStringLiteral("DROP TABLE CONDUTAS25"),
                           QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (1, 'A')"),
                           QStringLiteral("INSERT INTO EMAIL (EMAILID, FIRMAID, EMAIL) VALUES (1, 1, 'a@b.c')")}
            << QList<int>{31} << QStringLiteral("SELECT EMAIL FROM EMAIL WHERE EMAILID = 1") << QStringLiteral("a@b.c");
        QTest::newRow("invoices missing") << QStringList{QStringLiteral("DROP TABLE FATPROC"),
                                                         QStringLiteral("DROP TABLE FATPROGRAMA"),
                                                         QStringLiteral("DROP TABLE FATFIRMA"),
                                                         QStringLiteral("DROP TABLE FATURA"),
                                                         QStringLiteral("DROP GENERATOR SEQ_FATURAID"),
                                                         QStringLiteral("DROP GENERATOR SEQ_FATPROCID")}
                                          << QList<int>{11, 13, 14, 15} << QString() << QString();
        QTest::newRow("profiles and GEN_FILESSYS_ID missing")
            << QStringList{QStringLiteral("DROP TABLE PERFIL_CONF"), QStringLiteral("DROP TABLE PERFIL"),
                           QStringLiteral("DROP GENERATOR GEN_PERFIL_ID"),
                           QStringLiteral("DROP TRIGGER GEN_FILESYS_BI"),
                           QStringLiteral("DROP GENERATOR GEN_FILESSYS_ID")}
            << QList<int>{10, 18} << QString() << QString();
        QTest::newRow("USUARIO of an older version")
            << QStringList{QStringLiteral("CREATE GENERATOR GEN_USUARIO_ID"),
                           QStringLiteral(
                               "CREATE TABLE USUARIO (USUARIOID INTEGER NOT NULL PRIMARY KEY, PERFILID INTEGER, "
                               "NOME DM_SMALLTEXT, LOGIN VARCHAR(10), SENHA VARCHAR(10))"),
                           QStringLiteral("ALTER TABLE FUNCAOANT DROP CONSTRAINT FK_FUNCAOANT_2"),
                           QStringLiteral("ALTER TABLE FUNCAOANT ADD CONSTRAINT FK_FUNCAOANT_2 FOREIGN KEY (FUNCAOID) "
                                          "REFERENCES FUNCAO (FUNCAOID)"),
                           QStringLiteral("INSERT INTO FIRMA (FIRMAID, FIRMA) VALUES (1, 'A')")}
            << QList<int>{18} << QString() << QString();
        // A foreign key with cascading rules must end as RESTRICT on delete after step 43.
        QTest::newRow("FK_FUNCAOANT_2 deleting the history with its function")
            << QStringList{QStringLiteral("ALTER TABLE FUNCAOANT DROP CONSTRAINT FK_FUNCAOANT_2"),
                           QStringLiteral("ALTER TABLE FUNCAOANT ADD CONSTRAINT FK_FUNCAOANT_2 FOREIGN KEY (FUNCAOID) "
                                          "REFERENCES FUNCAO (FUNCAOID) ON DELETE CASCADE ON UPDATE CASCADE")}
            << QList<int>{43}
            << QStringLiteral("SELECT RDB$DELETE_RULE FROM RDB$REF_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                              "'FK_FUNCAOANT_2'")
            << QStringLiteral("RESTRICT");
        QTest::newRow("RELATORIO view of an older version")
            << QStringList{QStringLiteral("CREATE VIEW RELATORIO (NOMEID, NOME) AS SELECT NOMEID, NOME FROM CADASTRO")}
            << QList<int>{7} << QString() << QString();
        QTest::newRow("RELATORIO23 missing")
            << QStringList{QStringLiteral("DROP VIEW RELATORIO23")} << QList<int>{8} << QString() << QString();
        QTest::newRow("USUARIOS and ALTERACAO of an older version")
            << QStringList{QStringLiteral("CREATE TABLE USUARIOS (ID INTEGER)"),
                           QStringLiteral("CREATE GENERATOR SEQ_USUARIOID"),
                           QStringLiteral("CREATE TABLE ALTERACAO (ID INTEGER)"),
                           QStringLiteral("CREATE GENERATOR SEQ_ALTERACAO_ID"),
                           QStringLiteral(
                               "CREATE TRIGGER ALTERACAO_BI FOR ALTERACAO ACTIVE BEFORE INSERT POSITION 0 AS "
                               "BEGIN NEW.ID = GEN_ID(SEQ_ALTERACAO_ID, 1); END")}
            << QList<int>{9, 17} << QString() << QString();
        QTest::newRow("ESPIROMETRIA23 with its old columns")
            << QStringList{QStringLiteral(
                   "ALTER TABLE ESPIROMETRIA23 ADD APARELHO VARCHAR(2), ADD DIAGNOSTICO VARCHAR(60), "
                   "ADD DATA DATE")}
            << QList<int>{30} << QString() << QString();
        QTest::newRow("MOTIVO missing, short PRONTUARIO")
            << QStringList{QStringLiteral("DROP TABLE MOTIVO"), QStringLiteral("ALTER TABLE CADASTRO DROP PRONTUARIO"),
                           QStringLiteral("ALTER TABLE CADASTRO ADD PRONTUARIO VARCHAR(8)"),
                           QStringLiteral("ALTER TABLE CADASTRO ALTER PRONTUARIO POSITION 3"),
                           QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME, PRONTUARIO) VALUES (1, 'ANA', '12345')")}
            << QList<int>{6} << QStringLiteral("SELECT PRONTUARIO FROM CADASTRO WHERE NOMEID = 1")
            << QStringLiteral("12345");
        QTest::newRow("CONDUTAS24 missing, short QVX20SCR.TEXTO")
            << QStringList{QStringLiteral("DROP TABLE CONDUTAS24"), QStringLiteral("ALTER TABLE QVX20SCR DROP TEXTO"),
                           QStringLiteral("ALTER TABLE QVX20SCR ADD TEXTO VARCHAR(40)"),
                           QStringLiteral("ALTER TABLE QVX20SCR ALTER TEXTO POSITION 2"),
                           QStringLiteral("UPDATE OR INSERT INTO QVX20SCR (SCREENID, TEXTO) VALUES (185, 'TEXTO "
                                          "GUARDADO') MATCHING (SCREENID)")}
            << QList<int>{24} << QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 185")
            << QStringLiteral("TEXTO GUARDADO");
        QTest::newRow("narrow password columns")
            << QStringList{QStringLiteral("ALTER TABLE COORDENADOR DROP SENHA"),
                           QStringLiteral("ALTER TABLE COORDENADOR ADD SENHA VARCHAR(10)"),
                           QStringLiteral("ALTER TABLE COORDENADOR ALTER SENHA POSITION 13"),
                           QStringLiteral("ALTER TABLE COORDENADOR DROP SENHASMTP"),
                           QStringLiteral("ALTER TABLE COORDENADOR ADD SENHASMTP VARCHAR(25)"),
                           QStringLiteral("ALTER TABLE QVX20SCR DROP TEXTO"),
                           QStringLiteral("ALTER TABLE QVX20SCR ADD TEXTO VARCHAR(60)"),
                           QStringLiteral("ALTER TABLE QVX20SCR ALTER TEXTO POSITION 2"),
                           QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, SENHA) VALUES (1, 'A1B2C3')")}
            << QList<int>{36} << QStringLiteral("SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = 1")
            << QStringLiteral("A1B2C3");
        // The check reads the character length of AUDIO.AVALIACAO, which must be 10 after step 44
        // although setup made it CHAR(1).
        QTest::newRow("audiometer of an audiometry in one character")
            << QStringList{QStringLiteral("ALTER TABLE AUDIO DROP AVALIACAO"),
                           QStringLiteral("ALTER TABLE AUDIO ADD AVALIACAO CHAR(1)"),
                           QStringLiteral("ALTER TABLE AUDIO ALTER AVALIACAO POSITION 32")}
            << QList<int>{44}
            << QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                              "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'AUDIO' AND "
                              "R.RDB$FIELD_NAME = 'AVALIACAO'")
            << QStringLiteral("10");
        // The tables, generators and triggers are dropped after what depends on them; the check
        // reads the recreated SEQ_EXAME_EXAMEID without moving it.
        QTest::newRow("access control and generated keys missing")
            << QStringList{QStringLiteral("DROP TABLE UCTABUSERSLOGGED"),
                           QStringLiteral("DROP TABLE UCTABRIGHTS"),
                           QStringLiteral("DROP TABLE UCTABUSERS"),
                           QStringLiteral("DROP GENERATOR SEQ_UCTABUSERS_UCIDUSER"),
                           QStringLiteral("DROP GENERATOR SEQ_UCTABUSERSLOGGED_UCIDLOGON"),
                           QStringLiteral("DROP TRIGGER TRIG_EXAME_BI"),
                           QStringLiteral("DROP GENERATOR SEQ_EXAME_EXAMEID"),
                           QStringLiteral("DROP TRIGGER TRIG_AGENDA_BI"),
                           QStringLiteral("DROP GENERATOR SEQ_AGENDA_AGENDAID")}
            << QList<int>{37, 38} << QStringLiteral("SELECT GEN_ID(SEQ_EXAME_EXAMEID, 0) FROM RDB$DATABASE")
            << QStringLiteral("126");
        // The row is inserted after the phonetic trigger was dropped, so its FONEMA_NOME is not
        // filled at insert time; the check expects JOSE SILVA in it after steps 39 and 40.
        QTest::newRow("disease text, phonetic code and procedures missing")
            << QStringList{QStringLiteral("ALTER TABLE CID10 DROP TEXTOCOMPLETO"),
                           QStringLiteral("DROP TRIGGER TRIG_CADASTRO_FONEMA"),
                           QStringLiteral("DROP FUNCTION FCODIFONPT_BR"),
                           QStringLiteral("DROP PROCEDURE PROC_DEL_CADASTRO"),
                           QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, 'JOSÉ DA SILVA')")}
            << QList<int>{39, 40} << QStringLiteral("SELECT FONEMA_NOME FROM CADASTRO WHERE NOMEID = 1")
            << QStringLiteral("JOSE SILVA");
        // DUAL is recreated and must hold exactly one row.
        QTest::newRow("other objects missing")
            << QStringList{QStringLiteral("DROP INDEX IDX_CADASTRO_NOME"),
                           QStringLiteral("ALTER TABLE EMO DROP CONSTRAINT FK_EMO_1"),
                           QStringLiteral("DROP TRIGGER TRIG_FIRMA_BI"), QStringLiteral("DROP TABLE DUAL"),
                           QStringLiteral("ALTER TABLE FUNCAO2 DROP REQUISITOS4")}
            << QList<int>{41} << QStringLiteral("SELECT COUNT(*) FROM DUAL") << QStringLiteral("1");
        // The drops run in list order through execDirect, so an object must come after anything
        // that depends on it, or setup fails; the view goes first.
        QStringList beforeEveryStep{QStringLiteral("DROP VIEW RELATORIO23")};
        for (const char* table :
             {"LOGS",       "AUDITORIA",       "MP_EXAMEFUNC", "MP_FUNCAO",       "MOTIVO",         "PERFIL_CONF",
              "PERFIL",     "FATPROC",         "FATPROGRAMA",  "FATFIRMA",        "FATURA",         "FATPROCVALOR",
              "FATTEXTO",   "AUDIOREFPESSOAL", "MENSAGEM",     "ACUIDADE",        "ESPIROMETRIA23", "AUDIO24",
              "CONDUTAS24", "MP_EXAMEDEM",     "FCOORDENADOR", "ESPIROMETRIAREF", "EXISTENTE2",     "MP_EXAMEPER",
              "CONDUTAS25", "EMAIL",           "QUESTPRE",     "FATRECIBO"})
            beforeEveryStep << QStringLiteral("DROP TABLE %1").arg(QLatin1String(table));
        for (const char* generator :
             {"SEQ_MP_FUNCAO", "SEQ_MOTIVO_ID", "GEN_PERFIL_ID", "SEQ_FATPROCVALORID", "SEQ_EMAIL"})
            beforeEveryStep << QStringLiteral("DROP GENERATOR %1").arg(QLatin1String(generator));
        // Dropping every table and generator listed above must make exactly these steps run, in
        // this order.
        QTest::newRow("every marker table missing")
            << beforeEveryStep << QList<int>{2,  3,  4,  5,  6,  8,  10, 11, 12, 13, 14, 15, 16, 18, 19,
                                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35}
            << QString() << QString();
        // Stops of an earlier start.
        QTest::newRow("stopped after the generator was created")
            << QStringList{QStringLiteral("DROP TABLE FATPROCVALOR"),
                           QStringLiteral("SET GENERATOR SEQ_FATPROCVALORID TO 0")}
            << QList<int>{12} << QString() << QString();
        // The table itself exists while its key, trigger and index are missing; step 41 must add
        // them.
        QTest::newRow("stopped after the marker table was created")
            << QStringList{QStringLiteral("ALTER TABLE FATTEXTO DROP CONSTRAINT PK_FATTEXTO"),
                           QStringLiteral("DROP TRIGGER TRIG_FATTEXTO_BI"),
                           QStringLiteral("DROP INDEX IDX_FATTEXTO_COORDENADORID")}
            << QList<int>{41} << QString() << QString();
        // The data sits in TEMP_PRONTUARIO and the old PRONTUARIO is already dropped; step 6 must
        // finish the retype, leaving 777 in PRONTUARIO.
        QTest::newRow("stopped halfway through a retype")
            << QStringList{QStringLiteral("DROP TABLE MOTIVO"),
                           QStringLiteral("ALTER TABLE CADASTRO ADD TEMP_PRONTUARIO VARCHAR(20)"),
                           QStringLiteral(
                               "INSERT INTO CADASTRO (NOMEID, NOME, TEMP_PRONTUARIO) VALUES (1, 'ANA', '777')"),
                           QStringLiteral("ALTER TABLE CADASTRO DROP PRONTUARIO")}
            << QList<int>{6} << QStringLiteral("SELECT PRONTUARIO FROM CADASTRO WHERE NOMEID = 1")
            << QStringLiteral("777");
    }

    // Shared by every row of olderDatabaseReachesCurrentLayout_data.
    void olderDatabaseReachesCurrentLayout()
    {
        QFETCH(QStringList, setup);
        QFETCH(QList<int>, steps);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        TestDatabase testDb;
        auto db = testDb.connect();
        QVERIFY(db);
        // Any refused setup statement fails the case with the statement and the engine's text.
        for (const QString& sql : setup) {
            const Status st = db->execDirect(sql);
            QVERIFY2(st, qPrintable(sql + QStringLiteral(": ") + (st ? QString() : st.error().text())));
        }
        InstallationSettings settings(iniPath(QStringLiteral("12")));
        SchemaUpgrade upgrade(*db, settings);
        // The run date is fixed so that date-dependent work gives the same result on every
        // machine.
        const Status st = upgrade.run(QDate(2024, 5, 1));
        QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
        QCOMPARE(upgrade.stepsRun(), steps);
        if (!check.isEmpty())
            QCOMPARE(db->scalar(check).value().toString().trimmed(), expected);
        const QStringList after = snapshot(*db);
        // An exact comparison, so generator values must also equal those of the fresh database.
        QVERIFY2(after == m_fresh, qPrintable(difference(m_fresh, after)));

        // A second start finds nothing to do.
        SchemaUpgrade again(*db, settings);
        // A new SchemaUpgrade on the next day with the same settings file.
        QVERIFY(again.run(QDate(2024, 5, 2)));
        QCOMPARE(again.stepsRun(), QList<int>());
        QCOMPARE(snapshot(*db), after);
    }

    // A database in the layout before the upgrade: base tables only, keys named by the engine,
    // none of the upgrade's domains, an old e-mail table, rows in every table. Two starts bring
    // it to the current layout with every row as it was; a third start changes nothing.
    void olderLayoutReachesCurrentLayout()
    {
        // Declared before db, so the folder holding the database file is removed only after the
        // connection is gone.
        QTemporaryDir folder;
        QString error;
        auto db = createOldDatabase(folder.path(), error);
        QVERIFY2(db, qPrintable(error));

        // The old column lists decide what is compared afterwards, so columns the upgrade adds are
        // not read.
        const QMap<QString, QStringList> oldTables = tableColumns(*db);
        // A sanity bound on the number of tables the creation script made.
        QVERIFY(oldTables.size() > 60);
        // Takes the list by value and returns the trimmed copy; FONEMA_NOME is left out of
        // CADASTRO because its content may change.
        auto columnsKept = [](const QString& table, QStringList columns) {
            if (table == QLatin1String("CADASTRO"))
                columns.removeAll(QStringLiteral("FONEMA_NOME")); // the phonetic code is computed anew
            return columns;
        };
        QMap<QString, QStringList> rowsBefore;
        // Every other table must have rows, so an empty table cannot make the later comparison
        // pass on nothing.
        for (auto it = oldTables.cbegin(); it != oldTables.cend(); ++it) {
            if (it.key() == QLatin1String("USUARIOS") || it.key() == QLatin1String("ALTERACAO"))
                continue; // tables of older versions that the upgrade removes
            const QStringList rows = rowsOf(*db, it.key(), columnsKept(it.key(), it.value()));
            QVERIFY2(!rows.isEmpty() && !rows.first().startsWith(QLatin1String("ERROR")), qPrintable(it.key()));
            rowsBefore.insert(it.key(), rows);
        }
        // Read before the upgrade so that no generator can be shown to have moved back.
        const QMap<QString, qint64> generatorsBefore = generatorValues(*db);

        InstallationSettings settings(iniPath(QStringLiteral("12")));
        // Each day gets a new SchemaUpgrade on the same database and settings; the steps that ran
        // are not checked here.
        for (const QDate& day : {QDate(2024, 5, 17), QDate(2024, 5, 18)}) {
            SchemaUpgrade upgrade(*db, settings);
            const Status st = upgrade.run(day);
            QVERIFY2(st, st ? "" : qPrintable(st.error().text()));
        }

        // Compared by shape because the old database's keys and indices carry engine-given names
        // and its generators other values.
        const QStringList shape = snapshot(*db, Detail::Shape);
        QVERIFY2(shape == m_freshShape, qPrintable(difference(m_freshShape, shape)));

        for (auto it = rowsBefore.cbegin(); it != rowsBefore.cend(); ++it) {
            // The old column list is used again, so each table is compared on the columns it had
            // before.
            const QStringList rows = rowsOf(*db, it.key(), columnsKept(it.key(), oldTables.value(it.key())));
            QVERIFY2(rows == it.value(), qPrintable(it.key() + QLatin1Char('\n') + difference(it.value(), rows)));
        }
        // Text as it was typed, also in the columns that were retyped or widened.
        const QList<std::pair<const char*, QString>> texts{
            {"SELECT NOME FROM CADASTRO WHERE NOMEID = 1", QStringLiteral("JOSÉ DA SILVA")},
            {"SELECT PRONTUARIO FROM CADASTRO WHERE NOMEID = 2", QStringLiteral("A-77")},
            {"SELECT FIRMA FROM FIRMA WHERE FIRMAID = 1", QStringLiteral("AÇÃO METALÚRGICA LTDA")},
            {"SELECT TEXTO FROM QVX20SCR WHERE SCREENID = 185", QStringLiteral("AÇÃO")},
            {"SELECT FILE_NAME FROM FILES_SYS WHERE HANDLE = 25", QStringLiteral("Logotipo São João.bmp")},
            {"SELECT SENHA FROM COORDENADOR WHERE COORDENADORID = 1", QStringLiteral("1A2B3C")},
            {"SELECT AVALIACAO FROM AUDIO WHERE AUDIOID = 1", QStringLiteral("1")},
            {"SELECT CONTATO FROM EMAIL WHERE EMAILID = 12", QStringLiteral("CONCEIÇÃO")},
            {"SELECT EVENTO FROM EVENTO WHERE EVENTOID = 7000", QStringLiteral("SIPAT – SEMANA DE PREVENÇÃO")}};
        // Compared without trimming, so any blank added by a widened or retyped column would fail.
        for (const auto& [sql, text] : texts)
            QCOMPARE(db->scalar(QLatin1String(sql)).value().toString(), text);

        // No generator moved back; those the upgrade made start at the highest key of their table.
        const QMap<QString, qint64> generators = generatorValues(*db);
        // Generators the upgrade removed are skipped; the rest may only stay or move forward.
        for (auto it = generatorsBefore.cbegin(); it != generatorsBefore.cend(); ++it)
            if (generators.contains(it.key()))
                QVERIFY2(generators.value(it.key()) >= it.value(), qPrintable(it.key()));
        // This generator existed before the upgrade and must keep its value of 500.
        QCOMPARE(generators.value(QStringLiteral("SEQ_CADASTRO_NOMEID")), 500);
        const QList<std::pair<const char*, qint64>> started{{"SEQ_EMAIL", 12},
                                                            {"SEQ_EXAME_EXAMEID", 140},
                                                            {"SEQ_AGENDA_AGENDAID", 9},
                                                            {"SEQ_REMEDIOS_MEDID", 4},
                                                            {"SEQ_AUDIOMETRO_AUDIOMETROID", 3},
                                                            {"SEQ_QVX20SCR_SCREENID", 185},
                                                            {"SEQ_EVENTO_ID", 7000},
                                                            {"SEQ_REALIZADOR_ID", 7001},
                                                            {"SEQ_PUBLICO_ID", 7002},
                                                            {"GEN_FILESSYS_ID", 25},
                                                            {"SEQ_CID_ID", 15000},
                                                            {"SEQ_EMISSORID", 1000}};
        // Each generator is read with an increment of 0, and the message shows the value actually
        // found.
        for (const auto& [generator, value] : started)
            QVERIFY2(generators.value(QLatin1String(generator)) == value,
                     qPrintable(QStringLiteral("%1 = %2")
                                    .arg(QLatin1String(generator))
                                    .arg(generators.value(QLatin1String(generator)))));

        // The kept e-mail table takes new contacts through its generator and trigger.
        QVERIFY(db->exec(QStringLiteral("INSERT INTO EMAIL (EMAILID, FIRMAID, CONTATO) VALUES (-1, 1, 'NOVO')")));
        // The expected "13S" means the trigger replaced -1 with the next value of SEQ_EMAIL (12 +
        // 1 = 13) and ENVIAR was filled with 'S'.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT EMAILID || ENVIAR FROM EMAIL WHERE CONTATO = 'NOVO'")).value().toString(),
            QStringLiteral("13S"));

        // Taken after the insert above, so the third run is compared with the database exactly as
        // it is now.
        const QStringList before = snapshot(*db);
        SchemaUpgrade third(*db, settings);
        QVERIFY(third.run(QDate(2024, 5, 19)));
        QCOMPARE(third.stepsRun(), QList<int>());
        QCOMPARE(snapshot(*db), before);
    }

    // The change log is never dropped: rows older than the retention go, at any start.
    void changeLogRetention_data()
    {
        // All four rows are written and the run date is 2024-06-01. With 12 months only 2023-05-31
        // goes; with 1 month 2023-07-01 and 2023-05-31 go; 0 or a value that is not a number keeps
        // all four.
        QTest::addColumn<QString>("retention");
        QTest::addColumn<QStringList>("kept");
        const QStringList all{QStringLiteral("2024-06-01"), QStringLiteral("2024-05-31"), QStringLiteral("2023-07-01"),
                              QStringLiteral("2023-05-31")};
        QTest::newRow("12 months, first day of the month") << QStringLiteral("12") << all.mid(0, 3);
        QTest::newRow("1 month") << QStringLiteral("1") << all.mid(0, 2);
        QTest::newRow("0 keeps everything") << QStringLiteral("0") << all;
        QTest::newRow("not a number keeps everything") << QStringLiteral("doze") << all;
    }

    void changeLogRetention()
    {
        QFETCH(QString, retention);
        QFETCH(QStringList, kept);
        TestDatabase testDb;
        auto db = testDb.connect();
        QVERIFY(db);
        // Each date is bound as a QDate parameter so LOGS.DATA holds a true date.
        for (const char* date : {"2024-06-01", "2024-05-31", "2023-07-01", "2023-05-31"})
            QVERIFY(db->exec(QStringLiteral("INSERT INTO LOGS (DATA, TABELA) VALUES (?, 'CADASTRO')"),
                             {QDate::fromString(QLatin1String(date), Qt::ISODate)}));
        // iniPath writes the retention text as given, including "doze", into its own file.
        InstallationSettings settings(iniPath(retention));
        SchemaUpgrade upgrade(*db, settings);
        QVERIFY(upgrade.run(QDate(2024, 6, 1)));
        // Step 1 must appear only when the retention removes rows; keeping all four runs no step.
        QCOMPARE(upgrade.stepsRun(), kept.size() == 4 ? QList<int>() : QList<int>{1});
        // Read newest first, the order of the kept list.
        auto q = db->exec(QStringLiteral("SELECT DATA FROM LOGS ORDER BY DATA DESC"));
        QVERIFY(q);
        QStringList left;
        while (q.value().next())
            left << q.value().value(0).toDate().toString(Qt::ISODate);
        QCOMPARE(left, kept);
    }

    // A statement the database refuses stops the upgrade at its step, named with the object it
    // was changing; later steps do not run.
    void refusedStatementStops_data()
    {
        // setup makes a later step fail, steps is the list expected to have run including the
        // failing one, message is the whole expected message, and refused is text the engine's
        // detail must contain.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("refused");
        // The view depends on ESPIROMETRIA23.DATA, so the engine refuses the step 30 change to
        // that column; QUESTPRE is dropped so that its absence after the run shows no later step
        // recreated it.
        QTest::newRow("column in use by a view")
            << QStringList{QStringLiteral("ALTER TABLE ESPIROMETRIA23 ADD DATA DATE"),
                           QStringLiteral(
                               "CREATE VIEW V_ESPIRO (EMOID, DATA) AS SELECT EMOID, DATA FROM ESPIROMETRIA23"),
                           QStringLiteral("DROP TABLE QUESTPRE")}
            << QList<int>{30}
            << QStringLiteral("A atualização do banco de dados parou no passo 30 (colunas), em ESPIROMETRIA23.DATA.")
            << QStringLiteral("DATA");
        // The view holds CADASTRO.PRONTUARIO, so the step 6 retype of that column is refused.
        QTest::newRow("retyped column in use by a view")
            << QStringList{QStringLiteral("DROP TABLE MOTIVO"), QStringLiteral("ALTER TABLE CADASTRO DROP PRONTUARIO"),
                           QStringLiteral("ALTER TABLE CADASTRO ADD PRONTUARIO VARCHAR(8)"),
                           QStringLiteral("CREATE VIEW V_PRONTUARIO (NOMEID, PRONTUARIO) AS "
                                          "SELECT NOMEID, PRONTUARIO FROM CADASTRO"),
                           QStringLiteral("DROP TABLE QUESTPRE")}
            << QList<int>{6}
            << QStringLiteral("A atualização do banco de dados parou no passo 6 (MOTIVO), em CADASTRO.PRONTUARIO.")
            << QStringLiteral("PRONTUARIO");
    }

    void refusedStatementStops()
    {
        QFETCH(QStringList, setup);
        QFETCH(QList<int>, steps);
        QFETCH(QString, message);
        QFETCH(QString, refused);
        TestDatabase testDb;
        auto db = testDb.connect();
        QVERIFY(db);
        // The statement is the only message if setup fails.
        for (const QString& sql : setup)
            QVERIFY2(db->execDirect(sql), qPrintable(sql));
        InstallationSettings settings(iniPath(QStringLiteral("12")));
        SchemaUpgrade upgrade(*db, settings);
        const Status st = upgrade.run(QDate(2024, 5, 17));
        // The run must report failure.
        QVERIFY(!st);
        // Checked before the full comparison so a differing message still shows whether the step
        // number is right.
        QVERIFY2(st.error().message.contains(QStringLiteral("passo %1").arg(steps.last())),
                 qPrintable(st.error().message));
        QCOMPARE(st.error().message, message);
        // The database's own text comes with it, naming what it refused.
        QVERIFY2(st.error().detail.contains(refused), qPrintable(st.error().text()));
        // The failing step is the last entry of stepsRun.
        QCOMPARE(upgrade.stepsRun(), steps);
        // A later step would have recreated QUESTPRE; its absence shows the run stopped.
        QVERIFY(!db->hasRelation(QStringLiteral("QUESTPRE")));
    }

private:
    // One settings file per retention value inside m_home: "12" gives Instalacao-12.ini with the
    // value written under AUDITORIA/MESES_RETENCAO. Calling again with the same value writes the
    // same file again.
    QString iniPath(const QString& retention)
    {
        const QString path = m_home.filePath(QStringLiteral("Instalacao-%1.ini").arg(retention));
        InstallationSettings(path).setValue(QStringLiteral("AUDITORIA/MESES_RETENCAO"), retention);
        return path;
    }

    // Holds the settings files of every case until the test object is destroyed.
    QTemporaryDir m_home;
    // Exact snapshot of a fresh database, taken once in initTestCase.
    QStringList m_fresh;
    // Shape snapshot of the same fresh database, for layouts whose names and generator values
    // differ.
    QStringList m_freshShape;
};

// Creates the test's main function without a GUI application; the .moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(SchemaUpgradeTest)
#include "SchemaUpgradeTest.moc"
