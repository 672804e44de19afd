#pragma once

#include <QDialog>

class QTableWidget;
class QPushButton;

namespace quelvo {

class AccessControl;
class Prompts;

// "Lista Usuários": the users and profiles of the access control, with commands to create,
// edit, deactivate and reactivate them.
class UserListWindow : public QDialog
{
    Q_OBJECT
public:
    UserListWindow(AccessControl& access, Prompts& prompts, QWidget* parent = nullptr);

    void reload();

private:
    int currentId() const;
    void edit(int id, bool newProfile);
    void toggleActive();
    void updateButtons();

    AccessControl& m_access;
    Prompts& m_prompts;
    QTableWidget* m_table = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_active = nullptr;
};

} // namespace quelvo
