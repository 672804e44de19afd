#pragma once

#include "app/AccessControl.h"

#include <QDialog>

#include <memory>

namespace Ui {
class UserEditDialog;
}

namespace quelvo {

class Prompts;

// A user or a profile of the access control: its data and its rights per main-window
// command. OK saves both; errors are shown and the dialog stays open.
class UserEditDialog : public QDialog
{
    Q_OBJECT
public:
    UserEditDialog(AccessControl& access, Prompts& prompts, const UserAccount& account, QWidget* parent = nullptr);
    ~UserEditDialog() override;

    // What OK does: saves and closes, or says why not.
    void trySave();
    int savedId() const { return m_account.id; }

private:
    void fill();
    AccessControl& m_access;
    Prompts& m_prompts;
    UserAccount m_account;
    std::unique_ptr<Ui::UserEditDialog> m_ui;
};

} // namespace quelvo
