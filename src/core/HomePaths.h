#pragma once

#include <QDir>
#include <QString>

namespace quelvo {

// The QuelvoMax home folder and the files the program keeps in it.
// Resolution order: an explicit folder (command line), $QUELVO_HOME, ~/QuelvoMax.
class HomePaths
{
public:
    explicit HomePaths(const QString& explicitHome = {});

    QString home() const { return m_home; }
    QString iniFile() const { return file(QStringLiteral("Quelvo.ini")); }
    QString installationFile() const { return file(QStringLiteral("Instalacao.ini")); }
    QString tablesDir() const { return file(QStringLiteral("Tabelas")); }
    QString archiveDir() const { return file(QStringLiteral("Arquivo")); }
    QString defaultDatabase() const { return file(QStringLiteral("Arquivo/QUELVOMAX.FDB")); }
    QString photosDir() const { return file(QStringLiteral("Fotos")); }
    QString logosDir() const { return file(QStringLiteral("Logotipos")); }
    QString colourPlatesDir() const { return file(QStringLiteral("AV")); }
    QString menuLayoutFile() const { return file(QStringLiteral("QMAXMenu")); }
    QString file(const QString& relative) const { return QDir(m_home).filePath(relative); }

    // Creates the home folder (mode 0700, also set again on a folder of this user that has
    // another) and its standard sub-folders; false when one cannot be created.
    bool ensureFolders() const;

private:
    QString m_home;
};

} // namespace quelvo
