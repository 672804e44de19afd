/*
 * Deletes companies, sectors, functions, exam lists and other data. Each method runs inside
 * inTransaction, which wraps the body in one write transaction and rewrites a foreign-key refusal
 * as kRefused. The bodies count blocking rows first and return a refusal before any DELETE runs.
 * They then delete child rows before their parents: the function tables through kFunctionTables,
 * then the functions, the sector's risks and the sector itself. sectorInHistory and
 * functionInHistory run the same history counts outside any transaction, so a caller can get the
 * answer without deleting anything.
 */
#include "companies/CompanyDeletion.h"

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/WriteTransaction.h"

#include <QStringList>

namespace quelvo {

namespace {

// Rows of a sector's functions, before the functions themselves.
const QStringList kFunctionTables = {QStringLiteral("MP_FUNCAO"), QStringLiteral("MP_EXAMEFUNC"),
                                     QStringLiteral("MP_EXAMEPER"), QStringLiteral("MP_EXAMEDEM")};

// A foreign key that refused the deletion is told as the pages tell it, the database's text below.
Error asRefusal(const Error& error)
{
    // Only reference errors are rewritten. The database's detail becomes the new detail, or its
    // message when the detail is empty, and the error code is kept.
    if (DatabaseError::kindOf(error) != DatabaseError::Kind::Reference)
        return error;
    return makeError(CompanyDeletion::kRefused, error.detail.isEmpty() ? error.message : error.detail, error.code);
}

} // namespace

CompanyDeletion::CompanyDeletion(Database& db) : m_db(db) {}

Status CompanyDeletion::inTransaction(const std::function<Status(WriteTransaction&)>& body)
{
    // Every failing status from the body passes through asRefusal, including refusals the body
    // made itself; errors that are not reference errors come back unchanged.
    if (Status st = WriteTransaction::run(m_db, body); !st)
        return asRefusal(st.error());
    return {};
}

namespace {

// condition completes "WHERE FUNCAOID", so one helper serves a single function ("= ?") and all
// functions of a sector ("IN (...)"). values binds the placeholders inside condition.
Status deleteFunctionRows(WriteTransaction& t, const QString& condition, const QVariantList& values)
{
    for (const QString& table : kFunctionTables)
        if (Status st = t.exec(QStringLiteral("DELETE FROM %1 WHERE FUNCAOID %2").arg(table, condition), values); !st)
            return st;
    return {};
}

} // namespace

Status CompanyDeletion::deleteCompany(int firmaId)
{
    return inTransaction([firmaId](WriteTransaction& t) -> Status {
        auto sectors = t.count(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE FIRMAID = ?"), {firmaId});
        if (!sectors)
            return sectors.error();
        // Sectors block the company outright: no DELETE has run yet, and the failing status rolls
        // the transaction back.
        if (sectors.value() > 0)
            return makeError(kCompanyHasSectors);
        // The company's dependent rows are deleted before the FIRMA row itself.
        for (const char* table : {"EMAIL", "FCOORDENADOR", "EMPRESA_DOIS", "FIRMA"})
            if (Status st =
                    t.exec(QStringLiteral("DELETE FROM %1 WHERE FIRMAID = ?").arg(QLatin1String(table)), {firmaId});
                !st)
                return st;
        return {};
    });
}

Status CompanyDeletion::deleteSector(int setorId, bool refuseWithFunctions)
{
    return inTransaction([setorId, refuseWithFunctions](WriteTransaction& t) -> Status {
        if (refuseWithFunctions) {
            auto functions = t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAO WHERE SETORID = ?"), {setorId});
            if (!functions)
                return functions.error();
            if (functions.value() > 0)
                return makeError(kSectorHasFunctions);
        }
        // setorId is bound twice: once for the direct SETORID match and once for the sector's
        // functions.
        auto named = t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE SETORID = ? OR FUNCAOID IN "
                                            "(SELECT FUNCAOID FROM FUNCAO WHERE SETORID = ?)"),
                             {setorId, setorId});
        if (!named)
            return named.error();
        if (named.value() > 0)
            return makeError(kRefused, kSectorInHistory);
        // Function rows must go while FUNCAO still lists the sector's functions, because the
        // subquery finds them through FUNCAO.SETORID.
        if (Status st =
                deleteFunctionRows(t, QStringLiteral("IN (SELECT FUNCAOID FROM FUNCAO WHERE SETORID = ?)"), {setorId});
            !st)
            return st;
        // FUNCAO goes before SETOR, so the sector is the last row removed.
        for (const char* table : {"FUNCAO", "MP_ESR", "SETOR"})
            if (Status st =
                    t.exec(QStringLiteral("DELETE FROM %1 WHERE SETORID = ?").arg(QLatin1String(table)), {setorId});
                !st)
                return st;
        return {};
    });
}

Status CompanyDeletion::deleteFunction(int funcaoId)
{
    return inTransaction([funcaoId](WriteTransaction& t) -> Status {
        auto named = t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE FUNCAOID = ?"), {funcaoId});
        if (!named)
            return named.error();
        if (named.value() > 0)
            return makeError(kRefused, kFunctionInHistory);
        if (Status st = deleteFunctionRows(t, QStringLiteral("= ?"), {funcaoId}); !st)
            return st;
        return t.exec(QStringLiteral("DELETE FROM FUNCAO WHERE FUNCAOID = ?"), {funcaoId});
    });
}

Status CompanyDeletion::deleteExamList(const QString& table, int funcaoId)
{
    // mid(1) skips MP_FUNCAO, so only the three exam tables are accepted, and only those names are
    // pasted into the statement.
    if (!kFunctionTables.mid(1).contains(table))
        return makeError(QStringLiteral("Lista de exames desconhecida: %1.").arg(table));
    return inTransaction([&table, funcaoId](WriteTransaction& t) {
        return t.exec(QStringLiteral("DELETE FROM %1 WHERE FUNCAOID = ?").arg(table), {funcaoId});
    });
}

Status CompanyDeletion::deleteOtherData(int firmaId)
{
    return inTransaction([firmaId](WriteTransaction& t) {
        return t.exec(QStringLiteral("DELETE FROM EMPRESA_DOIS WHERE FIRMAID = ?"), {firmaId});
    });
}

Result<bool> CompanyDeletion::sectorInHistory(int setorId)
{
    auto n = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE SETORID = ? OR FUNCAOID IN "
                                        "(SELECT FUNCAOID FROM FUNCAO WHERE SETORID = ?)"),
                         {setorId, setorId});
    if (!n)
        return n.error();
    // Any count above zero means a history names the sector, either directly or through one of its
    // functions.
    return n.value().toInt() > 0;
}

Result<bool> CompanyDeletion::functionInHistory(int funcaoId)
{
    auto n = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE FUNCAOID = ?"), {funcaoId});
    if (!n)
        return n.error();
    return n.value().toInt() > 0;
}

} // namespace quelvo
