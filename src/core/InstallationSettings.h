#pragma once

#include <QString>

namespace quelvo {

// Settings of the installation that must never be literals in the code: the database
// administrator password written into a recreated Quelvo.ini, the initial administrator of
// the access control, the default delete password. Kept in Instalacao.ini in the home folder
// (mode 0600), read literally (a pasted password hash comes back as written); an environment
// variable overrides each key (QUELVO_SYSDBA_PASSWORD, ...), which is how scripts and tests
// pass them. Keys are named "SECTION/KEY".
class InstallationSettings
{
public:
    explicit InstallationSettings(const QString& iniPath);

    QString sysdbaPassword() const;
    QString adminEmail() const;
    QString adminInitialPassword() const;
    QString logRetentionMonths() const;

    QString value(const QString& key, const QString& envName, const QString& fallback = {}) const;
    // Writes one key, keeping every other line of the file; false when it cannot be written.
    bool setValue(const QString& key, const QString& value);

private:
    QString m_path;
};

} // namespace quelvo
