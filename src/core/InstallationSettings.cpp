/*
 * Reads and writes installation settings named "SECTION/KEY" in one INI file, and lets an
 * environment variable override each read. value() checks the variable first and only then loads
 * the file. It loads the file again on every call, so the next read sees a change written by
 * setValue().
 */
#include "core/InstallationSettings.h"

#include "core/IniFile.h"

namespace quelvo {

namespace {

// "SECTION/KEY" → section and key.
std::pair<QString, QString> splitKey(const QString& key)
{
    // Splits at the first slash: "A/B/C" gives section "A" and key "B/C". Without a slash, the
    // section is empty and the whole text is the key.
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), key};
    return {key.left(slash), key.mid(slash + 1)};
}

} // namespace

InstallationSettings::InstallationSettings(const QString& iniPath) : m_path(iniPath) {}

QString InstallationSettings::value(const QString& key, const QString& envName, const QString& fallback) const
{
    if (!envName.isEmpty() && qEnvironmentVariableIsSet(envName.toLatin1().constData()))
        return qEnvironmentVariable(envName.toLatin1().constData());
    // An unreadable file falls back for every key. The same fallback is handed on for a key that
    // is absent.
    const Result<IniFile> ini = IniFile::load(m_path);
    if (!ini)
        return fallback;
    const auto [section, name] = splitKey(key);
    return ini.value().value(section, name, fallback);
}

bool InstallationSettings::setValue(const QString& key, const QString& value)
{
    Result<IniFile> ini = IniFile::loadOrEmpty(m_path);
    if (!ini)
        return false;
    const auto [section, name] = splitKey(key);
    // The file is saved only when setting the key succeeded; either failure returns false.
    return ini.value().setValue(section, name, value) && ini.value().save(m_path);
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
