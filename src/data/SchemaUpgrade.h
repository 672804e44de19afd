#pragma once

#include "core/Result.h"

#include <QDate>
#include <QStringList>

namespace quelvo {

class Database;
class InstallationSettings;

// Brings an older database up to the current layout. Runs at every start, right after
// connecting: the ordered steps of SchemaUpgradeSteps, each guarded by the presence or
// absence of a marker table (read once, before the first step) or of a single column, each
// statement executed by itself. Every step checks that an object is absent before creating
// it, so a step interrupted halfway runs again cleanly at the next start. A step that fails
// stops the upgrade with a message that names the step and the object, and the database's
// text; the program must not go on.
class SchemaUpgrade
{
public:
    SchemaUpgrade(Database& db, const InstallationSettings& settings);

    Status run(const QDate& today);

    // The numbers of the steps whose guard held in the last run (for the tests and the log).
    QList<int> stepsRun() const { return m_stepsRun; }

private:
    Database& m_db;
    const InstallationSettings& m_settings;
    QList<int> m_stepsRun;
};

} // namespace quelvo
