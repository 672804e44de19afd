#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

namespace quelvo {

class AppContext;
class RecordSet;

// DMRiscos: the risk types and, nested in each, its agents.
//
//   cdsRiscos  (RISCO, by name in Portuguese order) + nested cdsAgentes (AGENTE of the type, by name)
//
// New types and agents carry negative keys until their apply, which draws SEQ_RISCO_RISCOID for
// each new type and SEQ_AGENTE_AGENTEID for each new agent; the agents of a new type take the
// type's new key. A post of a type applies the set with its agents at once (apply or discard: a
// refusal discards every pending change and returns the database's message). Risk types are never
// deleted here; an agent is deleted on its own and applied at once, and one still named by a risk
// map or a job's risk list is refused by the database's foreign keys and comes back.
//
// Nothing here asks the user anything: every operation returns its status; written() tells
// whoever keeps copies of the tables that the database changed.
class RiskModule : public QObject
{
    Q_OBJECT
public:
    static inline const QString kRiskNameMissing = QStringLiteral("Informe o nome do risco.");
    static inline const QString kAgentNameMissing = QStringLiteral("Informe o nome do agente.");
    static inline const QString kNoRiskChosen = QStringLiteral("Escolha o risco do agente.");

    explicit RiskModule(AppContext& context, QObject* parent = nullptr);
    ~RiskModule() override;

    RecordSet* cdsRiscos() const { return m_riscos; }
    RecordSet* cdsAgentes() const { return m_agentes; }

    Status open();
    void close();
    bool isOpen() const;
    // Reads both tables again, staying on the same risk type when it is still there.
    Status reopen();

    // Either set being edited.
    bool isEditing() const;
    // Edits or rows not yet written, in either set.
    bool hasPendingChanges() const;

    // A new risk type; the agent being edited is posted first.
    Status newRisk();
    // Agents are inserted while the risk types are browsing (not while a type is being edited).
    bool canInsertAgent() const;
    // A new agent of the current risk type; the agent being edited is posted first. A type not
    // yet written may have agents: they are written with it.
    Status newAgent();
    // Posts what is being edited and writes every pending change (apply or discard).
    Status save();
    // Discards every pending change.
    void cancel();
    // Writes what is pending, then deletes the current agent and applies. When the database
    // refuses (the agent is in use), the agent is back, current, and the error is returned.
    Status deleteAgent();

Q_SIGNALS:
    // Rows were written to the database (a post of a type, a save, a deletion).
    void written();

private:
    void buildSets();
    Status postAgent();

    AppContext& m_context;
    RecordSet* m_riscos = nullptr;
    RecordSet* m_agentes = nullptr;
};

} // namespace quelvo
