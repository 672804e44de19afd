#pragma once

#include <QDialog>

class QLabel;
class QPixmap;

namespace quelvo {

// "Q U E L V O": the product with the program's version, the operating system, the
// physical memory and a one-panel status line. It is also the start-up splash: created with
// the status "Aguarde!   Atualizando tabelas locais.", which the about action clears.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kSplashStatus = QStringLiteral("Aguarde!   Atualizando tabelas locais.");

    explicit AboutWindow(QWidget* parent = nullptr);

    // The splash of the start: caption, status text, shown and painted at once. It frees
    // itself when closed.
    static AboutWindow* showSplash(const QString& caption);
    // The about box of the help menu: modal, with an empty status line.
    static void showAbout(QWidget* parent, const QPixmap& logo);

    void setStatusText(const QString& text);
    QString statusText() const;
    void setLogo(const QPixmap& logo);

    enum class OsFamily { Windows9x, WindowsNT, Other };

    // "QuelvoMax 1.2.3.4", from the version the program was built with.
    static QString versionText();
    // "Windows NT 10.0 (Build 19045)", "Windows 4.10 (Build 2222: A)", "Linux 6.1" ...
    static QString formatOperatingSystem(OsFamily family, const QString& platformName, int major, int minor, int build,
                                         const QString& servicePack);
    static QString operatingSystemText();
    // Installed physical memory in kilobytes (0 when it cannot be read).
    static qint64 physicalMemoryKb();
    // "16.384.000 KB": grouped the Brazilian way.
    static QString formatMemory(qint64 kilobytes);

private:
    QLabel* m_logo = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace quelvo
