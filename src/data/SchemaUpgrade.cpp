/*
 * Runs the upgrade steps in their listed order through one SchemaBuilder, which holds the creation
 * script and the catalogue cache for every step. A step counts as run when its guard held or it
 * executed a statement. The first failing step ends the loop. The database's cached catalogue is
 * invalidated afterwards, whether or not a step failed.
 */
#include "data/SchemaUpgrade.h"

#include "data/CreationScript.h"
#include "data/Database.h"
#include "data/SchemaBuilder.h"
#include "data/SchemaUpgradeSteps.h"

namespace quelvo {

SchemaUpgrade::SchemaUpgrade(Database& db, const InstallationSettings& settings) : m_db(db), m_settings(settings) {}

Status SchemaUpgrade::run(const QDate& today)
{
    // Cleared first, so the list describes only this run, even after an early return.
    m_stepsRun.clear();
    const CreationScript script = CreationScript::base();
    if (script.isEmpty())
        return makeError(QStringLiteral("O roteiro de criação do banco de dados não foi encontrado."));
    SchemaBuilder builder(m_db, script);
    if (const Status st = builder.loadCatalogue(); !st)
        return makeError(QStringLiteral("Não foi possível ler as tabelas do banco de dados."), st.error().text());

    // The guards of the marker steps test the tables and views as they were before the first step.
    QSet<QString> listed;
    for (const QString& name : builder.catalogue().relationNames())
        listed.insert(name);

    SchemaUpgradeSteps steps(builder, m_settings, today, listed);
    Status result;
    for (const SchemaUpgradeSteps::Step& step : SchemaUpgradeSteps::all()) {
        builder.beginStep(step.number, QString::fromUtf8(step.name));
        result = steps.run(step);
        // The step is recorded before the break, so a failing step whose guard held still appears
        // in stepsRun.
        if (steps.held() || builder.didWork())
            m_stepsRun << step.number;
        if (!result)
            break;
    }
    m_db.invalidateCatalogue();
    return result;
}

} // namespace quelvo
