/*
 * Runs the seeding steps on QVX20SCR through plain SQL, held together by Seeding, a helper bound
 * to the database for one run. Each step reads the row count again before deciding, so inserts by
 * earlier steps decide which later ones fire. Any SQL failure is returned at once and no further
 * step runs. run owns the transaction only when the caller has none, and rolls it back on failure.
 * The last step moves the SCREENID generator up so it is not below the highest id.
 */
#include "reference/ScreenTableSeeder.h"

#include "data/Database.h"
#include "data/Keys.h"

#include <QHash>

namespace quelvo {

namespace {

// Two blanks: how the program writes an unused caption.
const QString kUnusedCaption = QStringLiteral("  ");

struct Seeding
{
    Database& db;

    // A null result, as MAX gives on an empty table, counts as 0.
    Result<qlonglong> number(const QString& sql) const
    {
        auto v = db.scalar(sql);
        if (!v)
            return v.error();
        return v.value().isNull() ? 0 : v.value().toLongLong();
    }

    Result<qlonglong> count() const { return number(QStringLiteral("SELECT COUNT(*) FROM QVX20SCR")); }
    Result<qlonglong> highestId() const { return number(QStringLiteral("SELECT MAX(SCREENID) FROM QVX20SCR")); }

    // SCRPOSV and SCRPOSH are not listed, so they are left to the database.
    Status insert(qlonglong id, const QVariant& text, const QVariant& prtPosV = {}, const QVariant& prtPosH = {}) const
    {
        auto q = db.exec(QStringLiteral("INSERT INTO QVX20SCR (SCREENID, TEXTO, PRTPOSV, PRTPOSH) VALUES (?, ?, ?, ?)"),
                         {id, text, prtPosV, prtPosH});
        if (!q)
            return q.error();
        return {};
    }

    Status insertIfMissing(qlonglong id, const QVariant& text, const QVariant& prtPosV = {},
                           const QVariant& prtPosH = {}) const
    {
        // The query yields 1 or null, and an existing row is left as it is.
        auto exists = db.scalar(QStringLiteral("SELECT 1 FROM QVX20SCR WHERE SCREENID = ?"), {id});
        if (!exists)
            return exists.error();
        if (!exists.value().isNull())
            return {};
        return insert(id, text, prtPosV, prtPosH);
    }

    // Appends rows with the next ids until the table has `target` rows.
    Status growTo(qlonglong target, bool questions) const
    {
        // Count and highest id are read again on each pass, so each insert takes the id after the
        // current maximum; for example, a table with ids 1 to 238 gets 239, 240 and so on up to
        // 262.
        for (;;) {
            auto rows = count();
            if (!rows)
                return rows.error();
            if (rows.value() >= target)
                return {};
            auto max = highestId();
            if (!max)
                return max.error();
            const qlonglong id = max.value() + 1;
            // Question rows get defaultQuestion, which is an empty text for ids without one; other
            // rows get the two-blank caption.
            const Status st = insert(id, questions ? ScreenTableSeeder::defaultQuestion(int(id)) : kUnusedCaption);
            if (!st)
                return st;
        }
    }

    // Step 1: the logo row and the title row after it.
    Status logoRows() const
    {
        auto q = db.exec(QStringLiteral("SELECT TEXTO FROM QVX20SCR WHERE SCREENID = ?"), {ScreenTableSeeder::kLogoId});
        if (!q)
            return q.error();
        if (!q.value().next())
            return {}; // no row 66: nothing to correct (and no other row is touched)
        // Trimmed and upper-cased, so " logo " already counts as done and ends the step.
        if (q.value().value(0).toString().trimmed().toUpper() == QLatin1String("LOGO"))
            return {};
        auto logo = db.exec(QStringLiteral("UPDATE QVX20SCR SET TEXTO = 'LOGO', SCRPOSH = '16', PRTPOSV = '20', "
                                           "PRTPOSH = '45' WHERE SCREENID = ?"),
                            {ScreenTableSeeder::kLogoId});
        if (!logo)
            return logo.error();
        // The title row is the next existing id above 66, not necessarily 67; when there is none,
        // only the logo row is changed.
        auto next = db.scalar(QStringLiteral("SELECT MIN(SCREENID) FROM QVX20SCR WHERE SCREENID > ?"),
                              {ScreenTableSeeder::kLogoId});
        if (!next)
            return next.error();
        if (next.value().isNull())
            return {};
        auto title = db.exec(QStringLiteral("UPDATE QVX20SCR SET SCRPOSV = '0', SCRPOSH = '13', PRTPOSV = '16', "
                                            "PRTPOSH = '45' WHERE SCREENID = ?"),
                             {next.value()});
        if (!title)
            return title.error();
        return {};
    }

