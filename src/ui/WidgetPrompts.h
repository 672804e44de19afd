#pragma once

#include "core/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace quelvo {

// The real dialogs: message boxes with the program's own captions, input boxes, the
// password entry, colour and file dialogs. Boxes are centred on the main window
// (horizontally less 100 pixels).
class WidgetPrompts : public Prompts
{
public:
    explicit WidgetPrompts(QWidget* mainWindow = nullptr);
    void setMainWindow(QWidget* w) { m_main = w; }

    int ask(const MessageRequest& request) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText) override;
    std::optional<QString> password(const PasswordRequest& request) override;
    std::optional<QColor> colour(const QColor& initial) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& suggestedPath, const QString& filter) override;

private:
    void place(QWidget* dialog) const;
    QWidget* parentWidget() const;
    QPointer<QWidget> m_main;
};

} // namespace quelvo
