/*
 * Keeps the search list's order as a list of database columns with one direction, and turns it
 * into text. click() changes the columns and direction the way column-title clicks do, and refuses
 * an addition whose index name would grow past kMaxIndexNameLength. label() and indexNameOf()
 * render the order for the screen and for that length check, and sql() builds the ORDER BY list
 * from it.
 */
#include "registry/PatientSearchOrder.h"

namespace quelvo {

bool PatientSearchOrder::click(const QString& field, bool shift)
{
    // A plain click orders by that column alone; a Shift click on an empty order does the same.
    // Example: with {NOME} ascending, a click on NOME turns it descending, and a click on
    // DNASCIMENTO gives {DNASCIMENTO} ascending.
    if (!shift || m_fields.isEmpty()) {
        if (m_fields == QStringList{field}) {
            m_descending = !m_descending;
        } else {
            m_fields = {field};
            m_descending = false;
        }
        return true;
    }
    if (m_fields.contains(field)) {
        // Clicking a column of the order again turns the whole order round.
        m_descending = !m_descending;
        return true;
    }
    // The length is tested with the current direction. "NOME;DNASCIMENTO;NOMEID" is 23 characters
    // and fits when ascending. With " [Descendente]" (14 more) it is 37, so the click is refused
    // and the order stays as it was.
    const QStringList wider = m_fields + QStringList{field};
    if (indexNameOf(wider, m_descending).size() > kMaxIndexNameLength)
        return false;
    m_fields = wider;
    return true;
}

QString PatientSearchOrder::label() const
{
    QStringList names;
    for (const QString& f : m_fields)
        names << (f == kNomeId ? QStringLiteral("PRONTUÁRIO") : f);
    QString text = names.join(QLatin1Char(';'));
    if (m_descending)
        text += QStringLiteral(" [Descendente]");
    return text;
}

QString PatientSearchOrder::indexNameOf(const QStringList& fields, bool descending)
{
    QString name = fields.join(QLatin1Char(';'));
    if (descending)
        name += QStringLiteral(" [Descendente]");
    return name;
}

QString PatientSearchOrder::sql(const QString& alias, bool tieBreak) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QString direction = m_descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    bool hasKey = false;
    for (const QString& f : m_fields) {
        // Only the list's own columns ever reach the statement.
        if (f != kNome && f != kNascimento && f != kNomeId)
            continue;
        hasKey = hasKey || f == kNomeId;
        // Only the name column gets the Portuguese collation; the dates and record numbers sort as
        // stored.
        const QString column = f == kNome ? prefix + f + QStringLiteral(" COLLATE ") + kNameCollation : prefix + f;
        parts << column + direction;
    }
    // If no column survives the filter, the order falls back to name ascending.
    if (parts.isEmpty())
        parts << prefix + kNome + QStringLiteral(" COLLATE ") + kNameCollation;
    // The tie-breaker takes the order's direction. Example: {DNASCIMENTO} descending with alias
    // "C" gives "C.DNASCIMENTO DESC, C.NOMEID DESC".
    if (tieBreak && !hasKey)
        parts << prefix + kNomeId + direction;
    return parts.join(QStringLiteral(", "));
}

} // namespace quelvo
