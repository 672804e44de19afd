/*
 * Loads the catalogue's exams into three lookups: button number to exam, key to name, and a
 * name-ordered list of every exam. caption, examOf and nameOf answer from these lookups without
 * querying again.
 */
#include "exam/ExamButtons.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace quelvo {

Status ExamButtons::load(Database* db)
{
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    auto q = db->exec(QStringLiteral("SELECT EXAMEID, EXAME, BOTAO FROM EXAME ORDER BY EXAME, EXAMEID"));
    if (!q)
        return q.error();
    // Rows go into locals first, so a failed query leaves the previous lookups as they were.
    QMap<int, Entry> entries;
    QList<QPair<QVariant, QString>> names;
    QHash<int, QString> byKey;
    QSqlQuery& rows = q.value();
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        const QString name = rows.value(1).toString().trimmed();
        names.append({id, name});
        byKey.insert(id, name);
        const QVariant button = rows.value(2);
        // Null or out-of-range buttons (outside 1 ... 82) are skipped; when two exams hold one
        // number, the later row in EXAME, EXAMEID order replaces the earlier one.
        if (!button.isNull() && button.toInt() >= kFirst && button.toInt() <= kLast)
            entries.insert(button.toInt(), Entry{id, name});
    }
    m_entries = entries;
    m_names = names;
    m_byKey = byKey;
    return {};
}

QString ExamButtons::caption(int button) const
{
    const auto it = m_entries.constFind(button);
    return it == m_entries.constEnd() ? QString::number(button) : it->name;
}

QVariant ExamButtons::examOf(int button) const
{
    const auto it = m_entries.constFind(button);
    return it == m_entries.constEnd() ? QVariant() : QVariant(it->exameId);
}

QString ExamButtons::nameOf(const QVariant& exameId) const
{
    return exameId.isNull() ? QString() : m_byKey.value(exameId.toInt());
}

} // namespace quelvo