    Status run() const
    {
        Status st = logoRows();
        if (!st)
            return st;

        auto rows = count();
        if (!rows)
            return rows.error();
        // For example, a table of 188 rows gets 189 to 203, each inserted only where missing.
        if (rows.value() < 189) {
            // The envelope's contents list; rows already there are kept as they are.
            st = insertIfMissing(189, QStringLiteral("ASO"), QStringLiteral("45"), QStringLiteral("50"));
            const QStringList texts = {QStringLiteral("Audiometria (*)"), QStringLiteral("Espirometria (*)"),
                                       QStringLiteral("Eletrocardiograma (*)"), QStringLiteral("Outros")};
            // st is part of the loop condition, so the loop stops at the first failure.
            for (int i = 0; st && i < texts.size(); ++i)
                st = insertIfMissing(190 + i, texts.at(i));
            // A null typed as a string, so rows 194 to 203 start with a null TEXTO.
            for (int id = 194; st && id <= 203; ++id)
                st = insertIfMissing(id, QVariant(QMetaType::fromType<QString>()));
            if (!st)
                return st;
        }

        // Counted again, since step 2 may have added rows.
        if (!(rows = count()))
            return rows.error();
        if (rows.value() == 203) {
            // A plain insert: with contiguous ids, a table of exactly 203 rows cannot hold 204 to
            // 211 yet.
            for (int id = 204; st && id <= 211; ++id)
                st = insert(id, kUnusedCaption);
            if (!st)
                return st;
        }

        struct Growth
        {
            qlonglong from, to;
            bool questions;
        };
        // In order, each step re-reading the count: 211 grows to 230, which then matches the next
        // step and grows to 238, then to 262.
        for (const Growth& g : {Growth{211, 230, false}, Growth{230, 238, false}, Growth{238, 262, true}}) {
            if (!(rows = count()))
                return rows.error();
            if (rows.value() == g.from && !(st = growTo(g.to, g.questions)))
                return st;
        }
        return generatorPastHighestId();
    }

    Status generatorPastHighestId() const
    {
        auto max = highestId();
        if (!max)
            return max.error();
        auto current = Keys::generatorValue(db, ScreenTableSeeder::kGenerator, false);
        if (!current)
            return current.error();
        // The generator only ever moves up; for example, current 250 with highest 262 moves it by
        // 12.
        if (current.value() >= max.value())
            return {};
        // The step is a number computed here, never outside input.
        auto moved = db.scalar(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                   .arg(ScreenTableSeeder::kGenerator)
                                   .arg(max.value() - current.value()));
        if (!moved)
            return moved.error();
        return {};
    }
};

} // namespace

QString ScreenTableSeeder::defaultQuestion(int screenId)
{
    // Built once, on the first call; ids from 239 to 262 that are not listed, such as 242, get an
    // empty text.
    static const QHash<int, QString> questions = {
        {239, QStringLiteral("Pressão alta? Doenças do coração?")},
        {240, QStringLiteral("Toma remédio controlado regularmente?")},
        {241, QStringLiteral("Medo de altura?")},
        {243, QStringLiteral("Sofre de asma? Bronquite?")},
        {248, QStringLiteral("Diabetes na familia? É diabético?")},
        {253, QStringLiteral("Fez alguma operação?")},
        {254, QStringLiteral("Hérnias?")},
        {257, QStringLiteral("Dificuldade de visão? Óculos?")},
        {258, QStringLiteral("Inflamações dos ouvidos?")},
        {259, QStringLiteral("Trabalhou em lugares ruidosos")},
        {260, QStringLiteral("Audiometria alterada?")},
        {262, QStringLiteral("Tem alguma limitação física? PNE?")},
    };
    // The fallback is an empty but non-null string.
    return questions.value(screenId, QLatin1String(""));
}

Status ScreenTableSeeder::run(Database& db)
{
    // A transaction already open belongs to the caller, who commits or rolls it back; a seeding
    // error is then only returned.
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction) {
        const Status begun = db.beginTransaction();
        if (!begun)
            return begun;
    }
    const Status st = Seeding{db}.run();
    if (!ownTransaction)
        return st;
    if (!st) {
        // The seeding error is returned, not the result of the rollback.
        db.rollback();
        return st;
    }
    return db.commit();
}

} // namespace quelvo
