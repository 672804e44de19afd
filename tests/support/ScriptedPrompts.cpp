/*
 * Stands in for user dialogs in tests. Each prompt is answered from a queue of scripted QVariant
 * answers, taken first in, first out. Every prompt is logged with its kind, title, text, options
 * and whether an answer was there. Tests queue answers before the code under test runs, then read
 * texts() and unanswered() to see what was asked.
 */
#include "support/ScriptedPrompts.h"

namespace quelvo::test {

std::optional<QVariant> ScriptedPrompts::take()
{
    // An exhausted queue gives no answer instead of failing, so the prompt is logged as
    // unanswered.
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

int ScriptedPrompts::ask(const MessageRequest& request)
{
    Asked a{QStringLiteral("message"), request.title, request.text, request.buttons, false};
    int result = -1;
    // A box with a single button needs no answer: it can only be acknowledged.
    if (request.buttons.size() == 1 && (m_answers.isEmpty() || m_answers.first().typeId() != QMetaType::Int)) {
        a.answered = true;
        result = 0;
    } else if (auto v = take()) {
        a.answered = true;
        // A queued null gives -1 but counts as answered; an empty queue also gives -1, logged as
        // unanswered.
        result = v->isNull() ? -1 : v->toInt();
    }
    m_asked << a;
    return result;
}

std::optional<QString> ScriptedPrompts::inputText(const QString& title, const QString& prompt,
                                                  const QString& defaultText)
{
    // The default text is logged as the only option.
    Asked a{QStringLiteral("input"), title, prompt, {defaultText}, false};
    auto v = take();
    a.answered = v.has_value();
    m_asked << a;
    // A null answer gives no text, the same as an empty queue, but it is logged as answered.
    if (!v || v->isNull())
        return std::nullopt;
    return v->toString();
}

std::optional<QString> ScriptedPrompts::password(const PasswordRequest& request)
{
    Asked a{QStringLiteral("password"), request.caption, request.prompt, {}, false};
    auto v = take();
    a.answered = v.has_value();
    m_asked << a;
    if (!v || v->isNull())
        return std::nullopt;
    return v->toString();
}

std::optional<QColor> ScriptedPrompts::colour(const QColor& initial)
{
    // The name of the initial colour is logged as the text.
    Asked a{QStringLiteral("colour"), {}, initial.name(), {}, false};
    auto v = take();
    a.answered = v.has_value();
    m_asked << a;
    if (!v || v->isNull())
        return std::nullopt;
    return v->value<QColor>();
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& folder, const QString&)
{
    Asked a{QStringLiteral("open"), title, folder, {}, false};
    auto v = take();
    a.answered = v.has_value();
    m_asked << a;
    // With no answer the returned path is empty.
    return v ? v->toString() : QString();
}

QString ScriptedPrompts::saveFileName(const QString& title, const QString& suggestedPath, const QString&)
{
    Asked a{QStringLiteral("save"), title, suggestedPath, {}, false};
    auto v = take();
    a.answered = v.has_value();
    m_asked << a;
    return v ? v->toString() : QString();
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Asked& a : m_asked)
        out << a.text;
    return out;
}

// Counts the prompts that met an empty queue; single-button message boxes never count, since they
// are always acknowledged.
int ScriptedPrompts::unanswered() const
{
    int n = 0;
    for (const Asked& a : m_asked)
        if (!a.answered)
            ++n;
    return n;
}

} // namespace quelvo::test
