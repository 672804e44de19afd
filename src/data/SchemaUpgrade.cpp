#include "SchemaUpgrade.h"

#include "Database.h"
#include "InstallationSettings.h"

namespace quelvo {

SchemaUpgrade::SchemaUpgrade(Database& db, const InstallationSettings& settings) : m_db(db), m_settings(settings) {}

Status SchemaUpgrade::run(const QDate& today)
{
    Q_UNUSED(today);
    m_stepsRun.clear();
    return makeError(QStringLiteral("A atualização do banco de dados ainda não foi implementada."));
}

} // namespace quelvo
