#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace quelvo {

class Prompts;

// "DEFINIR A SENHA": the password typed twice, masked and in upper case, at most 15
// characters, never empty. OK checks the entries; Esc cancels. Under the title it says whose
// password it is: "MÉDICO COORDENADOR" and his name for the coordinator, "ADMINISTRADOR" or
// "USUÁRIO" with the login or name for the program's users.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 15;
    static inline const QString kTooLong = QStringLiteral("Tamanho máximo de 15 caracteres!");
    static inline const QString kMismatch = QStringLiteral("SENHA NÃO CONFERE!");
    static inline const QString kEmpty = QStringLiteral("Senha não pode ser nula!");

    // Whose password is defined (the line under the title).
    static inline const QString kCoordinator = QStringLiteral("MÉDICO COORDENADOR");
    static inline const QString kAdministrator = QStringLiteral("ADMINISTRADOR");
    static inline const QString kUser = QStringLiteral("USUÁRIO");
    static inline const QString kDeletePassword = QStringLiteral("SENHA PARA DELETAR REGISTROS");

    // `owner` is one of the texts above, `name` the coordinator's name or the user's login or name.
    NewPasswordDialog(Prompts& prompts, const QString& owner, const QString& name, QWidget* parent = nullptr);

    // Shows the dialog; the password entered, or nothing when it was cancelled.
    static std::optional<QString> ask(Prompts& prompts, const QString& owner, const QString& name,
                                      QWidget* parent = nullptr);

    // The first entry, as typed.
    QString password() const;

public Q_SLOTS:
    // What OK does: closes with OK when the entries are acceptable, otherwise says why and
    // puts the focus back on the entry to correct.
    void tryAccept();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complain(const QString& text, QLineEdit* focus);
    void checkLeftEmpty(QLineEdit* edit);

    Prompts& m_prompts;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_retype = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_complaining = false;
};

} // namespace quelvo
