/*
 * A button bar for a record set: four moving buttons that clamp the target row and move the
 * cursor, four command buttons hidden until the owner gives them an action, and an optional
 * "row/count" label. updateState recomputes every enabled state and the label from the set. It
 * runs on the set's state, cursor and reset signals, on each nested set's state signal, and after
 * each button.
 */
#include "ui/RecordNavigator.h"

#include "data/RecordSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quelvo {

namespace {

struct ButtonText
{
    const char* name;
    const char* text;
    const char* hint;
};

// Entries are indexed by the Button values, so their order must match First through Delete.
const ButtonText kButtons[] = {
    {"Primeiro", "|<", "Primeiro Registro"},
    {"Anterior", "<", "Registro anterior"},
    {"Proximo", ">", "Próximo Registro"},
    {"Ultimo", ">|", "Último Registro"},
    {"Novo", "+", "Novo"},
    {"Gravar", "✓", "Gravar"},
    {"Cancelar", "✗", "Cancelar"},
    {"Deletar", "−", "Deletar"},
};

// True while the set itself, or any set nested directly in it, is being edited; sets nested deeper
// are not looked at.
bool editedBelow(const RecordSet* set)
{
    if (set->isEditing())
        return true;
    for (const RecordSet* nested : set->nestedSets())
        if (nested->isEditing())
            return true;
    return false;
}

} // namespace

RecordNavigator::RecordNavigator(const QString& objectNamePrefix, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectNamePrefix + QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = First; i <= Delete; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(objectNamePrefix + QString::fromLatin1(kButtons[i].name) + QStringLiteral("ToolButton"));
        b->setText(QString::fromUtf8(kButtons[i].text));
        b->setToolTip(QString::fromUtf8(kButtons[i].hint));
        b->setAutoRaise(true);
        layout->addWidget(b);
        m_buttons[i] = b;
        if (i <= Last)
            connect(b, &QToolButton::clicked, this, [this, i] { moveBy(static_cast<Button>(i)); });
        else {
            b->hide();
            connect(b, &QToolButton::clicked, this, [this, i] {
                if (m_commands[i])
                    m_commands[i]();
                // The state is recomputed after the command, because the command may have changed
                // the set.
                updateState();
            });
        }
    }
    m_count = new QLabel(this);
    m_count->setObjectName(objectNamePrefix + QStringLiteral("CountLabel"));
    m_count->hide();
    layout->addWidget(m_count);
    layout->addStretch(1);
    updateState();
}

void RecordNavigator::setRecordSet(RecordSet* set)
{
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    if (set) {
        for (auto signal : {&RecordSet::stateChanged, &RecordSet::currentChanged, &RecordSet::dataReset})
            connect(set, signal, this, &RecordNavigator::updateState);
        // The nested sets are collected once, here; their editing state also drives Save and
        // Cancel.
        for (RecordSet* nested : set->nestedSets())
            connect(nested, &RecordSet::stateChanged, this, &RecordNavigator::updateState);
    }
    updateState();
}

void RecordNavigator::setCommand(Button button, const QString& hint, Command command)
{
    // Moving buttons take no command, so the call is ignored for them. An empty hint keeps the
    // default tooltip.
    if (button < New)
        return;
    m_commands[button] = std::move(command);
    if (!hint.isEmpty())
        m_buttons[button]->setToolTip(hint);
    m_buttons[button]->show();
    updateState();
}

void RecordNavigator::setCountShown(bool shown)
{
    m_count->setVisible(shown);
}

QToolButton* RecordNavigator::button(Button which) const
{
    return m_buttons[which];
}

void RecordNavigator::moveBy(Button which)
{
    if (!m_set || !m_set->isActive() || m_set->count() == 0)
        return;
    const int last = m_set->count() - 1;
    int row = m_set->recNo();
    switch (which) {
    case First:
        row = 0;
        break;
    case Prior:
        // The target is clamped to the rows: with 5 records at row 4, Next stays at 4, and at row
        // 0, Prior stays at 0.
        row = std::max(0, row - 1);
        break;
    case Next:
        row = std::min(last, row + 1);
        break;
    default:
        row = last;
        break;
    }
    // The mover's outcome is not checked; updateState shows wherever the cursor ended up.
    if (m_mover)
        m_mover(row);
    else
        m_set->moveTo(row);
    updateState();
}

void RecordNavigator::updateState()
{
    const bool active = m_set && m_set->isActive();
    const bool editing = active && editedBelow(m_set);
    const bool browsing = active && !editing;
    const int count = active ? m_set->count() : 0;
    const int row = active ? m_set->recNo() : -1;
    m_buttons[First]->setEnabled(browsing && row > 0);
    m_buttons[Prior]->setEnabled(browsing && row > 0);
    // Next and Last need a current row below the last one: with 5 records, row 3 enables them and
    // row 4 does not.
    m_buttons[Next]->setEnabled(browsing && row >= 0 && row < count - 1);
    m_buttons[Last]->setEnabled(browsing && row >= 0 && row < count - 1);
    m_buttons[New]->setEnabled(browsing && m_commands[New] != nullptr);
    // Save and Cancel stay enabled after editing ends while the set still holds changes.
    m_buttons[Save]->setEnabled(active && (editing || m_set->hasChanges()));
    m_buttons[Cancel]->setEnabled(active && (editing || m_set->hasChanges()));
    m_buttons[Delete]->setEnabled(browsing && count > 0);
    // Row 2 of 5 records shows "3/5". No active set, or no current row, shows "0/0".
    m_count->setText(active && row >= 0 ? QStringLiteral("%1/%2").arg(row + 1).arg(count) : QStringLiteral("0/0"));
}

} // namespace quelvo
