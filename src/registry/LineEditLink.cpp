/*
 * Keeps a QLineEdit and one field of a RecordSet's current row in step in both directions. Signals
 * from the set refresh the text and the read-only state. Leaving the edit calls commit, which
 * converts the text through FromText and writes it with setValue. m_committing is raised around
 * that write so that the set's own valueChanged does not refresh in the middle of it; a single
 * refresh follows instead.
 */
#include "registry/LineEditLink.h"

#include "data/RecordSet.h"

#include <QLineEdit>

namespace quelvo {

LineEditLink::LineEditLink(QLineEdit* edit, RecordSet* set, const QString& field, ToText toText, FromText fromText,
                           QObject* parent)
    : QObject(parent), m_edit(edit), m_set(set), m_field(field), m_toText(std::move(toText)),
      m_fromText(std::move(fromText))
{
    connect(set, &RecordSet::currentChanged, this, &LineEditLink::refresh);
    connect(set, &RecordSet::dataReset, this, &LineEditLink::refresh);
    // A value set by the program shows at once; computed controls follow every change of the row.
    connect(set, &RecordSet::valueChanged, this, [this](int, int column) {
        // Changes made by this link's own commit are ignored here, and so are out-of-range
        // columns.
        if (m_committing || !m_set || column < 0 || column >= m_set->fields().size())
            return;
        // Only a change to this field refreshes the edit; an always-read-only control recomputes
        // on a change to any column.
        if (m_alwaysReadOnly || m_set->fields().at(column).name.compare(m_field, Qt::CaseInsensitive) == 0)
            refresh();
    });
    connect(set, &RecordSet::stateChanged, this, [this] {
        updateReadOnly();
        refresh();
    });
    // The Status is dropped here, so a text that cannot be read simply stays in the edit.
    connect(edit, &QLineEdit::editingFinished, this, [this] { (void)commit(); });
    updateReadOnly();
    refresh();
}

QLineEdit* LineEditLink::edit() const
{
    return m_edit;
}

void LineEditLink::setAlwaysReadOnly(bool readOnly)
{
    m_alwaysReadOnly = readOnly;
    updateReadOnly();
}

void LineEditLink::updateReadOnly()
{
    if (m_edit)
        m_edit->setReadOnly(m_alwaysReadOnly || !m_set || !m_set->isEditing());
}

void LineEditLink::refresh()
{
    if (!m_edit || !m_set)
        return;
    // An inactive set shows an empty edit. An equal text is not set again, which leaves the cursor
    // where the user put it.
    const QString text = m_set->isActive() ? m_toText(*m_set) : QString();
    if (m_edit->text() == text)
        return;
    m_edit->setText(text);
    // An empty masked entry is typed from its first position.
    if (text.isEmpty() && !m_edit->inputMask().isEmpty())
        m_edit->setCursorPosition(0);
}

Status LineEditLink::commit()
{
    if (!m_edit || !m_set || !m_set->isEditing() || m_alwaysReadOnly || m_committing)
        return {};
    // Text equal to what toText shows for the stored value is not written, so just leaving the
    // edit changes nothing.
    const QString shown = m_toText(*m_set);
    if (m_edit->text() == shown)
        return {};
    const auto value = m_fromText(m_edit->text());
    // Example: for field F with message M the error reads "F: M".
    if (!value)
        return makeError(QStringLiteral("%1: %2").arg(m_field, value.error().message));
    m_committing = true;
    // A refused value was explained to the user by the field's own check.
    (void)m_set->setValue(m_field, value.value());
    m_committing = false;
    // Shows toText of the row after the write, so the edit displays the stored form.
    refresh();
    return {};
}

} // namespace quelvo
