/*
 * Keeps risk types in cdsRiscos and their agents in cdsAgentes, nested under the types by RISCOID.
 * Open, close and refresh act on the types set, which carries its nested agents. Both sets give
 * new rows provisional keys and check names before each post. save posts the agent in edit, then
 * the type in edit, or applies pending changes. deleteAgent writes pending changes before applying
 * its own deletion. written is emitted after a type's post and after every successful apply here.
 */
#include "companies/RiskModule.h"

#include "core/AppContext.h"
#include "data/RecordSet.h"

namespace quelvo {

namespace {

const QString kRiscoId = QStringLiteral("RISCOID");
const QString kAgenteId = QStringLiteral("AGENTEID");
const QString kRisco = QStringLiteral("RISCO");
const QString kAgente = QStringLiteral("AGENTE");

// A name must be typed and fit its column.
Status checkName(const RecordSet& set, const QString& field, const QString& missing, const QString& what)
{
    const QString name = set.value(field).toString();
    if (name.trimmed().isEmpty())
        return makeError(missing);
    const int column = set.fieldIndex(field);
    const int size = column >= 0 ? set.fields().at(column).size : 0;
    if (size > 0 && name.size() > size)
        return makeError(QStringLiteral("O nome do %1 tem no máximo %2 caracteres.").arg(what).arg(size));
    return {};
}

} // namespace

RiskModule::RiskModule(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    setObjectName(QStringLiteral("DMRiscos"));
    buildSets();
}

RiskModule::~RiskModule() = default;

void RiskModule::buildSets()
{
    Provider risks;
    risks.table = kRisco;
    risks.selectSql = QStringLiteral("SELECT RISCOID, RISCO FROM RISCO ORDER BY RISCO COLLATE WIN_PTBR");
    risks.keyFields = {kRiscoId};
    risks.keyScheme = KeyScheme::ProvisionalGenerator;
    risks.generator = QStringLiteral("SEQ_RISCO_RISCOID");
    risks.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_riscos = new RecordSet(m_context.database, risks, this);
    m_riscos->setObjectName(QStringLiteral("cdsRiscos"));

    Provider agents;
    agents.table = kAgente;
    agents.selectSql = QStringLiteral(
        "SELECT AGENTEID, RISCOID, AGENTE FROM AGENTE WHERE RISCOID = :RISCOID ORDER BY AGENTE COLLATE WIN_PTBR");
    agents.keyFields = {kAgenteId};
    agents.keyScheme = KeyScheme::ProvisionalGenerator;
    agents.generator = QStringLiteral("SEQ_AGENTE_AGENTEID");
    // The agents set is created inside the types set and filtered by the current type's RISCOID.
    m_agentes = m_riscos->addNested(QStringLiteral("cdsAgentes"), agents, {kRiscoId});

    // Negative keys until the apply; a new agent carries its type's key, provisional or not.
    m_riscos->onNewRecord = [](RecordSet& set) { set.setValue(kRiscoId, set.nextProvisionalKey()); };
    m_agentes->onNewRecord = [](RecordSet& set) { set.setValue(kAgenteId, set.nextProvisionalKey()); };
    // The post of a type has written it with its agents.
    m_riscos->afterPost = [this](RecordSet&) { Q_EMIT written(); };

    // The last argument, "risco" or "agente", is the word shown in the length message.
    m_riscos->beforePost = [](const RecordSet& set) {
        return checkName(set, kRisco, kRiskNameMissing, kRisco.toLower());
    };
    m_agentes->beforePost = [](const RecordSet& set) {
        return checkName(set, kAgente, kAgentNameMissing, kAgente.toLower());
    };
}

Status RiskModule::open()
{
    // Without a database, neither set is opened.
    if (!m_context.database)
        return makeError(QStringLiteral("Sem conexão com o banco de dados."));
    const Status st = m_riscos->open();
    // On failure the set is closed, so isOpen reports false.
    if (!st)
        m_riscos->close();
    return st;
}

void RiskModule::close()
{
    m_riscos->close();
}

bool RiskModule::isOpen() const
{
    return m_riscos->isActive();
}

Status RiskModule::reopen()
{
    if (!isOpen())
        return open();
    // When the module is closed, reopen falls back to a full open; a failed refresh closes it.
    const Status st = m_riscos->refresh();
    if (!st)
        m_riscos->close();
    return st;
}

bool RiskModule::isEditing() const
{
    return m_riscos->isEditing() || m_agentes->isEditing();
}

bool RiskModule::hasPendingChanges() const
{
    return m_riscos->isActive() && m_riscos->hasChanges();
}

Status RiskModule::postAgent()
{
    // Only the agents set is posted here, and a set not in edit counts as success.
    return m_agentes->isEditing() ? m_agentes->post() : Status{};
}

Status RiskModule::newRisk()
{
    // A new type can be started on a closed module by opening it first.
    if (!isOpen())
        if (Status st = open(); !st)
            return st;
    if (Status st = postAgent(); !st)
        return st;
    return m_riscos->append();
}

bool RiskModule::canInsertAgent() const
{
    // Agents are offered only while the types set is browsing with a current row.
    return m_riscos->state() == RecordSet::State::Browse && m_riscos->recNo() >= 0;
}

Status RiskModule::newAgent()
{
    if (!isOpen() || m_riscos->recNo() < 0)
        return makeError(kNoRiskChosen);
    if (Status st = postAgent(); !st)
        return st;
    return m_agentes->append();
}

Status RiskModule::save()
{
    if (!isOpen())
        return {};
    if (Status st = postAgent(); !st)
        return st;
    // The post applies: a row refused before it is sent stays in edit as typed, a refusal of the
    // database discards the pending changes.
    if (m_riscos->isEditing())
        return m_riscos->post();
    // With nothing pending, save succeeds without an apply and without written.
    if (!m_riscos->hasChanges())
        return {};
    const Status st = m_riscos->applyOrDiscard();
    if (st)
        Q_EMIT written();
    return st;
}

void RiskModule::cancel()
{
    if (isOpen())
        m_riscos->cancelUpdates();
}

Status RiskModule::deleteAgent()
{
    // With no current agent, nothing happens and no error is returned.
    if (!isOpen() || !m_agentes->isActive() || m_agentes->recNo() < 0)
        return {};
    // An agent not written yet only goes away.
    if (m_agentes->state() == RecordSet::State::Insert) {
        m_agentes->cancel();
        return {};
    }
    // The key is kept because the save below may change which agent is current.
    const QVariant key = m_agentes->value(kAgenteId);
    // An agent inserted but not yet written is only removed from the set, not applied.
    if (m_agentes->rowState() == RowState::Inserted)
        return m_agentes->remove();
    // What was pending goes first, so that a refusal of the deletion takes nothing else with it.
    if (Status st = save(); !st)
        return st;
    if (!m_agentes->locate(kAgenteId, key))
        return {}; // the edits just written removed it
    if (Status st = m_agentes->remove(); !st)
        return st;
    // On refusal, locate makes the agent current again.
    const Status st = m_riscos->applyOrDiscard();
    if (!st) {
        m_agentes->locate(kAgenteId, key);
        return st;
    }
    Q_EMIT written();
    return {};
}

} // namespace quelvo
