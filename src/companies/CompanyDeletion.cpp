#include "companies/CompanyDeletion.h"

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/FirebirdStatement.h"
#include "data/FirebirdTransaction.h"

#include <QStringList>

namespace quelvo {

namespace {

// Rows of a sector's functions, before the functions themselves.
const QStringList kFunctionTables = {QStringLiteral("MP_FUNCAO"), QStringLiteral("MP_EXAMEFUNC"),
                                     QStringLiteral("MP_EXAMEPER"), QStringLiteral("MP_EXAMEDEM")};

// A foreign key that refused the deletion is told as the pages tell it, the database's text below.
Error asRefusal(const Error& error)
{
    if (DatabaseError::kindOf(error) != DatabaseError::Kind::Reference)
        return error;
    return makeError(CompanyDeletion::kRefused, error.detail.isEmpty() ? error.message : error.detail, error.code);
}

} // namespace

class CompanyDeletion::Transaction
{
public:
    explicit Transaction(Database& db) : m_db(db) {}

    Status start()
    {
        if (m_db.attachmentHandle() == 0)
            return m_db.noteError(DatabaseError::notConnected());
        return m_transaction.start(m_db.attachmentHandle(), FirebirdTransaction::Mode::Write, m_db.lockTimeout());
    }
    Status commit() { return m_transaction.commit(); }
    void rollback()
    {
        if (m_transaction.isActive())
            m_transaction.rollback();
    }

    Status exec(const QString& sql, const QVariantList& values)
    {
        auto statement = m_db.prepared(sql, m_transaction);
        if (!statement)
            return statement.error();
        return statement.value()->execute(m_transaction, values);
    }

    Result<int> count(const QString& sql, const QVariantList& values)
    {
        auto statement = m_db.prepared(sql, m_transaction);
        if (!statement)
            return statement.error();
        FirebirdStatement& s = *statement.value();
        if (Status st = s.execute(m_transaction, values); !st)
            return st.error();
        auto fetched = s.fetch();
        if (!fetched) {
            s.closeCursor();
            return fetched.error();
        }
        auto v = fetched.value() ? s.value(0) : Result<QVariant>(QVariant(0));
        s.closeCursor();
        if (!v)
            return v.error();
        return v.value().toInt();
    }

private:
    Database& m_db;
    FirebirdTransaction m_transaction;
};

CompanyDeletion::CompanyDeletion(Database& db) : m_db(db) {}

template <class Body> Status CompanyDeletion::inTransaction(Body body)
{
    Transaction t(m_db);
    Status st = t.start();
    if (st)
        st = body(t);
    if (st)
        st = t.commit(); // rolls back itself when the database refuses the commit
    else
        t.rollback();
    if (!st)
        return asRefusal(m_db.noteError(st.error()));
    return {};
}

namespace {

Status deleteFunctionRows(auto& t, const QString& condition, const QVariantList& values)
{
    for (const QString& table : kFunctionTables)
        if (Status st = t.exec(QStringLiteral("DELETE FROM %1 WHERE FUNCAOID %2").arg(table, condition), values); !st)
            return st;
    return {};
}

} // namespace

Status CompanyDeletion::deleteCompany(int firmaId)
{
    return inTransaction([firmaId](Transaction& t) -> Status {
        auto sectors = t.count(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE FIRMAID = ?"), {firmaId});
        if (!sectors)
            return sectors.error();
        if (sectors.value() > 0)
            return makeError(kCompanyHasSectors);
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
    return inTransaction([setorId, refuseWithFunctions](Transaction& t) -> Status {
        if (refuseWithFunctions) {
            auto functions = t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAO WHERE SETORID = ?"), {setorId});
            if (!functions)
                return functions.error();
            if (functions.value() > 0)
                return makeError(kSectorHasFunctions);
        }
        auto named = t.count(QStringLiteral("SELECT COUNT(*) FROM FUNCAOANT WHERE SETORID = ? OR FUNCAOID IN "
                                            "(SELECT FUNCAOID FROM FUNCAO WHERE SETORID = ?)"),
                             {setorId, setorId});
        if (!named)
            return named.error();
        if (named.value() > 0)
            return makeError(kRefused, kSectorInHistory);
        if (Status st =
                deleteFunctionRows(t, QStringLiteral("IN (SELECT FUNCAOID FROM FUNCAO WHERE SETORID = ?)"), {setorId});
            !st)
            return st;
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
    return inTransaction([funcaoId](Transaction& t) -> Status {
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
    if (!kFunctionTables.mid(1).contains(table))
        return makeError(QStringLiteral("Lista de exames desconhecida: %1.").arg(table));
    return inTransaction([&table, funcaoId](Transaction& t) {
        return t.exec(QStringLiteral("DELETE FROM %1 WHERE FUNCAOID = ?").arg(table), {funcaoId});
    });
}

Status CompanyDeletion::deleteOtherData(int firmaId)
{
    return inTransaction([firmaId](Transaction& t) {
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
