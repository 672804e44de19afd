#pragma once

#include "data/Database.h"
#include "data/DatabaseSettings.h"

#include <QTemporaryDir>

#include <memory>

namespace quelvo::test {

// A fresh embedded database for a test: a copy of the template database that ctest
// creates once per run (QUELVO_TEST_TEMPLATE), in a temporary folder of its own.
class TestDatabase
{
public:
    TestDatabase();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString path() const;
    QString folder() const { return m_dir.path(); }
    DatabaseSettings settings() const;

    // A connection to the copy, opened; a second name gives a second, independent connection.
    std::unique_ptr<Database> connect(const QString& connectionName = QStringLiteral("QVX_TEST"));

    // The loopback server of the test run: "host/port" and SYSDBA password from the
    // environment (QUELVO_TEST_SERVER, QUELVO_TEST_SYSDBA_PASSWORD); empty when not running.
    static QString serverAddress();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};

} // namespace quelvo::test
