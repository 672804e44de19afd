#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

class Database;

// The built-in reference tables a new database starts with, carried as resources
// (resources/reference/*.tsv, made by tools/reference-convert from the public data):
// states, CBO occupations, CID-10 subcategories, CNAE subclasses, the medication list and the
// default rows of the screen table. The municipalities (municipios.tsv) are read by whoever needs
// them through table().
class ReferenceData
{
public:
    // Resource names of the tables (":/reference/<name>.tsv").
    static inline const QString kStates = QStringLiteral("estados");
    static inline const QString kIssuers = QStringLiteral("emissores");
    static inline const QString kOccupations = QStringLiteral("cbo");
    static inline const QString kDiseases = QStringLiteral("cid10");
    static inline const QString kActivities = QStringLiteral("cnae");
    static inline const QString kMedications = QStringLiteral("remedios");
    static inline const QString kScreenRows = QStringLiteral("telas");
    static inline const QString kMunicipalities = QStringLiteral("municipios");

    // Fills the reference tables of a newly created database in one transaction, then seeds
    // the screen table (ScreenTableSeeder). A table that already holds rows is left as it is.
    // This is the fill step SchemaCreator runs after creating the objects.
    static Status fill(Database& db);

    // The rows of a resource table: one list of fields per line, the column line left out. An
    // empty field stands for a null value.
    static Result<QList<QStringList>> table(const QString& name);
};

} // namespace quelvo
