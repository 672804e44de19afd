/*
 * Gives each test its own database: the constructor copies the template file named by
 * QUELVO_TEST_TEMPLATE into a private temporary folder, and connect opens that copy as SYSDBA
 * under the given connection name. Any failure is stored as text in m_error, leaving the object
 * invalid or returning a null connection.
 */
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace quelvo::test {

TestDatabase::TestDatabase()
{
    const QString templ = qEnvironmentVariable("QUELVO_TEST_TEMPLATE");
    if (templ.isEmpty() || !QFile::exists(templ)) {
        m_error = QStringLiteral("template database missing: ") + templ;
        return;
    }
    if (!QFile::copy(templ, path())) {
        m_error = QStringLiteral("cannot copy the template database");
        return;
    }
    // Owner read and write are set so the copy can be written even when the template file is not
    // writable.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_valid = true;
}

QString TestDatabase::path() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("TEST.FDB"));
}

DatabaseSettings TestDatabase::settings() const
{
    DatabaseSettings s;
    s.caminho = path();
    s.usuario = QStringLiteral("SYSDBA");
    return s;
}

std::unique_ptr<Database> TestDatabase::connect(const QString& connectionName)
{
    auto db = std::make_unique<Database>(connectionName);
    const Status st = db->open(settings());
    if (!st) {
        m_error = st.error().text();
        return nullptr;
    }
    return db;
}

QString TestDatabase::serverAddress()
{
    return qEnvironmentVariable("QUELVO_TEST_SERVER");
}

} // namespace quelvo::test
