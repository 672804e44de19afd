#pragma once

#include "core/Prompts.h"

#include <QDialog>

class QLineEdit;

namespace quelvo {

// "Senha de acesso": the physician line, a masked entry in upper case, "OK" and "Esc para sair".
// OK with nothing typed does nothing; Esc leaves without a password.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordDialog(const PasswordRequest& request, QWidget* parent = nullptr);
    QString text() const;

private:
    QLineEdit* m_edit = nullptr;
};

} // namespace quelvo
