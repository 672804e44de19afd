/*
 * Keeps one company's coordinator rows in a RecordSet over FCOORDENADOR, filtered by the FIRMAID
 * parameter that open sets and that append, save, cancel and remove then rely on. A new row takes
 * its provisional key and the company's FIRMAID in onNewRecord. save posts an open edit and then
 * applies or discards the pending changes. remove first cancels any edit or insert, so only a
 * stored row is deleted. append can fill the new row from the practice coordinator named in the
 * session.
 */
#include "companies/CompanyCoordinator.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"

#include <QSqlQuery>

namespace quelvo {

namespace {

const QString kFirmaId = QStringLiteral("FIRMAID");

} // namespace

CompanyCoordinator::CompanyCoordinator(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    Provider p;
    p.table = QStringLiteral("FCOORDENADOR");
    p.selectSql =
        QStringLiteral("SELECT FCOORDENADORID, FIRMAID, NOME, CRM, CRM2, FONE1, FONE2, EMAIL, IMPRIME, ESTADO "
                       "FROM FCOORDENADOR WHERE FIRMAID = :FIRMAID ORDER BY FCOORDENADORID");
    p.keyFields = {QStringLiteral("FCOORDENADORID")};
    p.keyScheme = KeyScheme::ProvisionalGenerator;
    p.generator = QStringLiteral("SEQ_FCOORDENADOR");
    m_set = new RecordSet(context.database, p, this);
    m_set->setObjectName(QStringLiteral("cdsCoordenador"));
    // The parameter stays null until open sets it, and append reads a null value as no company
    // chosen.
    m_set->setParam(kFirmaId, QVariant());

    // Runs for each new row. Copying the parameter into FIRMAID ties the row to the company that
    // was opened.
    m_set->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("FCOORDENADORID"), set.nextProvisionalKey());
        set.setValue(kFirmaId, set.param(kFirmaId));
        set.setValue(QStringLiteral("IMPRIME"), QStringLiteral("N"));
    };
    // The second registration and its state are kept in upper case.
    m_set->setFieldChanged(QStringLiteral("CRM2"), [](RecordSet& set) {
        const QString text = set.text(QStringLiteral("CRM2"));
        // It writes only when the text differs. If that write calls this handler again, the text
        // is already upper case and nothing more is written.
        if (text != text.toUpper())
            set.setValue(QStringLiteral("CRM2"), text.toUpper());
    });
}

CompanyCoordinator::~CompanyCoordinator() = default;

Status CompanyCoordinator::open(const QVariant& firmaId)
{
    // Pending changes are dropped first so that edits made for one company are not carried into
    // the next company's rows.
    if (m_set->isEditing() || m_set->hasChanges())
        m_set->cancelUpdates();
    m_set->setParam(kFirmaId, firmaId);
    const Status st = m_set->open();
    // A failed open leaves the set closed, so isActive reports false instead of showing a
    // half-opened set.
    if (!st)
        m_set->close();
    return st;
}

void CompanyCoordinator::close()
{
    m_set->close();
}

bool CompanyCoordinator::isActive() const
{
    return m_set->isActive();
}

QVariant CompanyCoordinator::firmaId() const
{
    return m_set->param(kFirmaId);
}

Status CompanyCoordinator::append(bool practiceCoordinator)
{
    if (firmaId().isNull())
        return makeError(QStringLiteral("Escolha a empresa do coordenador."));
    if (Status st = m_set->append(); !st)
        return st;
    const QString practiceId = m_context.session.L_CoordenadorID.trimmed();
    // Unless the question was answered yes and the session names a coordinator, the appended row
    // keeps only the defaults from onNewRecord.
    if (!practiceCoordinator || practiceId.isEmpty())
        return {};
    auto q = m_context.database->exec(
        QStringLiteral("SELECT NOME, CRM, FONE, FONE1, EMAIL FROM COORDENADOR WHERE COORDENADORID = ?"),
        {practiceId.toInt()});
    if (!q) {
        // A failed query cancels the appended row, so the error leaves no half-filled insert
        // behind.
        m_set->cancel();
        return q.error();
    }
    if (!q.value().next())
        return {}; // no record of the practice's coordinator: the row stays as it is
    auto text = [&q](int column) {
        const QVariant v = q.value().value(column);
        // Null values stay null, and any other value becomes trimmed text.
        return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
    };
    const QVariant name = text(0);
    m_set->setValue(QStringLiteral("NOME"), name.isNull() ? name : QVariant(name.toString().toUpper()));
    m_set->setValue(QStringLiteral("CRM"), text(1));
    m_set->setValue(QStringLiteral("FONE1"), text(2));
    m_set->setValue(QStringLiteral("FONE2"), text(3));
    m_set->setValue(QStringLiteral("EMAIL"), text(4));
    return {};
}

Status CompanyCoordinator::save()
{
    if (!m_set->isActive())
        return {};
    // An open edit is posted first so that its values are part of what applyOrDiscard writes.
    if (m_set->isEditing())
        if (Status st = m_set->post(); !st)
            return st;
    return m_set->applyOrDiscard();
}

void CompanyCoordinator::cancel()
{
    if (m_set->isActive())
        m_set->cancelUpdates();
}

Status CompanyCoordinator::remove()
{
    if (!m_set->isActive() || m_set->recNo() < 0)
        return {};
    // A row being inserted only goes away; an edit is dropped before its row is deleted.
    const bool inserting = m_set->state() == RecordSet::State::Insert;
    m_set->cancel();
    // cancel ends an edit or an insert. An inserted row then disappears and can leave no current
    // row, which is why recNo is tested again.
    if (inserting || m_set->recNo() < 0)
        return {};
    if (Status st = m_set->remove(); !st)
        return st;
    return m_set->applyOrDiscard();
}

} // namespace quelvo
