#pragma once

#include "core/Prompts.h"

#include <QList>
#include <QVariant>

namespace quelvo::test {

// Prompts for tests: answers are queued ahead; every request is recorded so a test can
// check what the user was asked. A request without a queued answer is recorded as
// unanswered and gets the cancelling answer (Esc, no text, no file).
class ScriptedPrompts : public Prompts
{
public:
    struct Asked
    {
        QString kind; // "message", "input", "password", "colour", "open", "save"
        QString title;
        QString text;
        QStringList buttons;
        bool answered = false;
    };

    // Queue answers in the order the requests will come: a button index for messages,
    // a string for input/password/file dialogs (QVariant() = cancelled), a QColor.
    void answerNext(const QVariant& answer) { m_answers << answer; }
    void answerButton(int index) { m_answers << QVariant(index); }

    int ask(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText) override;
    std::optional<QString> password(const PasswordRequest& request) override;
    std::optional<QColor> colour(const QColor& initial) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& suggestedPath, const QString& filter) override;

    const QList<Asked>& asked() const { return m_asked; }
    QStringList texts() const;
    int unanswered() const;
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }
    void clear()
    {
        m_asked.clear();
        m_answers.clear();
    }

private:
    std::optional<QVariant> take();
    QList<QVariant> m_answers;
    QList<Asked> m_asked;
};

} // namespace quelvo::test
