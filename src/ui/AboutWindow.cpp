/*
 * Builds the dialog that shows the product name, the build version, the operating system and the
 * installed physical memory, with a one-label status bar at the bottom. The same window serves two
 * uses: showSplash() leaves a self-deleting splash that is painted at once and whose status
 * start-up code changes through setStatusText(), while showAbout() runs a modal box with the logo
 * and an empty status. The static helpers read the platform and format its values, so they work
 * without a window.
 */
#include "ui/AboutWindow.h"

#include "core/BrazilianLocale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace quelvo {

namespace {

// Creates a label owned by parent, gives it an object name and appends it to the layout.
QLabel* addLabel(QLayout* layout, QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Q U E L V O"));

    // Zero outer margins let the status bar reach the dialog's edges; the body and button rows set
    // their own margins.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 16, 16, 8);
    body->setSpacing(16);
    outer->addLayout(body);

    // Stays hidden until setLogo() gets a non-null pixmap, and a hidden widget takes no room in
    // the layout.
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logoLabel"));
    m_logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_logo->hide();
    body->addWidget(m_logo);

    auto* texts = new QVBoxLayout;
    body->addLayout(texts, 1);
    QLabel* product = addLabel(texts, this, QStringLiteral("productLabel"), QStringLiteral("QuelvoMax"));
    // The product name is bold at 1.8 times the label's default size; for example, 9 pt becomes
    // 16.2 pt.
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.8);
    product->setFont(big);
    addLabel(texts, this, QStringLiteral("versionLabel"), versionText());
    texts->addSpacing(8);
    addLabel(texts, this, QStringLiteral("osCaptionLabel"), QStringLiteral("Sistema operacional:"));
    addLabel(texts, this, QStringLiteral("osLabel"), operatingSystemText());
    addLabel(texts, this, QStringLiteral("memoryCaptionLabel"), QStringLiteral("Memória física:"));
    // A failed memory read shows as "0 KB".
    addLabel(texts, this, QStringLiteral("memoryLabel"), formatMemory(physicalMemoryKb()));
    texts->addStretch(1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okPushButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 8);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    outer->addLayout(buttons);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    // The status starts with the splash text; showAbout() clears it.
    m_status = new QLabel(kSplashStatus, statusBar);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    statusBar->addWidget(m_status, 1);
    outer->addWidget(statusBar);

    setMinimumWidth(380);
}

AboutWindow* AboutWindow::showSplash(const QString& caption)
{
    auto* w = new AboutWindow;
    // The caller keeps only a raw pointer, and closing the splash deletes it, so the pointer must
    // not be used after close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(caption);
    w->setStatusText(kSplashStatus);
    w->show();
    // Paints at once, because the start-up work that follows may run before the event loop reaches
    // a scheduled paint.
    w->repaint();
    return w;
}

void AboutWindow::showAbout(QWidget* parent, const QPixmap& logo)
{
    // Lives on the stack: exec() blocks until OK or close, and the dialog is destroyed on return.
    AboutWindow about(parent);
    about.setLogo(logo);
    about.setStatusText(QString());
    about.exec();
}

void AboutWindow::setStatusText(const QString& text)
{
    m_status->setText(text);
    // Repaints at once so a status change shows while the caller is still busy; a hidden window
    // only keeps the text.
    if (isVisible())
        m_status->repaint();
}

QString AboutWindow::statusText() const
{
    return m_status->text();
}

void AboutWindow::setLogo(const QPixmap& logo)
{
    // A null logo is passed through unchanged and the label is hidden; otherwise the logo is
    // scaled to fit 128×128 with its proportions kept, so 512×256 becomes 128×64.
    m_logo->setPixmap(logo.isNull() ? logo : logo.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_logo->setVisible(!logo.isNull());
}

QString AboutWindow::versionText()
{
    return QStringLiteral("QuelvoMax %1.%2.%3.%4")
        .arg(QUELVO_VERSION_MAJOR)
        .arg(QUELVO_VERSION_MINOR)
        .arg(QUELVO_VERSION_PATCH)
        .arg(QUELVO_VERSION_TWEAK);
}

QString AboutWindow::formatOperatingSystem(OsFamily family, const QString& platformName, int major, int minor,
                                           int build, const QString& servicePack)
{
    // The head is "name major.minor"; the Other family stops there, with no build or service pack.
    const QString head = QStringLiteral("%1 %2.%3").arg(platformName).arg(major).arg(minor);
    if (family == OsFamily::Other)
        return head;
    // The 9x family keeps the build number in the low word only.
    const int shownBuild = family == OsFamily::Windows9x ? (build & 0xFFFF) : build;
    // For example, Windows9x with build 0x040A08AE keeps 0x08AE, which is 2222, and service pack
    // "A" gives "Windows 4.10 (Build 2222: A)".
    if (servicePack.isEmpty())
        return QStringLiteral("%1 (Build %2)").arg(head).arg(shownBuild);
    return QStringLiteral("%1 (Build %2: %3)").arg(head).arg(shownBuild).arg(servicePack);
}

QString AboutWindow::operatingSystemText()
{
#if defined(Q_OS_WIN)
    // microVersion() is -1 when unknown, so it is clamped to 0; no service pack is reported.
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    return formatOperatingSystem(OsFamily::WindowsNT, QStringLiteral("Windows NT"), v.majorVersion(), v.minorVersion(),
                                 qMax(0, v.microVersion()), QString());
#else
    // Only the first letter of the kernel type is capitalised, so "linux" becomes "Linux";
    // fromString reads the leading numeric parts of the kernel version, so "6.1.0-13" gives 6.1.
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    const QVersionNumber v = QVersionNumber::fromString(QSysInfo::kernelVersion());
    return formatOperatingSystem(OsFamily::Other, name, v.majorVersion(), v.minorVersion(), 0, QString());
#endif
}

qint64 AboutWindow::physicalMemoryKb()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status;
    // GlobalMemoryStatusEx needs dwLength set before the call; on failure 0 is returned.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return static_cast<qint64>(status.ullTotalPhys / 1024);
#elif defined(Q_OS_UNIX)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The page count is widened to 64 bits before the multiplication: 4,000,000 pages of 4096
    // bytes is 16,384,000,000 bytes, more than a 32-bit long holds, which gives 16,000,000 KB.
    return static_cast<qint64>(pages) * pageSize / 1024;
#else
    return 0;
#endif
}

QString AboutWindow::formatMemory(qint64 kilobytes)
{
    QLocale locale = brazilianLocale();
    // Resets the number options so that group separators are written whatever options
    // brazilianLocale() returns with.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(kilobytes) + QStringLiteral(" KB");
}

} // namespace quelvo
