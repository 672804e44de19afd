/*
 * Keeps the editable job data of one worker. A job list (TRABALHO) holds nested sets for the
 * function history, its requirements, the risks with their exposure, the company's responsible
 * persons and the job's exams, beside read-only company and coordinator sets that follow the
 * current job's company. The names of companies, risks, agents, occupations, sectors and functions
 * come from hashes filled from LocalTables and refilled when a local set is reopened. openList
 * reopens the list and lands on a kept job or the last one, and each scroll runs jobScrolled.
 * Edits are posted level by level, written together by applyOrDiscard, and the list is reopened on
 * the same job.
 */
#include "jobs/JobModule.h"

#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"

#include <QCollator>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <tuple>

namespace quelvo {

namespace {

const QString kTrabalhoId = QStringLiteral("TRABALHOID");
const QString kNomeId = QStringLiteral("NOMEID");
const QString kFirmaId = QStringLiteral("FIRMAID");
const QString kSetorId = QStringLiteral("SETORID");
const QString kFuncaoId = QStringLiteral("FUNCAOID");
const QString kFuncaoAntId = QStringLiteral("FUNCAOANTID");
const QString kFuncRiscoId = QStringLiteral("FUNCRISCOID");
const QString kResponsavelId = QStringLiteral("RESPONSAVELID");
const QString kRiscoId = QStringLiteral("RISCOID");
const QString kAgenteId = QStringLiteral("AGENTEID");
const QString kCboId = QStringLiteral("CBOID");
const QString kEmoId = QStringLiteral("EMOID");
const QString kAdmissao = QStringLiteral("ADMISSAO");
const QString kDInicio = QStringLiteral("DINICIO");
const QString kDFim = QStringLiteral("DFIM");
const QString kSetor = QStringLiteral("SETOR");
const QString kFuncao = QStringLiteral("FUNCAO");
const QString kNotConnected = QStringLiteral("Sem conexão com o banco de dados.");
const QString kSetoresSet = QStringLiteral("cdsSetores");
const QString kFuncoesSet = QStringLiteral("cdsFuncoes");

// The parameter that lists no job: the list shown while a new job is typed.
constexpr int kNoWorkerList = -1000;

// Two keys match when both are null, or both are non-null with equal integer values: 5 and "5"
// match, while null and 0 do not.
bool sameKey(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

// Keys below zero belong to rows not yet written, and a null key counts as provisional too.
bool provisional(const QVariant& key)
{
    return key.isNull() || key.toLongLong() < 0;
}

// Sorts by name using the Brazilian locale's collation, ignoring case; equal names keep the
// smaller key first, so ties have a fixed order.
QList<JobModule::Choice> sortedChoices(QList<JobModule::Choice> choices)
{
    QCollator collator(brazilianLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(choices.begin(), choices.end(), [&collator](const auto& a, const auto& b) {
        const int c = collator.compare(a.second, b.second);
        return c != 0 ? c < 0 : a.first.toLongLong() < b.first.toLongLong();
    });
    return choices;
}

QList<JobModule::Choice> sortedChoices(const QHash<int, QString>& names)
{
    QList<JobModule::Choice> choices;
    choices.reserve(names.size());
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        choices.append({it.key(), it.value()});
    return sortedChoices(std::move(choices));
}

// Shared by history and exposure rows: the check runs only when both dates are set, so a missing
// date passes.
Status endNotBeforeStart(const RecordSet& set)
{
    const QDate start = set.value(kDInicio).toDate();
    const QDate end = set.value(kDFim).toDate();
    if (start.isValid() && end.isValid() && end < start)
        return makeError(JobModule::kEndBeforeStart);
    return {};
}

} // namespace

// Sets and validations are built before the local tables are wired. The stamps of the sector and
// function files are taken now, so jobScrolled reopens only files that change afterwards.
JobModule::JobModule(AppContext& context, LocalTables* localTables, QObject* parent)
    : QObject(parent), m_context(context), m_localTables(localTables)
{
    setObjectName(QStringLiteral("DMTrabalho"));
    buildSets();
    buildValidations();
    if (m_localTables) {
        // A reopened set first gets its file stamp renewed, so rereadChangedLocalFiles does not
        // take it for changed; then only that set's lookups are refilled.
        connect(m_localTables, &LocalTables::setReopened, this, [this](const QString& setName) {
            rememberLocalFile(setName);
            rebuildLookups(setName);
        });
        rememberLocalFile(kSetoresSet);
        rememberLocalFile(kFuncoesSet);
    }
    // An empty set name refills every lookup.
    rebuildLookups({});
}

JobModule::~JobModule() = default;

// ---------------------------------------------------------------------------------------
// Sets

void JobModule::buildSets()
{
    Database* db = m_context.database;

    // The job list is keyed by TRABALHOID, with SEQ_TRABALHO_TRABALHOID for new keys, and rows
    // marked 'S' are left out. Its worker parameter stays null until openList sets it.
    m_trabalho = new RecordSet(
        db,
        Provider::keyed(
            QStringLiteral("TRABALHO"),
            QStringLiteral("SELECT TRABALHOID, NOMEID, FIRMAID, MATRICULA, ATIVIDADE1, ATIVIDADE2, TURNO, ADMISSAO, "
                           "TRABALHO_APAGADO FROM TRABALHO WHERE NOMEID = :NOMEID "
                           "AND COALESCE(TRABALHO_APAGADO, 'N') <> 'S' ORDER BY ADMISSAO, TRABALHOID"),
            kTrabalhoId, QStringLiteral("SEQ_TRABALHO_TRABALHOID")),
        this);
    m_trabalho->setObjectName(QStringLiteral("cdsTrabalho"));
    m_trabalho->setParam(kNomeId, QVariant());

    Provider history = Provider::keyed(
        QStringLiteral("FUNCAOANT"),
        QStringLiteral("SELECT FA.FUNCAOANTID, FA.TRABALHOID, FA.SETORID, FA.FUNCAOID, FA.DINICIO, FA.DFIM, FA.CBOID, "
                       "FA.CNPJ, FA.GFIP, S.SETOR, F.FUNCAO FROM FUNCAOANT FA "
                       "LEFT JOIN SETOR S ON S.SETORID = FA.SETORID "
                       "LEFT JOIN FUNCAO F ON F.FUNCAOID = FA.FUNCAOID "
                       "WHERE FA.TRABALHOID = :TRABALHOID ORDER BY FA.DINICIO, FA.FUNCAOANTID"),
        kFuncaoAntId, QStringLiteral("SEQ_FUNCANT_FUNCANTID"));
    // SETOR and FUNCAO come from joins, so they cannot be edited; the SETORID and FUNCAOID
    // handlers keep them matching the keys while a row is edited.
    history.readOnlyFields = {kSetor, kFuncao};
    // Each nested set is linked by the named fields: history and risks by the job's key,
    // requirements and exposure by their parent row's key.
    m_funcAnt = m_trabalho->addNested(QStringLiteral("cdsFuncAnt"), history, {kTrabalhoId});
    m_funcao2 = m_funcAnt->addNested(
        QStringLiteral("cdsFuncao2"),
        Provider::keyed(QStringLiteral("FUNCAO2"),
                        QStringLiteral("SELECT FUNCAOANTID, CBOID, REQUISITOS1, REQUISITOS2, REQUISITOS3, REQUISITOS4 "
                                       "FROM FUNCAO2 WHERE FUNCAOANTID = :FUNCAOANTID"),
                        kFuncaoAntId),
        {kFuncaoAntId});

    m_funcRisco = m_trabalho->addNested(
        QStringLiteral("cdsFuncRisco"),
        Provider::keyed(QStringLiteral("FUNCRISCO"),
                        QStringLiteral("SELECT FUNCRISCOID, TRABALHOID, RISCOID, AGENTEID, EPI FROM FUNCRISCO "
                                       "WHERE TRABALHOID = :TRABALHOID ORDER BY FUNCRISCOID"),
                        kFuncRiscoId, QStringLiteral("SEQ_FUNCRISCO")),
        {kTrabalhoId});
    m_expo = m_funcRisco->addNested(
        QStringLiteral("cdsExpo"),
        Provider::keyed(QStringLiteral("EXPOPPP2"),
                        QStringLiteral("SELECT FUNCRISCOID, DINICIO, DFIM, INTENSIDADE, TECNICA, EPI, EPC, CAEPI "
                                       "FROM EXPOPPP2 WHERE FUNCRISCOID = :FUNCRISCOID"),
                        kFuncRiscoId),
        {kFuncRiscoId});

    // The company's responsible persons, reached through the job by its company.
    m_resp = m_trabalho->addNested(
        QStringLiteral("cdsResp"),
        Provider::keyed(
            QStringLiteral("RESPONSAVEL"),
            QStringLiteral("SELECT RESPONSAVELID, FIRMAID, DINICIO, DFIM, NIT, CONSELHO, NOME FROM RESPONSAVEL "
                           "WHERE FIRMAID = :FIRMAID ORDER BY DINICIO, RESPONSAVELID"),
            kResponsavelId, QStringLiteral("SEQ_RESPONSAVELID")),
        {kFirmaId});

    // The job's exams, shown only: nothing here edits them except a move to another job.
    m_emo = m_trabalho->addNested(
        QStringLiteral("cdsEMO"),
        Provider::keyed(QStringLiteral("EMO"),
                        QStringLiteral("SELECT EMOID, TRABALHOID, DATA, TIPO FROM EMO WHERE TRABALHOID = :TRABALHOID "
                                       "AND EMO_APAGADO IS DISTINCT FROM 'S' ORDER BY DATA, EMOID"),
                        kEmoId),
        {kTrabalhoId});

    // The job company's other data and coordinator, read only.
    m_empresa2 = new RecordSet(
        db,
        Provider::keyed(
            QStringLiteral("EMPRESA_DOIS"),
            QStringLiteral("SELECT FIRMAID, EMPRESA, ENDERECO, BAIRRO, CEP, MUNICIPIO, UF, FONE, TIPONUMERO, "
                           "TIPORAZAOSOCIAL, CNAE, REGISTRO, NIT, CBO, HPAGE, EMAIL, CONTATO, MASCULINOS, "
                           "FEMININOS, CPF, COORDENACAO FROM EMPRESA_DOIS WHERE FIRMAID = :FIRMAID"),
            kFirmaId),
        this);
    m_empresa2->setObjectName(QStringLiteral("cdsEmpresa2"));
    // Both company sets start with a null firm; followCompany sets the firm and opens them.
    m_empresa2->setParam(kFirmaId, QVariant());
    m_coordenador = new RecordSet(
        db,
        Provider::keyed(
            QStringLiteral("FCOORDENADOR"),
            QStringLiteral("SELECT FCOORDENADORID, FIRMAID, NOME, CRM, CRM2, FONE1, FONE2, EMAIL, IMPRIME, ESTADO "
                           "FROM FCOORDENADOR WHERE FIRMAID = :FIRMAID ORDER BY FCOORDENADORID"),
            QStringLiteral("FCOORDENADORID")),
        this);
    m_coordenador->setObjectName(QStringLiteral("cdsCoordenador"));
    m_coordenador->setParam(kFirmaId, QVariant());

    // --- new rows --------------------------------------------------------------------------
    m_trabalho->onNewRecord = [this](RecordSet& set) {
        // A new job gets a provisional key, the open worker, an admission date of today, the
        // default shift and the not-deleted mark.
        set.setValue(kTrabalhoId, set.nextProvisionalKey());
        set.setValue(kNomeId, m_nomeId);
        set.setValue(kAdmissao, m_context.today());
        set.setValue(QStringLiteral("TURNO"), kDefaultShift);
        set.setValue(QStringLiteral("TRABALHO_APAGADO"), QStringLiteral("N"));
    };
    m_funcAnt->onNewRecord = [this](RecordSet& set) {
        // A new history row gets a provisional key and starts today.
        set.setValue(kFuncaoAntId, set.nextProvisionalKey());
        set.setValue(kDInicio, m_context.today());
    };
    // Requirements take the occupation code of the history row they belong to.
    m_funcao2->onNewRecord = [this](RecordSet& set) { set.setValue(kCboId, m_funcAnt->value(kCboId)); };
    m_funcRisco->onNewRecord = [](RecordSet& set) { set.setValue(kFuncRiscoId, set.nextProvisionalKey()); };
    m_resp->onNewRecord = [this](RecordSet& set) {
        set.setValue(kResponsavelId, set.nextProvisionalKey());
        // A new responsible person takes the current job's company; beforeUpdate sets it again
        // when the row is written.
        set.setValue(kFirmaId, m_trabalho->value(kFirmaId));
    };

    // --- names ---------------------------------------------------------------------------------
    m_trabalho->addCalculatedField(FieldDef(QStringLiteral("Empresa"), QMetaType::QString, 35),
                                   [this](const RecordSet& s) -> QVariant {
                                       // An unknown or null key gives a null field, not an empty
                                       // text; the same holds for the title, risk and agent fields
                                       // below.
                                       const QString name = companyName(s.value(kFirmaId));
                                       return name.isEmpty() ? QVariant() : QVariant(name);
                                   });
    m_funcAnt->addCalculatedField(FieldDef(QStringLiteral("TITULO"), QMetaType::QString, 150),
                                  [this](const RecordSet& s) -> QVariant {
                                      const QString title = occupationTitle(s.value(kCboId));
                                      return title.isEmpty() ? QVariant() : QVariant(title);
                                  });
    m_funcRisco->addCalculatedField(FieldDef(QStringLiteral("Risco"), QMetaType::QString, 10),
                                    [this](const RecordSet& s) -> QVariant {
                                        const QString name = riskName(s.value(kRiscoId));
                                        return name.isEmpty() ? QVariant() : QVariant(name);
                                    });
    m_funcRisco->addCalculatedField(FieldDef(QStringLiteral("Agente"), QMetaType::QString, 35),
                                    [this](const RecordSet& s) -> QVariant {
                                        const QString name = agentName(s.value(kAgenteId));
                                        return name.isEmpty() ? QVariant() : QVariant(name);
                                    });

    // --- following ---------------------------------------------------------------------------
    m_trabalho->afterScroll = [this](RecordSet&) { jobScrolled(); };
    // A change of the job's company reloads the responsible persons and reopens the company sets.
    m_trabalho->setFieldChanged(kFirmaId, [this](RecordSet&) { companyChanged(); });
    // Only the rows of the job's company are shown; rows typed for the job always are.
    m_resp->setFilter([this](const RowValues& row) {
        // With the job list closed or the job without a company, no responsible person is shown.
        const QVariant firm = m_trabalho->isActive() ? m_trabalho->value(kFirmaId) : QVariant();
        return !firm.isNull() && sameKey(row.value(kFirmaId), firm);
    });

    // --- apply -------------------------------------------------------------------------------
    m_trabalho->beforeUpdateRecord = [this](RecordSet& level, ApplyRow& row) { return beforeUpdate(level, row); };
    // Each written row is passed to changeLogHook only when the session's lblTrabalho is set and a
    // hook is given.
    m_trabalho->afterUpdateRecord = [this](const QString& tabela, const QJsonObject& packet) {
        if (m_context.session.lblTrabalho && changeLogHook)
            changeLogHook(tabela, packet);
    };
    // Failures of the job list and of both company sets are passed on as the module's own failed
    // signal.
    for (RecordSet* set : {m_trabalho, m_empresa2, m_coordenador})
        connect(set, &RecordSet::failed, this, &JobModule::failed);
}

void JobModule::buildValidations()
{
    // A history row posts only when its end is not before its start, its sector belongs to the
    // job's company and its function belongs to that sector.
    m_funcAnt->beforePost = [this](RecordSet& set) -> Status {
        if (Status st = endNotBeforeStart(set); !st)
            return st;
        return checkHistoryRow(set.value(kSetorId), set.value(kFuncaoId));
    };
    m_expo->beforePost = [](RecordSet& set) { return endNotBeforeStart(set); };

    // A history row names its sector and function by name as well.
    m_funcAnt->setFieldChanged(kSetorId, [this](RecordSet& set) {
        const QVariant sector = set.value(kSetorId);
        // Setting the sector fills its name from the local sectors (empty for an unknown key) and
        // clears a function owned by another sector.
        set.setValue(kSetor, sector.isNull() ? QVariant() : QVariant(m_sectors.value(sector.toInt()).name));
        const QVariant function = set.value(kFuncaoId);
        if (!function.isNull() && !sameKey(m_functions.value(function.toInt()).owner, sector))
            set.setValue(kFuncaoId, QVariant());
    });
    m_funcAnt->setFieldChanged(kFuncaoId, [this](RecordSet& set) {
        // An unknown function key gives an empty name, from the default Owned that value returns.
        const QVariant function = set.value(kFuncaoId);
        set.setValue(kFuncao, function.isNull() ? QVariant() : QVariant(m_functions.value(function.toInt()).name));
    });
    // An agent of another risk type does not stay under the type chosen.
    m_funcRisco->setFieldChanged(kRiscoId, [this](RecordSet& set) {
        // A null agent is left alone; otherwise the agent is cleared when m_agentRisk does not
        // know it or lists it under another risk.
        const QVariant agent = set.value(kAgenteId);
        if (agent.isNull())
            return;
        const auto it = m_agentRisk.constFind(agent.toInt());
        if (it == m_agentRisk.constEnd() || !sameKey(*it, set.value(kRiscoId)))
            set.setValue(kAgenteId, QVariant());
    });
    // A responsible person belongs to the job's company: his company is never typed.
    m_resp->setFieldValidator(kFirmaId, [this](RecordSet&, const QVariant& value) {
        // Only null or the job's own company is accepted.
        return value.isNull() || sameKey(value, m_trabalho->value(kFirmaId));
    });
}

// Checks against the database, not the local files. The sector must belong to the job's company
// and the function to the sector. A function without a sector fails, and a row with neither passes
// without a query.
Status JobModule::checkHistoryRow(const QVariant& setorId, const QVariant& funcaoId) const
{
    if (setorId.isNull() && funcaoId.isNull())
        return {};
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    if (!setorId.isNull()) {
        // A sector on a job without a company is reported as belonging to another company.
        const QVariant firm = m_trabalho->value(kFirmaId);
        if (firm.isNull())
            return makeError(kSectorOfOtherCompany);
        auto n = db->scalar(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE SETORID = ? AND FIRMAID = ?"),
                            {setorId.toInt(), firm.toInt()});
        if (!n)
            return n.error();
        if (n.value().toInt() == 0)
            return makeError(kSectorOfOtherCompany);
    }
    if (!funcaoId.isNull()) {
        if (setorId.isNull())
            return makeError(kFunctionOfOtherSector);
        auto n = db->scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCAO WHERE FUNCAOID = ? AND SETORID = ?"),
                            {funcaoId.toInt(), setorId.toInt()});
        if (!n)
            return n.error();
        if (n.value().toInt() == 0)
            return makeError(kFunctionOfOtherSector);
    }
    return {};
}

// Rechecks every history row before the apply, because a row posted earlier may still name a
// sector of the company the job had before. The first failing row's error is returned.
Status JobModule::checkHistoryRows() const
{
    const int sector = m_funcAnt->fieldIndex(kSetorId);
    const int function = m_funcAnt->fieldIndex(kFuncaoId);
    for (int r = 0; m_funcAnt->isActive() && r < m_funcAnt->count(); ++r)
        if (Status st = checkHistoryRow(m_funcAnt->valueAt(r, sector), m_funcAnt->valueAt(r, function)); !st)
            return st;
    return {};
}

// ---------------------------------------------------------------------------------------
// Local tables: names, and the sector and function files read again only when they changed

void JobModule::rememberLocalFile(const QString& setName)
{
    // Stores the modification time and size of the file behind the sector or function set, keyed
    // by the set's lower-case name. Any other set is ignored, and a missing file stores an empty
    // stamp.
    if (!m_localTables)
        return;
    QString file;
    if (setName.compare(kSetoresSet, Qt::CaseInsensitive) == 0)
        file = LocalTables::kSetores;
    else if (setName.compare(kFuncoesSet, Qt::CaseInsensitive) == 0)
        file = LocalTables::kFuncoes;
    else
        return;
    const QFileInfo info(m_localTables->filePath(file));
    m_localFileStamps.insert(setName.toLower(),
                             info.exists() ? FileStamp{info.lastModified(), info.size()} : FileStamp{});
}

void JobModule::rereadChangedLocalFiles()
{
    if (!m_localTables)
        return;
    for (const auto& [setName, file] :
         {std::pair{kSetoresSet, LocalTables::kSetores}, std::pair{kFuncoesSet, LocalTables::kFuncoes}}) {
        const QFileInfo info(m_localTables->filePath(file));
        // A missing file is skipped; its set keeps the rows it has.
        if (!info.exists())
            continue;
        const FileStamp now{info.lastModified(), info.size()};
        const FileStamp known = m_localFileStamps.value(setName.toLower());
        // Time and size are compared together, so a changed size is caught even when the time is
        // the same.
        if (known.modified == now.modified && known.size == now.size)
            continue;
        // A file that cannot be read leaves the list as it was; the next move tries again.
        if (const Status st = m_localTables->reopen(setName); !st)
            Q_EMIT failed(st.error());
    }
}

void JobModule::rebuildLookups(const QString& setName)
{
    if (!m_localTables)
        return;
    // An empty set name matches every lookup; otherwise the name is compared without case.
    auto wanted = [&setName](const char* name) {
        return setName.isEmpty() || setName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // fill rebuilds one key-to-name hash from a local set; a closed set or a missing key or name
    // column leaves the hash empty.
    auto fill = [](RecordSet* s, const QString& keyField, const QString& nameField, QHash<int, QString>& names) {
        names.clear();
        if (!s || !s->isActive())
            return;
        const int k = s->fieldIndex(keyField);
        const int n = s->fieldIndex(nameField);
        for (int r = 0; k >= 0 && n >= 0 && r < s->count(); ++r)
            names.insert(s->valueAt(r, k).toInt(), s->valueAt(r, n).toString());
    };
    // fillOwned also keeps the owner key of each row: the company of a sector, the sector of a
    // function, the risk of an agent.
    auto fillOwned = [](RecordSet* s, const QString& keyField, const QString& ownerField, const QString& nameField,
                        QHash<int, Owned>& rows) {
        rows.clear();
        if (!s || !s->isActive())
            return;
        const int k = s->fieldIndex(keyField);
        const int o = s->fieldIndex(ownerField);
        const int n = s->fieldIndex(nameField);
        for (int r = 0; k >= 0 && o >= 0 && n >= 0 && r < s->count(); ++r)
            rows.insert(s->valueAt(r, k).toInt(), Owned{s->valueAt(r, o), s->valueAt(r, n).toString()});
    };
    if (wanted("cdsFirmas"))
        fill(m_localTables->cdsFirmas(), kFirmaId, QStringLiteral("FIRMA"), m_companyNames);
    if (wanted("cdsRisco"))
        fill(m_localTables->cdsRisco(), kRiscoId, QStringLiteral("RISCO"), m_riskNames);
    if (wanted("cdsAgente")) {
        fill(m_localTables->cdsAgente(), kAgenteId, QStringLiteral("AGENTE"), m_agentNames);
        // Agents are read twice, once for their names and once for their risk, which m_agentRisk
        // keeps for agentChoices and the RISCOID handler.
        QHash<int, Owned> agents;
        fillOwned(m_localTables->cdsAgente(), kAgenteId, kRiscoId, QStringLiteral("AGENTE"), agents);
        m_agentRisk.clear();
        for (auto it = agents.constBegin(); it != agents.constEnd(); ++it)
            m_agentRisk.insert(it.key(), it->owner);
    }
    if (wanted("cdsCBO"))
        fill(m_localTables->cdsCBO(), kCboId, QStringLiteral("TITULO"), m_occupationTitles);
    if (wanted("cdsSetores"))
        fillOwned(m_localTables->cdsSetores(), kSetorId, kFirmaId, kSetor, m_sectors);
    if (wanted("cdsFuncoes"))
        fillOwned(m_localTables->cdsFuncoes(), kFuncaoId, kSetorId, kFuncao, m_functions);
}

// ---------------------------------------------------------------------------------------
// Opening and following

Status JobModule::openWorker(const QVariant& nomeId)
{
    // The previous worker's unapplied job changes are dropped, not written.
    if (m_trabalho->hasChanges())
        m_trabalho->cancelUpdates();
    // The key is stored as an int, and null stays null.
    m_nomeId = nomeId.isNull() ? QVariant() : QVariant(nomeId.toInt());
    return openList(m_nomeId, {});
}

Status JobModule::reopen(const QVariant& trabalhoId)
{
    return openList(m_nomeId, trabalhoId);
}

// Reopens the job list for a worker and lands on keepJob when it is found, otherwise on the last
// row, which the query orders latest by admission. m_opening keeps afterScroll from following the
// open, so jobScrolled runs once at the end. On failure the list is closed and the company sets
// follow no company; the job change is signalled in both cases.
Status JobModule::openList(const QVariant& nomeId, const QVariant& keepJob)
{
    if (!m_context.database)
        return makeError(kNotConnected);
    // Opening any list, including the one of a new job, ends the new-job mode.
    m_newJobList = false;
    m_trabalho->setParam(kNomeId, nomeId);
    m_opening = true;
    Status st = m_trabalho->open();
    // An invalid or null keepJob, or one not found in the list, falls back to last().
    if (st && !(keepJob.isValid() && !keepJob.isNull() && m_trabalho->locate(kTrabalhoId, keepJob)))
        m_trabalho->last();
    m_opening = false;
    if (!st) {
        m_trabalho->close();
        followCompany(QVariant());
        signalCurrentJob(true);
        return st;
    }
    jobScrolled();
    signalCurrentJob(true);
    return {};
}

void JobModule::jobScrolled()
{
    // Skipped while openList opens and positions the list.
    if (m_opening)
        return;
    rereadChangedLocalFiles();
    // The history is moved to the current function and the exams to their last row before the
    // company is followed.
    selectCurrentFunction();
    if (m_emo->isActive())
        m_emo->last();
    followCompany(hasJob() ? m_trabalho->value(kFirmaId) : QVariant());
    signalCurrentJob(false);
}

void JobModule::signalCurrentJob(bool always)
{
    const QVariant id = currentJobId();
    // A scroll that stays on the same job emits nothing; openList passes always and emits every
    // time.
    if (!always && sameKey(id, m_lastJobSignal))
        return;
    m_lastJobSignal = id;
    Q_EMIT currentJobChanged(id);
}

void JobModule::followCompany(const QVariant& firmaId)
{
    // An open company set already showing that firm is not reopened; a null firm still opens both
    // sets with a null parameter.
    if (m_empresa2->isActive() && sameKey(firmaId, m_companyShown))
        return;
    m_companyShown = firmaId;
    for (RecordSet* set : {m_empresa2, m_coordenador}) {
        set->setParam(kFirmaId, firmaId.isNull() ? QVariant() : QVariant(firmaId.toInt()));
        if (const Status st = set->open(); !st)
            Q_EMIT failed(st.error());
    }
}

void JobModule::companyChanged()
{
    const QVariant firm = m_trabalho->value(kFirmaId);
    loadResponsibles(firm);
    followCompany(firm);
}

void JobModule::loadResponsibles(const QVariant& firmaId)
{
    // Appends the new company's responsible persons to the job's list without dropping the rows of
    // the old company. A row in edit is posted first, or cancelled if its post fails. After the
    // load, the filter is set again so only the job's company shows.
    if (!m_resp->isActive() || !m_context.database)
        return;
    if (m_resp->isEditing() && !m_resp->post())
        m_resp->cancel();
    if (!firmaId.isNull()) {
        // The rows of the new company are read once into the job's list, beside those of the
        // company it had (hidden, and written as they stand when they were changed).
        m_resp->clearFilter();
        bool present = false;
        const int firmColumn = m_resp->fieldIndex(kFirmaId);
        // One row of that company is enough: its rows were read into the list once already.
        for (int r = 0; r < m_resp->count() && !present; ++r)
            present = sameKey(m_resp->valueAt(r, firmColumn), firmaId);
        if (!present) {
            // A separate set with the same provider reads the company's rows; each column is then
            // taken from it by name and appended as a loaded row.
            RecordSet rows(m_context.database, m_resp->provider());
            rows.setParam(kFirmaId, firmaId.toInt());
            if (const Status st = rows.open(); !st) {
                Q_EMIT failed(st.error());
            } else {
                const int columns = static_cast<int>(m_resp->fields().size());
                for (int r = 0; r < rows.count(); ++r) {
                    QVector<QVariant> values(columns);
                    for (int c = 0; c < columns; ++c)
                        values[c] = rows.valueAt(r, rows.fieldIndex(m_resp->fields().at(c).name));
                    m_resp->appendLoadedRow(values);
                }
            }
        }
    }
    // Shows the rows of the job's company only.
    m_resp->setFilter([this](const RowValues& row) {
        const QVariant firm = m_trabalho->isActive() ? m_trabalho->value(kFirmaId) : QVariant();
        return !firm.isNull() && sameKey(row.value(kFirmaId), firm);
    });
}

QVariant JobModule::currentJobId() const
{
    return hasJob() ? m_trabalho->value(kTrabalhoId) : QVariant();
}

bool JobModule::hasJob() const
{
    // A job is current only with the list open and the cursor on a row; recNo below zero means no
    // row.
    return m_trabalho->isActive() && m_trabalho->recNo() >= 0;
}

Status JobModule::moveToJob(int row)
{
    // The row range is checked first. A move to the current row succeeds even with changes
    // pending, while any other move needs everything saved.
    if (!m_trabalho->isActive() || row < 0 || row >= m_trabalho->count())
        return makeError(kNoJobs);
    if (row == m_trabalho->recNo())
        return {};
    if (hasPendingChanges())
        return makeError(kSaveFirst);
    m_trabalho->moveTo(row);
    return {};
}

// ---------------------------------------------------------------------------------------
// State

bool JobModule::isEditing() const
{
    // The exam set is not among these: exams change only through moveExam.
    for (RecordSet* set : {m_trabalho, m_funcAnt, m_funcao2, m_funcRisco, m_expo, m_resp})
        if (set->isEditing())
            return true;
    return false;
}

bool JobModule::hasPendingChanges() const
{
    // Pending means a set in edit, a new job being typed, or job changes posted but not yet
    // applied.
    return isEditing() || m_newJobList || (m_trabalho->isActive() && m_trabalho->hasChanges());
}

int JobModule::currentFunctionRow() const
{
    // Picks the row with the greatest tuple of start day, unsaved flag and key size. A missing
    // start date ranks lowest. On the same date unsaved rows rank after saved ones, and among
    // unsaved rows a larger negative key ranks later: -3 after -2 after a saved 500. The loop
    // takes r unless it is smaller, so equal tuples go to the later row.
    if (!m_funcAnt->isActive() || m_funcAnt->isEmpty())
        return -1;
    const int start = m_funcAnt->fieldIndex(kDInicio);
    const int key = m_funcAnt->fieldIndex(kFuncaoAntId);
    // The last by start date, then by key; a row not saved yet comes after every saved one,
    // the newest of them last.
    auto order = [&](int row) {
        const QDate d = m_funcAnt->valueAt(row, start).toDate();
        const qlonglong k = m_funcAnt->valueAt(row, key).toLongLong();
        return std::tuple{d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min(), k < 0 ? 1 : 0,
                          k < 0 ? -k : k};
    };
    int best = 0;
    for (int r = 1; r < m_funcAnt->count(); ++r)
        if (!(order(r) < order(best)))
            best = r;
    return best;
}

void JobModule::selectCurrentFunction()
{
    const int row = currentFunctionRow();
    // A history row in edit keeps the cursor where it is.
    if (row >= 0 && row != m_funcAnt->recNo() && !m_funcAnt->isEditing())
        m_funcAnt->moveTo(row);
}

QString JobModule::currentFunctionName() const
{
    const int row = currentFunctionRow();
    if (row < 0)
        return {};
    const QVariant function = m_funcAnt->valueAt(row, m_funcAnt->fieldIndex(kFuncaoId));
    const QString name = m_funcAnt->valueAt(row, m_funcAnt->fieldIndex(kFuncao)).toString();
    // The joined FUNCAO name is used when present; an empty name with a function key falls back to
    // the local function names.
    if (!name.isEmpty() || function.isNull())
        return name;
    return m_functions.value(function.toInt()).name;
}

// ---------------------------------------------------------------------------------------
// Editing

Status JobModule::newJob()
{
    // A worker still being typed has no key a job could point to.
    if (provisional(m_nomeId))
        return makeError(kNoWorker);
    // Pending changes are saved first, and a failing save stops the new job.
    if (hasPendingChanges())
        if (Status st = saveJob(); !st)
            return st;
    // While the new job is typed it is the only one listed.
    if (Status st = openList(kNoWorkerList, {}); !st)
        return st;
    // Set only after openList, which clears the flag.
    m_newJobList = true;
    return m_trabalho->append();
}

Status JobModule::newFunction()
{
    if (!hasJob())
        return makeError(kNoJob);
    if (m_funcAnt->isEditing())
        if (Status st = m_funcAnt->post(); !st)
            return st;
    const int current = currentFunctionRow();
    // The current function is first closed with today's end date when it has none; a failed post
    // is cancelled and stops the new row.
    if (current >= 0) {
        m_funcAnt->moveTo(current);
        if (m_funcAnt->isNull(kDFim)) {
            if (Status st = m_funcAnt->edit(); !st)
                return st;
            m_funcAnt->setValue(kDFim, m_context.today());
            if (Status st = m_funcAnt->post(); !st) {
                m_funcAnt->cancel();
                return st;
            }
        }
    }
    // The new row takes a provisional key and today's start from onNewRecord.
    return m_funcAnt->append();
}

Status JobModule::editJob()
{
    if (!hasJob())
        return makeError(kNoJob);
    return m_trabalho->edit();
}

Status JobModule::editFunction()
{
    if (!hasJob())
        return makeError(kNoJob);
    if (m_funcAnt->isEditing())
        return {};
    if (!m_funcAnt->isActive() || m_funcAnt->isEmpty())
        return makeError(kNoFunction);
    // Editing always targets the current function row, whatever row the cursor was on.
    selectCurrentFunction();
    return m_funcAnt->edit();
}

Status JobModule::postNested()
{
    // Deepest first: a detail row is posted before the row it belongs to.
    for (RecordSet* set : {m_funcao2, m_expo, m_funcAnt, m_funcRisco, m_resp})
        if (set->isEditing())
            if (Status st = set->post(); !st)
                return st;
    return {};
}

Status JobModule::saveJob()
{
    // The job must have a company. Nested edits are posted before the job row, then the history is
    // rechecked against the database, and only then is everything applied and the list reopened on
    // the job.
    if (!hasJob())
        return makeError(kNoJob);
    if (m_trabalho->isNull(kFirmaId))
        return makeError(kCompanyMissing);
    if (Status st = postNested(); !st)
        return st;
    if (Status st = m_trabalho->post(); !st)
        return st;
    if (Status st = checkHistoryRows(); !st)
        return st;
    return applyAndReopen();
}

Status JobModule::applyAndReopen()
{
    const bool wasNewList = m_newJobList;
    // applyOrDiscard writes the posted changes of the whole job tree; when it fails and a new
    // job's changes were dropped, the worker's jobs are listed again.
    const Status st = m_trabalho->applyOrDiscard();
    if (!st) {
        // The new job was discarded: the worker's jobs are shown again.
        if (wasNewList && !m_trabalho->hasChanges())
            (void)openList(m_nomeId, {}); // the apply's error is the one to report
        return st;
    }
    // The job just written stays current, by its key (drawn by the apply when it was new).
    return openList(m_nomeId, m_trabalho->value(kTrabalhoId));
}

void JobModule::cancel()
{
    // Read before the cancel: in new-job mode, dropping the changes also reopens the worker's own
    // list, and a failed reopen is reported through failed.
    const bool wasNewList = m_newJobList;
    m_trabalho->cancelUpdates();
    if (wasNewList)
        if (const Status st = openList(m_nomeId, {}); !st)
            Q_EMIT failed(st.error());
}

Status JobModule::setAdmissionToday()
{
    if (!hasJob())
        return makeError(kNoJob);
    if (Status st = m_trabalho->edit(); !st)
        return st;
    m_trabalho->setValue(kAdmissao, m_context.today());
    // Without a company the job stays in edit: Salvar asks for it.
    if (m_trabalho->isNull(kFirmaId))
        return {};
    // saveJob also posts and applies any other pending edit of the job.
    return saveJob();
}

Status JobModule::setStartToday()
{
    if (!hasJob())
        return makeError(kNoJob);
    if (!m_funcAnt->isEditing()) {
        if (!m_funcAnt->isActive() || m_funcAnt->isEmpty())
            return makeError(kNoFunction);
        if (Status st = m_funcAnt->edit(); !st)
            return st;
    }
    // The start date is posted into the history set and written later with the job.
    m_funcAnt->setValue(kDInicio, m_context.today());
    return m_funcAnt->post();
}

Result<bool> JobModule::workedHereBefore() const
{
    // No job, company or worker answers false without a query. The count leaves out the current
    // job and deleted jobs, so true means the worker has another job at the same company.
    if (!hasJob() || m_trabalho->isNull(kFirmaId) || m_nomeId.isNull())
        return false;
    if (!m_context.database)
        return makeError(kNotConnected);
    auto n = m_context.database->scalar(
        QStringLiteral("SELECT COUNT(*) FROM TRABALHO WHERE NOMEID = ? AND FIRMAID = ? AND TRABALHOID <> ? "
                       "AND COALESCE(TRABALHO_APAGADO, 'N') <> 'S'"),
        {m_nomeId.toInt(), m_trabalho->value(kFirmaId).toInt(), m_trabalho->value(kTrabalhoId).toInt()});
    if (!n)
        return n.error();
    return n.value().toInt() > 0;
}

Status JobModule::editExposure()
{
    if (!m_funcRisco->isActive() || m_funcRisco->isEmpty())
        return makeError(QStringLiteral("Escolha o risco antes."));
    if (m_expo->isEditing())
        return {};
    // Appends the first exposure row when the risk has none, otherwise edits the current one;
    // editActivity does the same for requirements.
    return m_expo->isEmpty() ? m_expo->append() : m_expo->edit();
}

Status JobModule::editActivity()
{
    if (!m_funcAnt->isActive() || m_funcAnt->isEmpty())
        return makeError(kNoFunction);
    if (m_funcao2->isEditing())
        return {};
    return m_funcao2->isEmpty() ? m_funcao2->append() : m_funcao2->edit();
}

Status JobModule::newRisk()
{
    if (!hasJob())
        return makeError(kNoJob);
    return m_funcRisco->append();
}

Status JobModule::removeRisk()
{
    // With no risk selected there is nothing to remove, which is not an error.
    if (!m_funcRisco->isActive() || m_funcRisco->isEmpty())
        return {};
    return m_funcRisco->remove();
}

Status JobModule::newResponsible()
{
    if (!hasJob())
        return makeError(kNoJob);
    if (m_trabalho->isNull(kFirmaId))
        return makeError(kSelectCompany);
    return m_resp->append();
}

Status JobModule::removeResponsible()
{
    if (!m_resp->isActive() || m_resp->isEmpty())
        return {};
    return m_resp->remove();
}

Result<QVariant> JobModule::readDate(const QString& text) const
{
    // Blank text gives a typed null date, which clears the field.
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    const QDate d = readDate(text, m_context.today());
    if (!d.isValid())
        return makeError(kBadDate);
    return QVariant(d);
}

QDate JobModule::readDate(const QString& text, const QDate& today)
{
    // Accepts day/month/year with spaces around the parts. One or two year digits are placed in
    // the century that leaves the year at most 20 years after today, four digits are taken as
    // written, and any other length fails. With today's year ending in 24, "44" stays in this
    // century (20 ahead) and "45" (21 ahead) goes back 100 years.
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const QString yearText = parts[2].trimmed();
    int year = yearText.toInt(&okYear);
    // Non-numeric parts and negative years fail before the century step.
    if (!okDay || !okMonth || !okYear || year < 0)
        return {};
    if (yearText.size() <= 2) {
        // Two digits: the century that puts the year at most 20 years after today.
        year += today.year() - today.year() % 100;
        if (year > today.year() + 20)
            year -= 100;
    } else if (yearText.size() != 4) {
        return {};
    }
    // QDate gives an invalid date for an impossible day or month, such as 31/2, and the caller
    // reports it.
    return QDate(year, month, day);
}

// ---------------------------------------------------------------------------------------
// Pick lists

QList<JobModule::Choice> JobModule::companyChoices() const
{
    // Company and occupation choices keep the local set's order, unsorted, while sector, function,
    // risk and agent choices are sorted by name.
    QList<Choice> choices;
    RecordSet* firms = m_localTables ? m_localTables->cdsFirmas() : nullptr;
    if (!firms || !firms->isActive())
        return choices;
    const int k = firms->fieldIndex(kFirmaId);
    const int n = firms->fieldIndex(QStringLiteral("FIRMA"));
    for (int r = 0; k >= 0 && n >= 0 && r < firms->count(); ++r)
        choices.append({firms->valueAt(r, k), firms->valueAt(r, n).toString()});
    return choices;
}

QList<JobModule::Choice> JobModule::sectorChoices() const
{
    QList<Choice> choices;
    // Sectors are those of the current job's company; no job or no company gives an empty list.
    const QVariant firm = hasJob() ? m_trabalho->value(kFirmaId) : QVariant();
    if (firm.isNull())
        return choices;
    for (auto it = m_sectors.constBegin(); it != m_sectors.constEnd(); ++it)
        if (sameKey(it->owner, firm))
            choices.append({it.key(), it->name});
    return sortedChoices(std::move(choices));
}

QList<JobModule::Choice> JobModule::functionChoices() const
{
    QList<Choice> choices;
    // Functions are those of the current history row's sector.
    const QVariant sector = m_funcAnt->isActive() ? m_funcAnt->value(kSetorId) : QVariant();
    if (sector.isNull())
        return choices;
    for (auto it = m_functions.constBegin(); it != m_functions.constEnd(); ++it)
        if (sameKey(it->owner, sector))
            choices.append({it.key(), it->name});
    return sortedChoices(std::move(choices));
}

QList<JobModule::Choice> JobModule::occupationChoices() const
{
    QList<Choice> choices;
    RecordSet* cbo = m_localTables ? m_localTables->cdsCBO() : nullptr;
    if (!cbo || !cbo->isActive())
        return choices;
    const int k = cbo->fieldIndex(kCboId);
    const int n = cbo->fieldIndex(QStringLiteral("TITULO"));
    for (int r = 0; k >= 0 && n >= 0 && r < cbo->count(); ++r)
        choices.append({cbo->valueAt(r, k), cbo->valueAt(r, n).toString()});
    return choices;
}

QList<JobModule::Choice> JobModule::riskChoices() const
{
    return sortedChoices(m_riskNames);
}

QList<JobModule::Choice> JobModule::agentChoices(const QVariant& riscoId)
{
    QList<Choice> choices;
    if (riscoId.isNull())
        return choices;
    // Agents whose risk matches, named from m_agentNames; an agent without a known name gets an
    // empty text.
    for (auto it = m_agentRisk.constBegin(); it != m_agentRisk.constEnd(); ++it)
        if (sameKey(*it, riscoId))
            choices.append({it.key(), m_agentNames.value(it.key())});
    return sortedChoices(std::move(choices));
}

QString JobModule::companyName(const QVariant& firmaId) const
{
    return firmaId.isNull() ? QString() : m_companyNames.value(firmaId.toInt());
}

QString JobModule::riskName(const QVariant& riscoId) const
{
    return riscoId.isNull() ? QString() : m_riskNames.value(riscoId.toInt());
}

QString JobModule::agentName(const QVariant& agenteId) const
{
    return agenteId.isNull() ? QString() : m_agentNames.value(agenteId.toInt());
}

QString JobModule::occupationTitle(const QVariant& cboId) const
{
    return cboId.isNull() ? QString() : m_occupationTitles.value(cboId.toInt());
}

// ---------------------------------------------------------------------------------------
// Apply

Status JobModule::beforeUpdate(RecordSet& level, ApplyRow& row)
{
    // A responsible person typed for the job belongs to the job's company.
    if (&level == m_resp && row.state == RowState::Inserted) {
        // Only inserted responsible rows are stamped; a job without a company stops the apply.
        const QVariant firm = m_trabalho->value(kFirmaId);
        if (firm.isNull())
            return makeError(kCompanyMissing);
        row.setValue(kFirmaId, firm);
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Deletion

Status JobModule::deleteFunction()
{
    // An edited row is posted first. Removing the only history row is refused. The current
    // function is removed and the job saved at once.
    if (!hasJob())
        return makeError(kNoJob);
    if (m_funcAnt->isEditing())
        if (Status st = m_funcAnt->post(); !st)
            return st;
    if (!m_funcAnt->isActive() || m_funcAnt->count() < 2)
        return makeError(kCannotDeleteFunction);
    m_funcAnt->moveTo(currentFunctionRow());
    if (Status st = m_funcAnt->remove(); !st)
        return st;
    return saveJob();
}

Status JobModule::deleteJob()
{
    if (!hasJob())
        return makeError(kNoJob);
    const QVariant id = currentJobId();
    // A job never written is only dropped with the other unapplied changes.
    if (provisional(id)) {
        cancel();
        return {};
    }
    return deleteJob(id);
}

Status JobModule::deleteJob(const QVariant& trabalhoId)
{
    // Refused while the job has exams not marked deleted. Pending job changes are then dropped
    // before the procedure runs, and the worker's list is reopened on its last job.
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    if (provisional(trabalhoId))
        return makeError(kNoJob);
    auto exams =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = ? AND EMO_APAGADO IS DISTINCT FROM 'S'"),
                   {trabalhoId.toInt()});
    if (!exams)
        return exams.error();
    if (exams.value().toInt() > 0)
        return makeError(kJobHasExams);
    if (m_trabalho->hasChanges())
        m_trabalho->cancelUpdates();
    // Soft deletion: the job leaves the lists and keeps every row of its own.
    if (Status st = db->executeWrite(QStringLiteral("EXECUTE PROCEDURE PROC_DEL_TRABALHO(?, ?)"),
                                     {trabalhoId.toInt(), QStringLiteral("N")});
        !st)
        return st;
    return openList(m_nomeId, {});
}

// ---------------------------------------------------------------------------------------
// Risks

bool JobModule::canImportRisks() const
{
    return hasJob() && m_funcAnt->isActive() && !m_funcAnt->isEmpty() && !m_funcAnt->isNull(kSetorId) &&
           !m_funcAnt->isNull(kFuncaoId);
}

bool JobModule::importReplacesRows() const
{
    // Tells the caller whether an import will clear existing risk rows.
    return m_funcRisco->isActive() && !m_funcRisco->isEmpty();
}

QList<JobModule::MapRow> JobModule::mapRows(RecordSet* map, const QString& keyField, const QVariant& key) const
{
    // Collects the risk, agent and exposure of every row of a local map whose keyField matches
    // key. The cloned cursor with its filter cleared leaves the shared set's cursor and filter as
    // they were. EXPOSICAO is optional: without that column the exposure is null.
    QList<MapRow> rows;
    if (!map || !map->isActive())
        return rows;
    // Every row of the file, whatever the shared set's own cursor shows.
    RecordSet* all = map->cloneCursor();
    all->clearFilter();
    const int k = all->fieldIndex(keyField);
    const int risk = all->fieldIndex(kRiscoId);
    const int agent = all->fieldIndex(kAgenteId);
    const int exposure = all->fieldIndex(QStringLiteral("EXPOSICAO"));
    for (int r = 0; k >= 0 && r < all->count(); ++r)
        if (sameKey(all->valueAt(r, k), key))
            rows.append({all->valueAt(r, risk), all->valueAt(r, agent),
                         exposure >= 0 ? all->valueAt(r, exposure) : QVariant()});
    delete all;
    return rows;
}

Status JobModule::importRisks()
{
    // Replaces the job's risks with those planned for the current sector, then those planned for
    // the current function whose agent is not yet listed. Only sector rows carry their exposure
    // into EPI. When nothing is planned, a warning returns before anything changes. The result is
    // saved at once.
    if (!canImportRisks())
        return makeError(kNoFunction);
    const QList<MapRow> sectorRows =
        mapRows(m_localTables ? m_localTables->cdsMRiscos() : nullptr, kSetorId, m_funcAnt->value(kSetorId));
    const QList<MapRow> functionRows =
        mapRows(m_localTables ? m_localTables->cdsMFuncRisco() : nullptr, kFuncaoId, m_funcAnt->value(kFuncaoId));
    if (sectorRows.isEmpty() && functionRows.isEmpty())
        return makeError(kNoRiskPlanned, {}, kWarningCode);
    if (Status st = postNested(); !st)
        return st;
    // Every existing risk row is removed before the planned ones are added.
    while (!m_funcRisco->isEmpty()) {
        m_funcRisco->first();
        if (Status st = m_funcRisco->remove(); !st)
            return st;
    }
    auto add = [this](const MapRow& row, bool withExposure) -> Status {
        if (Status st = m_funcRisco->append(); !st)
            return st;
        m_funcRisco->setValue(kRiscoId, row.risk);
        m_funcRisco->setValue(kAgenteId, row.agent);
        if (withExposure)
            m_funcRisco->setValue(QStringLiteral("EPI"), row.exposure);
        return m_funcRisco->post();
    };
    // listed stops repeated agents: a function row whose agent was already added is skipped, while
    // rows without an agent are always added.
    QSet<qlonglong> listed;
    for (const MapRow& row : sectorRows) {
        if (Status st = add(row, true); !st)
            return st;
        if (!row.agent.isNull())
            listed.insert(row.agent.toLongLong());
    }
    for (const MapRow& row : functionRows) {
        if (!row.agent.isNull() && listed.contains(row.agent.toLongLong()))
            continue;
        if (Status st = add(row, false); !st)
            return st;
        if (!row.agent.isNull())
            listed.insert(row.agent.toLongLong());
    }
    return saveJob();
}

bool JobModule::canProgramRisks() const
{
    return hasJob() && m_funcRisco->isActive() && !m_funcRisco->isEmpty() && currentFunctionRow() >= 0;
}

QString JobModule::programRisksQuestion() const
{
    return kProgramRisksPrefix + currentFunctionName().toUpper();
}

Status JobModule::programRisks()
{
    // Adds to the function map (MP_FUNCAO) each agent of the job's risks that neither the sector
    // map nor the function map has yet. All inserts share one transaction, rolled back on the
    // first failure. Pending changes are saved first. Afterwards the job is reopened, and only
    // when rows were added are the companies' local tables refreshed.
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    if (!canProgramRisks())
        return makeError(kNoFunction);
    if (hasPendingChanges())
        if (Status st = saveJob(); !st)
            return st;
    // The job's current function, whatever another window shows.
    const int row = currentFunctionRow();
    const QVariant sector = m_funcAnt->valueAt(row, m_funcAnt->fieldIndex(kSetorId));
    const QVariant function = m_funcAnt->valueAt(row, m_funcAnt->fieldIndex(kFuncaoId));
    if (function.isNull())
        return makeError(kNoFunction);

    auto mapped =
        db->exec(QStringLiteral("SELECT AGENTEID FROM MP_ESR WHERE SETORID = ? "
                                "UNION SELECT AGENTEID FROM MP_FUNCAO WHERE FUNCAOID = ?"),
                 {sector.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(sector.toInt()), function.toInt()});
    if (!mapped)
        return mapped.error();
    QSet<qlonglong> known;
    while (mapped.value().next())
        if (!mapped.value().value(0).isNull())
            known.insert(mapped.value().value(0).toLongLong());

    QList<QPair<QVariant, QVariant>> added;
    const int risk = m_funcRisco->fieldIndex(kRiscoId);
    const int agent = m_funcRisco->fieldIndex(kAgenteId);
    for (int r = 0; r < m_funcRisco->count(); ++r) {
        const QVariant riskId = m_funcRisco->valueAt(r, risk);
        const QVariant agentId = m_funcRisco->valueAt(r, agent);
        // Rows without a risk or an agent are skipped; adding each agent to known keeps two risk
        // rows with the same agent from inserting it twice.
        if (riskId.isNull() || agentId.isNull() || known.contains(agentId.toLongLong()))
            continue;
        known.insert(agentId.toLongLong());
        added.append({riskId, agentId});
    }
    if (!added.isEmpty()) {
        if (Status st = db->beginTransaction(); !st)
            return st;
        for (const auto& [riskId, agentId] : std::as_const(added)) {
            auto inserted = db->exec(QStringLiteral("INSERT INTO MP_FUNCAO (MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID) "
                                                    "VALUES (GEN_ID(SEQ_MP_FUNCAO, 1), ?, ?, ?)"),
                                     {function.toInt(), riskId.toInt(), agentId.toInt()});
            if (!inserted) {
                db->rollback();
                return inserted.error();
            }
        }
        if (Status st = db->commit(); !st)
            return st;
    }
    // The job is reopened on its own key even when nothing was inserted.
    if (Status st = reopen(currentJobId()); !st)
        return st;
    if (m_localTables && !added.isEmpty()) {
        const LocalTables::Outcome outcome = m_localTables->refreshCompanies();
        if (!outcome)
            return outcome.error();
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Moving exams between jobs

int JobModule::otherJobRow(Direction direction) const
{
    // Up is the row before, down the row after; the result may fall outside the list, which
    // checkExamMove catches.
    return m_trabalho->recNo() + (direction == Direction::Up ? -1 : 1);
}

Status JobModule::checkExamMove(Direction direction) const
{
    // An exam can move only to the neighbouring job in the list, and only when both jobs have the
    // same company; two null companies count as the same.
    if (!m_trabalho->isActive() || m_trabalho->isEmpty())
        return makeError(kNoJobs);
    if (m_trabalho->count() == 1)
        return makeError(kOnlyJob);
    const int other = otherJobRow(direction);
    if (other < 0)
        return makeError(kFirstJob);
    if (other >= m_trabalho->count())
        return makeError(kLastJob);
    const int firm = m_trabalho->fieldIndex(kFirmaId);
    if (!sameKey(m_trabalho->valueAt(other, firm), m_trabalho->value(kFirmaId)))
        return makeError(kOtherCompany);
    return {};
}

QVariant JobModule::functionOfJob(const QVariant& trabalhoId) const
{
    if (!m_context.database)
        return {};
    // The target's latest function by start date (undated rows last), then by key; null when it
    // has none or the query fails.
    auto f = m_context.database->scalar(QStringLiteral("SELECT FIRST 1 FUNCAOID FROM FUNCAOANT WHERE TRABALHOID = ? "
                                                       "ORDER BY DINICIO DESC NULLS LAST, FUNCAOANTID DESC"),
                                        {trabalhoId.toInt()});
    return f ? f.value() : QVariant();
}

Result<bool> JobModule::moveExam(Direction direction, const QVariant& emoId)
{
    // Moves one exam to the neighbouring job. When it is the job's last exam the current history
    // row goes with it: removed if the target's latest function is the same, otherwise moved to
    // the target and started on the exam date. The exam and the history change are applied
    // together; any failure drops every pending change. Returns whether the last exam moved.
    if (Status st = checkExamMove(direction); !st)
        return st.error();
    if (hasPendingChanges())
        return makeError(kSaveFirst);
    if (emoId.isNull() || !m_emo->isActive() || !m_emo->locate(kEmoId, emoId))
        return makeError(kNoExam);
    const QVariant source = currentJobId();
    const QVariant target = m_trabalho->valueAt(otherJobRow(direction), m_trabalho->fieldIndex(kTrabalhoId));
    const QDate examDate = m_emo->value(QStringLiteral("DATA")).toDate();
    // Counted before the move: a count of 1 means the source keeps no exam.
    const bool lastExam = m_emo->count() == 1;

    Status st = m_emo->edit();
    // A value that setValue refuses is reported as no exam.
    if (st && !m_emo->setValue(kTrabalhoId, target))
        st = makeError(kNoExam);
    if (st)
        st = m_emo->post();
    // The history goes with the last exam only: while exams stay, the source keeps its function.
    const int current = currentFunctionRow();
    if (st && lastExam && current >= 0) {
        m_funcAnt->moveTo(current);
        if (sameKey(functionOfJob(target), m_funcAnt->value(kFuncaoId))) {
            st = m_funcAnt->remove();
        } else {
            st = m_funcAnt->edit();
            if (st) {
                m_funcAnt->setValue(kTrabalhoId, target);
                if (examDate.isValid())
                    m_funcAnt->setValue(kDInicio, examDate);
                // An end date before the exam would close the row before it starts.
                const QDate end = m_funcAnt->value(kDFim).toDate();
                if (end.isValid() && examDate.isValid() && end < examDate)
                    m_funcAnt->setValue(kDFim, QVariant());
                st = m_funcAnt->post();
            }
        }
    }
    // One transaction for the exam and the history row.
    if (st)
        st = m_trabalho->applyOrDiscard();
    else
        m_trabalho->cancelUpdates();
    if (!st)
        return st.error();
    // The list is reopened on the source job, so the cursor stays where the move began.
    if (Status reread = openList(m_nomeId, source); !reread)
        return reread.error();
    return lastExam;
}

} // namespace quelvo
