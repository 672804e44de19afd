#pragma once

#include "core/Result.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace quelvo {

class Database;
class WriteTransaction;

// The deletions of the company pages. Each one runs its checks and all its statements in
// one write transaction: either every row goes or, on any refusal, none. A refusal of the
// database (a row another table still points to) comes back as kRefused with the database's
// text as detail, and so does a sector or function that a worker's employment history names:
// those histories are never touched, and FUNCAOANT.SETORID, which has no foreign key, is
// checked here.
class CompanyDeletion
{
public:
    static inline const QString kRefused = QStringLiteral("Exclusão não permitida, registro presente em outro arquivo");
    static inline const QString kCompanyHasSectors = QStringLiteral("Esta empresa não pode ser apagada!");
    static inline const QString kSectorHasFunctions = QStringLiteral("Existem funções programadas neste setor");
    // Details of kRefused for a sector or function that a worker's history names.
    static inline const QString kSectorInHistory =
        QStringLiteral("O setor consta do histórico de funções de um funcionário.");
    static inline const QString kFunctionInHistory =
        QStringLiteral("A função consta do histórico de funções de um funcionário.");

    explicit CompanyDeletion(Database& db);

    // The company with its other data, coordinator and e-mail contacts; refused
    // (kCompanyHasSectors) while it has sectors.
    Status deleteCompany(int firmaId);
    // The sector with every function of it (their risks and programmed exams) and its own
    // risks. With `refuseWithFunctions` a sector that still has functions is refused
    // (kSectorHasFunctions) instead.
    Status deleteSector(int setorId, bool refuseWithFunctions);
    // The function with its risks and programmed exams.
    Status deleteFunction(int funcaoId);
    // Every row of one programmed-exam table (MP_EXAMEFUNC, MP_EXAMEPER, MP_EXAMEDEM) of the function.
    Status deleteExamList(const QString& table, int funcaoId);
    // The company's EMPRESA_DOIS row.
    Status deleteOtherData(int firmaId);

    // Whether any employment history names the sector (directly or by one of its functions),
    // or the function.
    Result<bool> sectorInHistory(int setorId);
    Result<bool> functionInHistory(int funcaoId);

private:
    // Runs `body` in one write transaction, committed when it succeeds and rolled back otherwise.
    Status inTransaction(const std::function<Status(WriteTransaction&)>& body);

    Database& m_db;
};

} // namespace quelvo
