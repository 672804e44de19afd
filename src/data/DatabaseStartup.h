#pragma once

#include "core/Result.h"
#include "data/SchemaCreator.h"

namespace quelvo {

class AppContext;
class Database;
class HomePaths;

// Finds and opens the database at start-up: reads Quelvo.ini, offers to recreate it when
// missing, creates an embedded database that does not exist yet, and connects.
//
// An embedded database is created without a question only for a Quelvo.ini just written for
// a new installation (the BANCO_NOVO mark, which a recreated file also carries); otherwise the
// user is asked, naming the path, and "Não" ends the program. No folder is created for it
// (but the home folder's own tree for its Arquivo/QUELVOMAX.FDB), and a path that is damaged
// or not complete is an error, never a new database elsewhere.
class DatabaseStartup
{
public:
    enum class Outcome { Connected, Terminate };

    // The practice server's own path of the database, written into a recreated Quelvo.ini
    // after the address of a server.
    static inline const QString kDefaultServerPath = QStringLiteral("C:\\QUELVOMAX\\ARQUIVO\\QUELVOMAX.FDB");

    // `fill` fills a database created here (see SchemaCreator::createDatabase).
    static Result<Outcome> open(AppContext& context, Database& db, const SchemaCreator::FillStep& fill = {});

    // CAMINHO of a recreated Quelvo.ini from the address typed: this workstation ("127.0.0.1",
    // "localhost") is the embedded database of the home folder; another server is its address
    // followed by the practice server's path; "host[/port]:path" or a complete path is kept as
    // typed.
    static QString recreatedCaminho(const QString& answer, const HomePaths& paths);

    // The question asked before an embedded database is created where Quelvo.ini says.
    static QString missingDatabaseQuestion(const QString& path);
};

} // namespace quelvo
