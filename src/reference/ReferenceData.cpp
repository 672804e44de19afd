/*
 * Fills the database's reference tables from tab-separated resources built into the program, all
 * inside one transaction. ReferenceData::fill opens the transaction and calls fillTables.
 * fillTables walks the fixed target list, skips every table that already has a row, and inserts
 * the resource's rows into the others in batches of prepared EXECUTE BLOCK statements. After the
 * tables are filled, the medications' key generator is advanced past the keys those rows carry,
 * and the screen table seeder runs on the same connection. Any failure rolls the whole fill back.
 */
#include "reference/ReferenceData.h"

#include "data/Database.h"
#include "data/Keys.h"
#include "reference/ScreenTableSeeder.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace quelvo {

namespace {

// Chooses how valueOf converts a field. Text binds the string, and Integer binds its toInt value.
enum class Kind { Text, Integer };

struct Column
{
    QString name;
    QString type; // SQL type of the block parameter that carries it
    int field;    // position in the resource's lines
    Kind kind;
    int bytes; // room the value takes in the statement's message (UTF-8: four bytes a character)
};

// One reference table: where its rows come from and the columns written. Keys that the
// database draws from a generator (CID10, CENAE, EMISSOR) are left out, so the key trigger gives them.
struct Target
{
    QString resource;
    QString table;
    QList<Column> columns;
};

// A text column whose message room is length*4+4 bytes, so VARCHAR(30) counts as 124.
Column text(const QString& name, int length, int field)
{
    return {name, QStringLiteral("VARCHAR(%1)").arg(length), field, Kind::Text, length * 4 + 4};
}

// Integer columns count a fixed 8 bytes of message room.
Column integer(const QString& name, int field)
{
    return {name, QStringLiteral("INTEGER"), field, Kind::Integer, 8};
}

// The list is built once, on first call. Its order is the order fillTables fills the tables in.
// Each column's field picks a position in the resource line: EMISSOR writes only the first field,
// while ESTADOS skips the first and writes the second and third.
const QList<Target>& targets()
{
    static const QList<Target> list = {
        {ReferenceData::kStates,
         QStringLiteral("ESTADOS"),
         {text(QStringLiteral("SIGLA"), 2, 1), text(QStringLiteral("NOME"), 30, 2)}},
        {ReferenceData::kIssuers, QStringLiteral("EMISSOR"), {text(QStringLiteral("EMISSOR"), 30, 0)}},
        {ReferenceData::kOccupations,
         QStringLiteral("QVXCBO"),
         {integer(QStringLiteral("CBOID"), 0), text(QStringLiteral("CBO"), 10, 1),
          text(QStringLiteral("TITULO"), 150, 2)}},
        {ReferenceData::kDiseases,
         QStringLiteral("CID10"),
         {text(QStringLiteral("CID"), 5, 0), text(QStringLiteral("TEXTO"), 63, 1),
          text(QStringLiteral("TEXTOCOMPLETO"), 300, 2)}},
        {ReferenceData::kActivities,
         QStringLiteral("CENAE"),
         {text(QStringLiteral("CENAE"), 10, 0), text(QStringLiteral("ATIVIDADE"), 250, 1)}},
        {ReferenceData::kMedications,
         QStringLiteral("REMEDIOS"),
         {integer(QStringLiteral("MEDID"), 0), text(QStringLiteral("NOME"), 40, 1), text(QStringLiteral("DOSE"), 10, 2),
          text(QStringLiteral("APRESENTACAO"), 12, 3), text(QStringLiteral("QUANTIDADE"), 10, 4),
          text(QStringLiteral("MODO"), 50, 5), text(QStringLiteral("OBS"), 50, 6),
          integer(QStringLiteral("BOTAO"), 7)}},
        {ReferenceData::kScreenRows,
         QStringLiteral("QVX20SCR"),
         {integer(QStringLiteral("SCREENID"), 0), text(QStringLiteral("TEXTO"), 128, 1),
          text(QStringLiteral("SCRPOSV"), 4, 2), text(QStringLiteral("SCRPOSH"), 4, 3),
          text(QStringLiteral("PRTPOSV"), 4, 4), text(QStringLiteral("PRTPOSH"), 4, 5)}},
    };
    return list;
}

// Rows per statement: as many as fit in the statement's input message (Firebird allows 64 KB).
int rowsPerBatch(const Target& t)
{
    // The row's bytes divide a 48 KB budget. CID10 takes 24+256+1204 = 1484 bytes, which gives 33
    // rows. ESTADOS takes 136 bytes, which would give 361 rows, so it is capped at 64.
    int bytes = 0;
    for (const Column& c : t.columns)
        bytes += c.bytes;
    return std::clamp(48 * 1024 / bytes, 1, 64);
}

// One statement that inserts `rows` rows: an EXECUTE BLOCK whose parameters carry the values.
QString batchSql(const Target& t, int rows)
{
    QStringList params;
    QStringList inserts;
    QStringList names;
    for (const Column& c : t.columns)
        names << c.name;
    // Parameters are named P<row>_<column> and declared in row-major order, the same order
    // insertAll binds them by position. For ESTADOS with 2 rows, the block declares P0_0, P0_1,
    // P1_0 and P1_1 and runs two INSERTs.
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (qsizetype i = 0; i < t.columns.size(); ++i) {
            const QString p = QStringLiteral("P%1_%2").arg(r).arg(i);
            params << QStringLiteral("%1 %2 = ?").arg(p, t.columns.at(i).type);
            values << QLatin1Char(':') + p;
        }
        inserts << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                       .arg(t.table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END")
        .arg(params.join(QStringLiteral(", ")), inserts.join(QLatin1Char(' ')));
}

// A field past the end of the line counts as empty, and an empty field binds a typed null. An
// Integer field that is not a number becomes 0.
QVariant valueOf(const QStringList& row, const Column& c)
{
    const QString field = c.field < row.size() ? row.at(c.field) : QString();
    if (c.kind == Kind::Integer)
        return field.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(field.toInt());
    return field.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(field);
}

Result<bool> isEmpty(const Database& db, const QString& table)
{
    // Table names come from the list above, never from outside.
    auto v = db.scalar(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(table));
    if (!v)
        return v.error();
    // This relies on the scalar being null when the SELECT returns no row, so true means the table
    // has no rows.
    return v.value().isNull();
}

// Inserts the rows in batches through prepared statements, binding every value.
Status insertAll(Database& db, const Target& target)
{
    auto rows = ReferenceData::table(target.resource);
    if (!rows)
        return rows.error();
    const QList<QStringList>& all = rows.value();
    const int batch = rowsPerBatch(target);
    QSqlQuery full(db.connection());
    full.setForwardOnly(true);
    bool fullPrepared = false;
    // Every batch except the last has the full size, so one prepared statement serves them all,
    // and only a shorter last batch gets its own query. With 100 rows in batches of 33, the full
    // statement runs three times and a one-row statement runs once.
    for (qsizetype first = 0; first < all.size(); first += batch) {
        const int n = int(std::min<qsizetype>(batch, all.size() - first));
        QSqlQuery partial(db.connection());
        QSqlQuery& q = n == batch ? full : partial;
        const bool prepared = n == batch ? fullPrepared : false;
        if (!prepared) {
            q.setForwardOnly(true);
            if (!q.prepare(batchSql(target, n)))
                return makeError(QStringLiteral("Erro ao gravar a tabela %1.").arg(target.table),
                                 Database::describeError(q.lastError()).text());
            if (n == batch)
                fullPrepared = true;
        }
        // Values are bound row after row, column after column, matching the order of the declared
        // parameters.
        int index = 0;
        for (qsizetype r = first; r < first + n; ++r)
            for (const Column& c : target.columns)
                q.bindValue(index++, valueOf(all.at(r), c));
        if (!q.exec())
            return makeError(QStringLiteral("Erro ao gravar a tabela %1.").arg(target.table),
                             Database::describeError(q.lastError()).text());
    }
    return {};
}

Status moveGeneratorTo(const Database& db, const QString& generator, const QString& table, const QString& key)
{
    // An empty table gives a null MAX, which counts as 0, so the generator is left where it is.
    auto max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
    if (!max)
        return max.error();
    auto current = Keys::generatorValue(db, generator, false);
    if (!current)
        return current.error();
    // GEN_ID adds the step, so the generator ends at the largest key. With MAX 250 and the
    // generator at 10, it is advanced by 240 to 250.
    const qlonglong step = max.value().toLongLong() - current.value();
    if (step <= 0)
        return {};
    auto moved = db.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(step));
    if (!moved)
        return moved.error();
    return {};
}

Status fillTables(Database& db)
{
    // A table with any row is left untouched, so running the fill again only completes tables that
    // are still empty. The generator step and the seeder still run every time.
    for (const Target& t : targets()) {
        auto empty = isEmpty(db, t.table);
        if (!empty)
            return empty.error();
        if (!empty.value())
            continue;
        const Status st = insertAll(db, t);
        if (!st)
            return st;
    }
    // The medications carry their keys; the generator must start after them.
    const Status st =
        moveGeneratorTo(db, QStringLiteral("SEQ_REMEDIOS_MEDID"), QStringLiteral("REMEDIOS"), QStringLiteral("MEDID"));
    if (!st)
        return st;
    // The seeder runs inside the same transaction, so its failure also undoes the rows inserted
    // above.
    return ScreenTableSeeder::run(db);
}

} // namespace

// Reads the resource :/reference/<name>.tsv. Empty lines and lines starting with '#' are skipped,
// and every other line becomes its tab-separated fields, in file order. A missing resource is an
// error that names the table.
Result<QList<QStringList>> ReferenceData::table(const QString& name)
{
    QFile file(QStringLiteral(":/reference/%1.tsv").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("A tabela de referência %1 não foi encontrada.").arg(name));
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields;
        for (const QStringView f : line.split(QLatin1Char('\t')))
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

Status ReferenceData::fill(Database& db)
{
    Status st = db.beginTransaction();
    if (!st)
        return st;
    st = fillTables(db);
    if (!st) {
        // Every table inserted so far is undone. The returned error gives the general message and
        // keeps the cause's text as its detail.
        db.rollback();
        return makeError(QStringLiteral("Não foi possível preencher as tabelas de referência do banco de dados."),
                         st.error().text());
    }
    // The commit's own status is the result, so a failed commit is still reported.
    return db.commit();
}

} // namespace quelvo
