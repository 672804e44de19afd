#pragma once

#include <QDialog>

class QLineEdit;

namespace quelvo {

// The log-in window: user name and password (masked, in upper case like every password
// of the program). "Entrar" accepts, "Cancelar" or Esc gives up.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    void setLogin(const QString& login);
    QString login() const;
    QString password() const;

private:
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace quelvo
