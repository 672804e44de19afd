#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelvo {

// A message box as the program asks it: kind, title, text and button captions.
struct MessageRequest
{
    enum class Kind { Information, Warning, Error, Confirmation };
    Kind kind = Kind::Information;
    QString title;
    QString text;
    QStringList buttons;
    int defaultButton = 0;
};

// The masked password entry (caption, the physician line, prompt and footer).
struct PasswordRequest
{
    QString caption;
    QString header;
    QString name;
    QString prompt;
    QString footer;
    bool upperCase = true;
};

// Every message box, input box and common dialog goes through this interface. The
// application answers with real dialogs; tests queue answers ahead and read back what was asked.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Index of the button pressed, or -1 when the box was closed without one (Esc).
    virtual int ask(const MessageRequest& request) = 0;
    // The text typed, or nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& defaultText) = 0;
    // The password typed, or nothing when the dialog was left with Esc.
    virtual std::optional<QString> password(const PasswordRequest& request) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
    // A file name, or empty when cancelled.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& suggestedPath, const QString& filter) = 0;

    // The program's standard boxes.
    static inline const QString kInfoTitle = QStringLiteral("I N F O R M A Ç Ã O");
    static inline const QString kConfirmTitle = QStringLiteral("C O N F I R M A Ç Ã O");

    void information(const QString& text, const QString& title = kInfoTitle);
    void warning(const QString& text);
    void error(const QString& text);
    // "Sim" / "Cancelar" under the confirmation title; true for "Sim".
    bool confirm(const QString& text);
    // Yes/No box whose title and captions the caller gives; true for Yes.
    bool confirmCustom(const QString& text, const QString& title, const QString& yesCaption, const QString& noCaption);
    // "VOCÊ NÃO ESTÁ AUTORIZADO A APAGAR DADOS."
    void notAuthorisedToDelete();
};

} // namespace quelvo
