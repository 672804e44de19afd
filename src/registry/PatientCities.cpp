#include "registry/PatientCities.h"

#include "data/Database.h"

namespace quelvo {

Result<QStringList> PatientCities::list()
{
    if (m_cities)
        return *m_cities;
    if (!m_db)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    // WIN_PTBR ignores case and accents; the names it holds equal come in the order of their bytes.
    auto q = m_db->exec(QStringLiteral("SELECT CIDADE FROM (SELECT DISTINCT CIDADE FROM CADASTRO "
                                       "WHERE CIDADE IS NOT NULL AND CIDADE <> '') "
                                       "ORDER BY CIDADE COLLATE WIN_PTBR, CIDADE"));
    if (!q)
        return q.error();
    QStringList cities;
    while (q.value().next())
        cities << q.value().value(0).toString();
    m_cities = cities;
    return cities;
}

} // namespace quelvo
