#pragma once

#include "core/Result.h"

#include <QStringList>

#include <optional>

namespace quelvo {

class Database;

// The cities of the register, offered beside the city field of the patient window: every
// distinct CIDADE of CADASTRO, empty ones left out, in Portuguese order ("Érico Cardoso" among the
// E's). Read from the database when first asked for and kept for the session; a saved worker
// may bring a new city, so saving one makes the next request read them again.
class PatientCities
{
public:
    explicit PatientCities(Database* db) : m_db(db) {}

    Result<QStringList> list();
    // The next list() reads the database again.
    void invalidate() { m_cities.reset(); }
    bool isCached() const { return m_cities.has_value(); }

private:
    Database* m_db;
    std::optional<QStringList> m_cities;
};

} // namespace quelvo
