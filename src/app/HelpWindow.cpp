/*
 * A top-level help window: Back, Contents and Close buttons above a QTextBrowser that reads pages
 * from the :/help resource folder. showPage() falls back to the index when a window has no page,
 * and pageFor() finds the page by walking up the widget's parents. m_page follows the page shown,
 * whether it was set here or reached by following a link.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quelvo {

// With the Qt::Window flag the widget is a window of its own even when it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAjuda"));
    setWindowTitle(QStringLiteral("Quelvo - Ajuda"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("< Voltar"), this);
    back->setObjectName(QStringLiteral("backPushButton"));
    auto* contents = new QPushButton(QStringLiteral("Conteúdo"), this);
    contents->setObjectName(QStringLiteral("contentsPushButton"));
    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("closePushButton"));
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpTextBrowser"));
    // Links are not handed to the system's browser. Relative links resolve against :/help, so
    // pages can link to one another by file name.
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    layout->addWidget(m_browser);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    // The Back button is enabled only while the browser has history to go back to.
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] { showPage(kIndexPage); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { m_page = url.fileName().section(QLatin1Char('.'), 0, 0); });
    back->setEnabled(false);
    resize(560, 480);
}

QString HelpWindow::resourcePath(const QString& windowName)
{
    // For example "frmAjuda" becomes ":/help/frmAjuda.html".
    return QStringLiteral(":/help/%1.html").arg(windowName);
}

bool HelpWindow::hasPage(const QString& windowName)
{
    // An empty name never has a page, whatever resources exist.
    return !windowName.isEmpty() && QFile::exists(resourcePath(windowName));
}

void HelpWindow::showPage(const QString& windowName)
{
    const QString page = hasPage(windowName) ? windowName : kIndexPage;
    // Prefixing "qrc" to ":/help/x.html" gives the URL "qrc:/help/x.html".
    m_browser->setSource(QUrl(QStringLiteral("qrc") + resourcePath(page)));
    // Set here as well, so currentPage() holds the name as soon as showPage() returns.
    m_page = page;
}

QString HelpWindow::pageFor(const QWidget* widget)
{
    // Starting at `widget` and going outwards, a window that holds an MDI area first offers the
    // object name of its active child window. For example, for the main window with an active
    // child whose widget is named "frmX" and has a page, the result is "frmX". Otherwise the
    // window's own name is tried, then its parents, and finally the index.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* area = w->findChild<const QMdiArea*>(); area && w->isWindow()) {
            if (const QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget()) {
                const QString child = sub->widget()->objectName();
                if (hasPage(child))
                    return child;
            }
        }
        if (hasPage(w->objectName()))
            return w->objectName();
    }
    return kIndexPage;
}

} // namespace quelvo
