/*
 * Every query here splices table, column and generator names into SQL text, so each name passes
 * isIdentifier first, and values come back through Database::scalar. nextByMaximum combines a
 * generator draw with the table's MAX to keep the two in step.
 */
#include "data/Keys.h"

#include "data/Database.h"
#include "data/RecordSet.h"

#include <QRegularExpression>

namespace quelvo {

bool Keys::isIdentifier(const QString& name)
{
    // A letter, then at most 62 letters, digits, _ or $: 63 characters in all, with no quoting or
    // spaces.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

Result<qlonglong> Keys::generatorValue(const Database& db, const QString& generator, bool next)
{
    if (!isIdentifier(generator))
        return makeError(QStringLiteral("Nome de gerador inválido: %1").arg(generator));
    auto v = db.scalar(QStringLiteral("SELECT GEN_ID(%1,%2) FROM RDB$DATABASE")
                           .arg(generator, next ? QStringLiteral("1") : QStringLiteral("0")));
    if (!v)
        return v.error();
    return v.value().toLongLong();
}

Result<qlonglong> Keys::nextByMaximum(const Database& db, RecordSet& set, const QString& table, const QString& keyField,
                                      const QString& generator)
{
    if (set.state() != RecordSet::State::Insert)
        return makeError(QStringLiteral("O registro não está em inclusão."));
    if (!isIdentifier(table) || !isIdentifier(keyField))
        return makeError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    // The default name is built from the checked table and field, and generatorValue checks it
    // again, so the later GEN_ID never sees an unchecked name.
    const QString gen =
        generator.isEmpty() ? QStringLiteral("SEQ_%1_%2").arg(table.toUpper(), keyField.toUpper()) : generator;
    auto drawn = generatorValue(db, gen, true);
    if (!drawn)
        return drawn.error();
    qlonglong key = drawn.value();
    auto max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table));
    if (!max)
        return max.error();
    // An empty table gives a null MAX, which is treated as 0.
    const qlonglong maximum = max.value().isNull() ? 0 : max.value().toLongLong();
    // E.g. drawn 5, maximum 12: GEN_ID(gen, 8) moves the generator to 13, exactly one past the
    // maximum, and 13 becomes the key.
    if (key <= maximum) {
        auto moved =
            db.scalar(QStringLiteral("SELECT GEN_ID(%1,%2) FROM RDB$DATABASE").arg(gen).arg(maximum + 1 - key));
        if (!moved)
            return moved.error();
        key = moved.value().toLongLong();
    }
    set.setValue(keyField, QVariant(static_cast<int>(key)));
    return key;
}

Result<QString> Keys::provisionalRecordNumber(const Database& db, const QString& table, const QString& keyField,
                                              int addend)
{
    if (!isIdentifier(table) || !isIdentifier(keyField))
        return makeError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    auto max = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table));
    if (!max)
        return max.error();
    // An empty table gives "1" whatever the addend; otherwise maximum 41 with addend 1 gives "42".
    // No generator is touched, so the text is only the current maximum plus addend.
    if (max.value().isNull())
        return QStringLiteral("1");
    return QString::number(max.value().toLongLong() + addend);
}

} // namespace quelvo
