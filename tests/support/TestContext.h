#pragma once

#include "core/AppContext.h"
#include "data/Database.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace quelvo::test {

// What most module tests need: a fresh database copy with a connection, a temporary home
// folder, scripted prompts, and an AppContext wired to them (clock fixed when set).
class TestContext
{
public:
    TestContext();

    bool isValid() const { return db != nullptr; }
    QString error() const { return testDb.error(); }

    // Runs a statement of the test's own fixture; false (and a warning) when it fails.
    bool run(const QString& sql, const QVariantList& values = {});
    // First column of the first row as an integer, -1 on error.
    int count(const QString& sql, const QVariantList& values = {});
    // First column of the first row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    void fixClock(const QDateTime& now);

    QTemporaryDir home;
    TestDatabase testDb;
    std::unique_ptr<Database> db;
    ScriptedPrompts prompts;
    AppContext context;
};

} // namespace quelvo::test
