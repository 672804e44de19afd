/*
 * The constructor builds one INSERT with a placeholder per column, and add() appends each row's
 * values to per-column lists. flush() binds those lists and sends them with a single execBatch.
 * The query is prepared lazily at the first flush that has rows, and it is kept until release().
 */
#include "RowBatch.h"

#include "data/Database.h"

#include <QSqlError>

namespace quelvo::datagen {

RowBatch::RowBatch(QString table, QStringList columns)
    : m_table(std::move(table)), m_columns(std::move(columns)), m_values(static_cast<std::size_t>(m_columns.size()))
{
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_table, m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

void RowBatch::add(std::initializer_list<QVariant> values)
{
    // A row with the wrong number of values aborts the program rather than shifting values into
    // the wrong columns.
    if (values.size() != m_values.size())
        qFatal("%s: %d values for %d columns", qPrintable(m_table), int(values.size()), int(m_values.size()));
    std::size_t i = 0;
    for (const QVariant& v : values)
        m_values[i++].append(v);
    ++m_pending;
}

void RowBatch::add(const QVariantList& values)
{
    if (static_cast<std::size_t>(values.size()) != m_values.size())
        qFatal("%s: %d values for %d columns", qPrintable(m_table), int(values.size()), int(m_values.size()));
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i].append(values.at(static_cast<qsizetype>(i)));
    ++m_pending;
}

Status RowBatch::flush(const Database& db)
{
    // With nothing pending, no statement is prepared and nothing is sent.
    if (m_pending == 0)
        return {};
    if (!m_query) {
        m_query = std::make_unique<QSqlQuery>(db.connection());
        if (!m_query->prepare(m_sql)) {
            const Error e = Database::describeError(m_query->lastError());
            // The failed query is dropped so that the next flush prepares it again.
            m_query.reset();
            return makeError(QStringLiteral("Erro ao preparar a inclusão em %1.").arg(m_table), e.text());
        }
    }
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_query->bindValue(static_cast<int>(i), m_values[i]);
    // On failure the rows stay pending and the prepared statement is kept.
    if (!m_query->execBatch()) {
        const Error e = Database::describeError(m_query->lastError());
        return makeError(QStringLiteral("Erro ao incluir linhas em %1.").arg(m_table), e.text());
    }
    m_written += m_pending;
    m_pending = 0;
    // The lists are emptied only after a successful batch, so every flush sends just the rows
    // added since the last success.
    for (QVariantList& column : m_values)
        column.clear();
    return {};
}

} // namespace quelvo::datagen
