/*
 * Keeps one company's e-mail contacts in a RecordSet over EMAIL, filtered by the FIRMAID
 * parameter. open replaces the parameter and reads again, dropping pending edits first. New rows
 * get a provisional key, the opened company's ID and the flag "S". save and toggleSend post rows,
 * which the provider writes at once, and remove writes its deletion through applyOrDiscard.
 */
#include "companies/EmailContacts.h"

#include "core/AppContext.h"
#include "data/RecordSet.h"

namespace quelvo {

namespace {

const QString kFirmaId = QStringLiteral("FIRMAID");
const QString kEnviar = QStringLiteral("ENVIAR");

} // namespace

EmailContacts::EmailContacts(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    // Keys are provisional until written, then drawn from SEQ_EMAIL. With DiscardOnRefusal, a
    // refused post drops the change.
    Provider p;
    p.table = QStringLiteral("EMAIL");
    p.selectSql = QStringLiteral("SELECT EMAILID, FIRMAID, CONTATO, SETOR, EMAIL, ENVIAR FROM EMAIL "
                                 "WHERE FIRMAID = :FIRMAID ORDER BY CONTATO COLLATE WIN_PTBR, EMAILID");
    p.keyFields = {QStringLiteral("EMAILID")};
    p.keyScheme = KeyScheme::ProvisionalGenerator;
    p.generator = QStringLiteral("SEQ_EMAIL");
    p.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_set = new RecordSet(context.database, p, this);
    m_set->setObjectName(QStringLiteral("cdsEmail"));
    // The parameter is null until open, so append refuses before a company is chosen.
    m_set->setParam(kFirmaId, QVariant());
    m_set->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("EMAILID"), set.nextProvisionalKey());
        set.setValue(kFirmaId, set.param(kFirmaId));
        set.setValue(kEnviar, kSend);
    };
}

EmailContacts::~EmailContacts() = default;

Status EmailContacts::open(const QVariant& firmaId)
{
    // Edits of the previous company are discarded, not carried into the new filter.
    if (m_set->isEditing() || m_set->hasChanges())
        m_set->cancelUpdates();
    m_set->setParam(kFirmaId, firmaId);
    const Status st = m_set->open();
    // A failed read closes the set, so isActive reports false.
    if (!st)
        m_set->close();
    return st;
}

void EmailContacts::close()
{
    m_set->close();
}

bool EmailContacts::isActive() const
{
    return m_set->isActive();
}

QVariant EmailContacts::firmaId() const
{
    return m_set->param(kFirmaId);
}

Status EmailContacts::append()
{
    if (!m_set->isActive() || firmaId().isNull())
        return makeError(QStringLiteral("Escolha a empresa do contato."));
    return m_set->append();
}

Status EmailContacts::save()
{
    if (!m_set->isEditing())
        return {};
    return m_set->post();
}

void EmailContacts::cancel()
{
    m_set->cancelUpdates();
}

Status EmailContacts::remove()
{
    if (!m_set->isActive() || m_set->recNo() < 0)
        return {};
    // A row still being inserted was never written, so cancelling removes it.
    if (m_set->state() == RecordSet::State::Insert) {
        m_set->cancel();
        return {};
    }
    if (m_set->isEditing())
        m_set->cancel();
    if (Status st = m_set->remove(); !st)
        return st;
    // The deletion is written at once, and a refusal puts the row back.
    return m_set->applyOrDiscard();
}

bool EmailContacts::sendsTo(const QVariant& flag)
{
    // The flag is trimmed and uppercased before comparison. " n " counts as "N" and is not sent
    // to, while a null or empty flag is sent to.
    return flag.toString().trimmed().toUpper() != kDontSend;
}

Status EmailContacts::toggleSend(int row)
{
    // A row outside 0 to count-1, or a closed set, is ignored without error.
    if (!m_set->isActive() || row < 0 || row >= m_set->count())
        return {};
    if (!m_set->moveTo(row))
        return makeError(QStringLiteral("O contato em edição não pôde ser gravado."));
    if (Status st = m_set->edit(); !st)
        return st;
    // The flag is inverted: "S" or any other value becomes "N", and "N" becomes "S".
    m_set->setValue(kEnviar, sendsTo(m_set->value(kEnviar)) ? kDontSend : kSend);
    return m_set->post();
}

} // namespace quelvo
