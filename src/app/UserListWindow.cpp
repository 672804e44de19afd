/*
 * Lists every account of the access control in a read-only table, one row each, and reloads it
 * after each edit or change of state. The id and the inactive flag are stored on every cell of a
 * row, so currentId() and updateButtons() can read them from whichever selected item comes first.
 * New user, new profile and edit all go through edit(), which opens UserEditDialog and reloads on
 * OK.
 */
#include "app/UserListWindow.h"

#include "app/AccessControl.h"
#include "app/UserEditDialog.h"
#include "core/Prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quelvo {

namespace {
// Stored on each cell: the account id, and whether the account is inactive.
constexpr int kIdRole = Qt::UserRole;
constexpr int kInactiveRole = Qt::UserRole + 1;
} // namespace

UserListWindow::UserListWindow(AccessControl& access, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_access(access), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Lista Usuários"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("accountsTableWidget"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Login"), QStringLiteral("Tipo"),
                                        QStringLiteral("Perfil"), QStringLiteral("Situação")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout;
    auto* newUser = new QPushButton(QStringLiteral("Novo &usuário"), this);
    newUser->setObjectName(QStringLiteral("newUserPushButton"));
    auto* newProfile = new QPushButton(QStringLiteral("Novo &perfil"), this);
    newProfile->setObjectName(QStringLiteral("newProfilePushButton"));
    m_edit = new QPushButton(QStringLiteral("&Editar"), this);
    m_edit->setObjectName(QStringLiteral("editPushButton"));
    m_active = new QPushButton(QStringLiteral("&Desativar"), this);
    m_active->setObjectName(QStringLiteral("activePushButton"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("closePushButton"));
    for (QPushButton* b : {newUser, newProfile, m_edit, m_active})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(newUser, &QPushButton::clicked, this, [this] { edit(0, false); });
    connect(newProfile, &QPushButton::clicked, this, [this] { edit(0, true); });
    // Edit and double-click pass newProfile false; for an existing account the loaded record
    // decides whether it is a profile.
    connect(m_edit, &QPushButton::clicked, this, [this] { edit(currentId(), false); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { edit(currentId(), false); });
    connect(m_active, &QPushButton::clicked, this, &UserListWindow::toggleActive);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &UserListWindow::updateButtons);
    resize(640, 400);
    reload();
}

void UserListWindow::reload()
{
    // The selected id is taken before the rows are cleared, so the same account is selected again
    // afterwards.
    const int keep = currentId();
    auto all = m_access.accounts();
    // On a read error the table keeps its old rows.
    if (!all) {
        m_prompts.error(all.error().text());
        return;
    }
    // Profile names by id, for the Perfil column; value() gives an empty cell when profileId is 0
    // or names no profile.
    QHash<int, QString> profileNames;
    for (const UserAccount& a : all.value())
        if (a.isProfile)
            profileNames.insert(a.id, a.name);
    m_table->setRowCount(0);
    for (const UserAccount& a : all.value()) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QStringList cells{a.name, a.login, a.isProfile ? QStringLiteral("Perfil") : QStringLiteral("Usuário"),
                                profileNames.value(a.profileId),
                                a.inactive ? QStringLiteral("Desativado") : QStringLiteral("Ativo")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(kIdRole, a.id);
            item->setData(kInactiveRole, a.inactive);
            m_table->setItem(row, c, item);
        }
        // If the kept account is gone, no row is selected and updateButtons disables Editar and
        // Desativar.
        if (a.id == keep)
            m_table->selectRow(row);
    }
    m_table->resizeColumnsToContents();
    updateButtons();
}

int UserListWindow::currentId() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    // 0 means nothing is selected, and edit() treats 0 as a new account.
    return selected.isEmpty() ? 0 : selected.first()->data(kIdRole).toInt();
}

void UserListWindow::updateButtons()
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    m_edit->setEnabled(!selected.isEmpty());
    m_active->setEnabled(!selected.isEmpty());
    const bool inactive = !selected.isEmpty() && selected.first()->data(kInactiveRole).toBool();
    // The button is labelled for what it will do to the selected account.
    m_active->setText(inactive ? QStringLiteral("&Reativar") : QStringLiteral("&Desativar"));
}

void UserListWindow::edit(int id, bool newProfile)
{
    // A new account starts from defaults with only isProfile set, and an existing one is replaced
    // by its stored record.
    UserAccount account;
    account.isProfile = newProfile;
    if (id != 0) {
        auto found = m_access.account(id);
        if (!found) {
            m_prompts.error(found.error().text());
            return;
        }
        account = found.value();
    }
    UserEditDialog dialog(m_access, m_prompts, account, this);
    // Only an accepted dialog reloads the list, so a cancel leaves it as it was.
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void UserListWindow::toggleActive()
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return;
    // The new state is the opposite of the one stored on the row.
    const bool inactive = selected.first()->data(kInactiveRole).toBool();
    if (const Status st = m_access.setInactive(currentId(), !inactive); !st)
        m_prompts.error(st.error().text());
    // Reloaded even after a failure, so the rows show what the access control returns.
    reload();
}

} // namespace quelvo
