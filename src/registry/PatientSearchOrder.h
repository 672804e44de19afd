#pragma once

#include <QString>
#include <QStringList>

namespace quelvo {

// The order of the search list: the columns clicked, in the order they were added, and
// one direction for all of them. A click on a column title orders by that column alone
// (a second click on it turns the order round); Shift adds the column to the order.
class PatientSearchOrder
{
public:
    // The list's columns, by their database names.
    static inline const QString kNome = QStringLiteral("NOME");
    static inline const QString kNascimento = QStringLiteral("DNASCIMENTO");
    static inline const QString kNomeId = QStringLiteral("NOMEID");

    // Shown when the order's index name would be too long.
    static inline const QString kTooManyColumns = QStringLiteral("Não é possível adicionar mais colunas ao índice.");
    static constexpr int kMaxIndexNameLength = 31;

    PatientSearchOrder() = default;
    PatientSearchOrder(const QStringList& fields, bool descending) : m_fields(fields), m_descending(descending) {}

    // The order the list starts with: by name.
    static PatientSearchOrder byName() { return PatientSearchOrder({kNome}, false); }

    const QStringList& fields() const { return m_fields; }
    bool descending() const { return m_descending; }
    bool isByName() const { return m_fields == QStringList{kNome} && !m_descending; }

    // A click on a column title, with or without Shift. False (and the order unchanged)
    // when the column cannot be added because the index name would be too long.
    bool click(const QString& field, bool shift);

    // The order label: the columns joined by ";" (the record number as "PRONTUÁRIO"),
    // followed by " [Descendente]" when the order is descending.
    QString label() const;

    // The name of the index that holds this order: the column names joined by ";", then
    // " [Descendente]" when descending.
    QString indexName() const { return indexNameOf(m_fields, m_descending); }

    // The collation names are ordered by: Portuguese order for WIN1252, blind to case and
    // accents ("ÉLEN" among the E's, "FÁBIO" before "FRANCISCO").
    static inline const QString kNameCollation = QStringLiteral("WIN_PTBR");

    // The ORDER BY list (the program's own column names only), names in Portuguese order.
    // `alias` qualifies the columns ("C"). With `tieBreak`, NOMEID closes the list when it is
    // not in it, so that rows the order holds equal always come in the same order.
    QString sql(const QString& alias = {}, bool tieBreak = false) const;

    bool operator==(const PatientSearchOrder& other) const
    {
        return m_fields == other.m_fields && m_descending == other.m_descending;
    }
    bool operator!=(const PatientSearchOrder& other) const { return !(*this == other); }

private:
    static QString indexNameOf(const QStringList& fields, bool descending);

    QStringList m_fields{kNome};
    bool m_descending = false;
};

} // namespace quelvo
