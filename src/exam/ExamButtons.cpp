#include "exam/ExamButtons.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace quelvo {

Status ExamButtons::load(Database* db)
{
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    auto q = db->exec(QStringLiteral("SELECT EXAMEID, EXAME, BOTAO FROM EXAME WHERE BOTAO BETWEEN ? AND ?"),
                      {kFirst, kLast});
    if (!q)
        return q.error();
    QMap<int, Entry> entries;
    QSqlQuery& rows = q.value();
    while (rows.next())
        entries.insert(rows.value(2).toInt(), Entry{rows.value(0).toInt(), rows.value(1).toString().trimmed()});
    m_entries = entries;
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

} // namespace quelvo
