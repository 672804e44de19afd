#include "core/InstallationSettings.h"

#include <QFile>
#include <QSettings>

namespace quelvo {

InstallationSettings::InstallationSettings(const QString& iniPath) : m_path(iniPath) {}

QString InstallationSettings::value(const QString& key, const QString& envName, const QString& fallback) const
{
    if (!envName.isEmpty() && qEnvironmentVariableIsSet(envName.toLatin1().constData()))
        return qEnvironmentVariable(envName.toLatin1().constData());
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

bool InstallationSettings::setValue(const QString& key, const QString& value)
{
    {
        QSettings ini(m_path, QSettings::IniFormat);
        ini.setValue(key, value);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString InstallationSettings::sysdbaPassword() const
{
    return value(QStringLiteral("FIREBIRD/SYSDBA_PASSWORD"), QStringLiteral("QUELVO_SYSDBA_PASSWORD"));
}

QString InstallationSettings::adminEmail() const
{
    return value(QStringLiteral("ACESSO/ADMIN_EMAIL"), QStringLiteral("QUELVO_ADMIN_EMAIL"));
}

QString InstallationSettings::adminInitialPassword() const
{
    return value(QStringLiteral("ACESSO/ADMIN_SENHA_INICIAL"), QStringLiteral("QUELVO_ADMIN_PASSWORD"));
}

QString InstallationSettings::logRetentionMonths() const
{
    return value(QStringLiteral("AUDITORIA/MESES_RETENCAO"), QStringLiteral("QUELVO_LOG_RETENTION_MONTHS"),
                 QStringLiteral("12"));
}

} // namespace quelvo
