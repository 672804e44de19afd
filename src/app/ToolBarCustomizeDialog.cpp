/*
 * Lets the user pick and order the tool-bar commands in a checkable list. setChosen builds the
 * rows from a list of names and the catalogue, the up and down buttons move the current row, and
 * the default button rebuilds the list from the catalogue's default tool bar. chosen() reads the
 * checked names back in row order.
 */
#include "app/ToolBarCustomizeDialog.h"

#include "app/ActionCatalogue.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {
// Each row keeps the command's name in this role, because the text shown is the caption with its
// menu.
constexpr int kNameRole = Qt::UserRole;
}

ToolBarCustomizeDialog::ToolBarCustomizeDialog(const QStringList& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfigurarComandos"));
    setWindowTitle(QStringLiteral("Configurar comandos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Marque os comandos da barra de ferramentas:"), this));
    auto* row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("commandsListWidget"));
    row->addWidget(m_list);
    auto* side = new QVBoxLayout;
    auto* up = new QPushButton(QStringLiteral("Para &cima"), this);
    up->setObjectName(QStringLiteral("upPushButton"));
    auto* down = new QPushButton(QStringLiteral("Para &baixo"), this);
    down->setObjectName(QStringLiteral("downPushButton"));
    auto* reset = new QPushButton(QStringLiteral("&Padrão"), this);
    reset->setObjectName(QStringLiteral("defaultPushButton"));
    side->addWidget(up);
    side->addWidget(down);
    side->addSpacing(12);
    side->addWidget(reset);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("okPushButton"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelPushButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    // Default replaces the whole list: the checked rows become the default tool bar, in its order.
    connect(reset, &QPushButton::clicked, this, [this] { setChosen(ActionCatalogue::defaultToolBar()); });
    setChosen(current);
    resize(360, 420);
}

void ToolBarCustomizeDialog::setChosen(const QStringList& names)
{
    m_list->clear();
    // Known names come first, in the given order, and names the catalogue does not find are
    // dropped. Then every non-inert catalogue command not yet listed is appended. Example: names
    // B, X, A with a catalogue of A, B, C give rows B, A, C, with B and A checked.
    QStringList order;
    for (const QString& n : names)
        if (ActionCatalogue::find(n))
            order << n;
    for (const ActionSpec& s : ActionCatalogue::actions())
        if (!s.inert && !order.contains(s.name))
            order << s.name;
    for (const QString& n : order) {
        // Every name in order was found by the catalogue, so s is not null here.
        const ActionSpec* s = ActionCatalogue::find(n);
        auto* item = new QListWidgetItem(ActionCatalogue::plainCaption(s->caption) + QStringLiteral("  (") +
                                             ActionCatalogue::plainCaption(s->menu) + QLatin1Char(')'),
                                         m_list);
        item->setData(kNameRole, n);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Only names passed in are checked, so appended rows start unchecked.
        item->setCheckState(names.contains(n) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ToolBarCustomizeDialog::chosen() const
{
    QStringList out;
    // Unchecked rows are left out, so their place in the list is not kept.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            out << m_list->item(i)->data(kNameRole).toString();
    return out;
}

void ToolBarCustomizeDialog::move(int delta)
{
    const int row = m_list->currentRow();
    const int target = row + delta;
    // Example: with no current row, moving row 0 up (target -1) or moving the last row down does
    // nothing.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // Taking and reinserting the same item keeps its check state and name, and the moved row stays
    // current so repeated clicks keep moving it.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

} // namespace quelvo
