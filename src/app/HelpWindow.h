#pragma once

#include <QWidget>

class QTextBrowser;

namespace quelvo {

// The program's help: short pages shipped with the program (":/help/<window name>.html"),
// one per window, shown in a browser window opened at the page of the window the user is in.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kIndexPage = QStringLiteral("index");

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page of a window (its object name), or the contents when it has none.
    void showPage(const QString& windowName);
    QString currentPage() const { return m_page; }

    // The page of `widget`: the first of the widget and its parents that has one; for the
    // main window, the page of its active child window first.
    static QString pageFor(const QWidget* widget);
    static bool hasPage(const QString& windowName);
    static QString resourcePath(const QString& windowName);

private:
    QTextBrowser* m_browser = nullptr;
    QString m_page;
};

} // namespace quelvo
