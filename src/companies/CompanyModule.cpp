/*
 * Holds the record sets of the company register and the rules that tie them together: companies
 * with their other data nested, sectors of the current company with their risk rows, and functions
 * of the current sector with their risk rows and three programmed-exam lists. Sectors and
 * functions are separate sets. They are reopened by key when their master's current row changes
 * (followCompany, followSector), and each reopen first writes the pending edits of the levels
 * below. Risk, agent and exam names come from hashes rebuilt from LocalTables and are read by
 * calculated fields. Moves write function, then sector, then company. Deletions run through
 * CompanyDeletion, and afterwards the affected set is reopened near the row it was on.
 */
#include "companies/CompanyModule.h"

#include "companies/CompanyCoordinator.h"
#include "companies/CompanyDeletion.h"
#include "companies/EmailContacts.h"
#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"

#include <QCollator>
#include <QSqlQuery>

#include <algorithm>

namespace quelvo {

namespace {

const QString kFirmaId = QStringLiteral("FIRMAID");
const QString kSetorId = QStringLiteral("SETORID");
const QString kFuncaoId = QStringLiteral("FUNCAOID");
const QString kRiscoId = QStringLiteral("RISCOID");
const QString kAgenteId = QStringLiteral("AGENTEID");
const QString kExameId = QStringLiteral("EXAMEID");
const QString kNFunc = QStringLiteral("NFUNC");
const QString kNotConnected = QStringLiteral("Sem conexão com o banco de dados.");

// Builds a Provider that selects the given columns of one table, with an optional WHERE and an
// ordering, and one key field. For example, table "SETOR", condition "FIRMAID = :FIRMAID" and
// order "SETOR COLLATE WIN_PTBR" give "SELECT SETORID, FIRMAID, SETOR FROM SETOR WHERE FIRMAID =
// :FIRMAID ORDER BY SETOR COLLATE WIN_PTBR". An empty condition leaves out the WHERE.
Provider provider(const QString& table, const QString& columns, const QString& condition, const QString& order,
                  const QString& key, const QString& generator)
{
    Provider p;
    p.table = table;
    p.selectSql =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
            .arg(columns, table, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, order);
    p.keyFields = {key};
    // Only a named generator switches the set to provisional keys. The other-data provider passes
    // none, and its FIRMAID is copied from the company in beforePost instead.
    if (!generator.isEmpty()) {
        p.keyScheme = KeyScheme::ProvisionalGenerator;
        p.generator = generator;
    }
    return p;
}

// A programmed-exam table: same columns, its own key and generator.
Provider examProvider(const QString& table, const QString& generator)
{
    // The key column is the table name plus "ID"; for MP_EXAMEPER it is MP_EXAMEPERID, which is
    // also the ordering. Rows are filtered by the :FUNCAOID parameter.
    const QString key = table + QStringLiteral("ID");
    return provider(table, key + QStringLiteral(", FUNCAOID, MATERIAL, EXAMEID"),
                    QStringLiteral("FUNCAOID = :FUNCAOID"), key, key, generator);
}

bool blank(const RecordSet& set, const QString& field)
{
    // Whitespace-only text counts as blank, so a name made only of spaces is refused the same way
    // as an empty one.
    return set.value(field).toString().trimmed().isEmpty();
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    // Two nulls match and a null never matches a value. Other values are compared as 64-bit
    // integers, so an int 5 and a string "5" are the same key.
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

QString examTable(CompanyModule::ExamList list)
{
    // This mapping must agree with examList below. Dismissal, and any value outside the three
    // cases, ends at MP_EXAMEDEM.
    switch (list) {
    case CompanyModule::ExamList::Admission:
        return QStringLiteral("MP_EXAMEFUNC");
    case CompanyModule::ExamList::Other:
        return QStringLiteral("MP_EXAMEPER");
    case CompanyModule::ExamList::Dismissal:
        break;
    }
    return QStringLiteral("MP_EXAMEDEM");
}

} // namespace

CompanyModule::CompanyModule(AppContext& context, LocalTables* localTables, QObject* parent)
    : QObject(parent), m_context(context), m_localTables(localTables)
{
    setObjectName(QStringLiteral("DMFirmas"));
    m_coordinator = new CompanyCoordinator(context, this);
    m_contacts = new EmailContacts(context, this);
    buildSets();
    buildValidations();
    // Lookups exist only with local tables, and rebuildLookups reads m_localTables without a
    // check, so it is connected and called only inside this branch. Without local tables the
    // hashes stay empty and the calculated names are null.
    if (m_localTables) {
        connect(m_localTables, &LocalTables::setReopened, this, &CompanyModule::rebuildLookups);
        // The hashes are rebuilt when any local table reopens and when the risk, agent or exam
        // table resets, so the calculated RISCO, AGENTE and EXAME follow changes to those tables.
        for (RecordSet* names : {m_localTables->cdsRisco(), m_localTables->cdsAgente(), m_localTables->cdsExLab()})
            if (names)
                connect(names, &RecordSet::dataReset, this, &CompanyModule::rebuildLookups);
        rebuildLookups();
    }
    // The heading starts as the prefix alone, so an updateHeading call with no sector finds no
    // change and emits nothing.
    m_functionHeading = kFunctionHeadingPrefix;
}

CompanyModule::~CompanyModule() = default;

void CompanyModule::buildSets()
{
    // The sets are built even when db is null; open() checks m_context.database before any set is
    // opened.
    Database* db = m_context.database;

    // Every post of a company, sector or function writes it with its nested rows; a refusal
    // discards the set's pending changes.
    Provider companies =
        provider(QStringLiteral("FIRMA"), QStringLiteral("FIRMAID, FIRMA"), {},
                 QStringLiteral("FIRMA COLLATE WIN_PTBR"), kFirmaId, QStringLiteral("SEQ_FIRMA_FIRMAID"));
    companies.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_empresas = new RecordSet(db, companies, this);
    m_empresas->setObjectName(QStringLiteral("cdsEmpresas"));
    // The other data is one row per company, nested under the company through FIRMAID. It has no
    // generator, so its key is set in beforePost.
    m_emp2 = m_empresas->addNested(
        QStringLiteral("cdsEmp2"),
        provider(QStringLiteral("EMPRESA_DOIS"),
                 QStringLiteral("FIRMAID, EMPRESA, ENDERECO, BAIRRO, CEP, MUNICIPIO, UF, FONE, TIPONUMERO, "
                                "TIPORAZAOSOCIAL, CNAE, REGISTRO, NIT, CBO, HPAGE, EMAIL, CONTATO, MASCULINOS, "
                                "FEMININOS, CPF, COORDENACAO"),
                 QStringLiteral("FIRMAID = :FIRMAID"), kFirmaId, kFirmaId, {}),
        {kFirmaId});

    Provider sectors = provider(QStringLiteral("SETOR"), QStringLiteral("SETORID, FIRMAID, SETOR"),
                                QStringLiteral("FIRMAID = :FIRMAID"), QStringLiteral("SETOR COLLATE WIN_PTBR"),
                                kSetorId, QStringLiteral("SEQ_SETOR_SETORID"));
    sectors.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_setores = new RecordSet(db, sectors, this);
    m_setores->setObjectName(QStringLiteral("cdsSetores"));
    // The parameter is null until a company is followed. In SQL, FIRMAID = NULL matches no row, so
    // an open before that selects nothing; the same holds for SETORID on the functions below.
    m_setores->setParam(kFirmaId, QVariant());
    m_mRisco = m_setores->addNested(QStringLiteral("cdsMRisco"),
                                    provider(QStringLiteral("MP_ESR"),
                                             QStringLiteral("ESR_ID, SETORID, RISCOID, AGENTEID, EXPOSICAO"),
                                             QStringLiteral("SETORID = :SETORID"), QStringLiteral("ESR_ID"),
                                             QStringLiteral("ESR_ID"), QStringLiteral("GEN_MP_ESR_ID")),
                                    {kSetorId});

    Provider functions = provider(QStringLiteral("FUNCAO"), QStringLiteral("FUNCAOID, SETORID, FUNCAO, NFUNC"),
                                  QStringLiteral("SETORID = :SETORID"), QStringLiteral("FUNCAO COLLATE WIN_PTBR"),
                                  kFuncaoId, QStringLiteral("SEQ_FUNCAO_FUNCAOID"));
    functions.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_funcao = new RecordSet(db, functions, this);
    m_funcao->setObjectName(QStringLiteral("cdsFuncao"));
    m_funcao->setParam(kSetorId, QVariant());
    m_mFuncao = m_funcao->addNested(QStringLiteral("cdsMFuncao"),
                                    provider(QStringLiteral("MP_FUNCAO"),
                                             QStringLiteral("MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID"),
                                             QStringLiteral("FUNCAOID = :FUNCAOID"), QStringLiteral("MP_FUNCAOID"),
                                             QStringLiteral("MP_FUNCAOID"), QStringLiteral("SEQ_MP_FUNCAO")),
                                    {kFuncaoId});
    // The three exam lists are nested under the function set through FUNCAOID. Their rows are
    // therefore written by saving the function (saveFunction), not on their own.
    m_exameFunc = m_funcao->addNested(QStringLiteral("cdsExameFunc"),
                                      examProvider(QStringLiteral("MP_EXAMEFUNC"), QStringLiteral("SEQ_MP_EXAMEFUNC")),
                                      {kFuncaoId});
    m_examePer = m_funcao->addNested(QStringLiteral("cdsExamePer"),
                                     examProvider(QStringLiteral("MP_EXAMEPER"), QStringLiteral("SEQ_MP_EXAMEPER")),
                                     {kFuncaoId});
    m_exameDem = m_funcao->addNested(QStringLiteral("cdsExameDem"),
                                     examProvider(QStringLiteral("MP_EXAMEDEM"), QStringLiteral("SEQ_MP_EXAMEDEM")),
                                     {kFuncaoId});

    // --- new rows: provisional keys, the master's key ---------------------------------------
    m_empresas->onNewRecord = [](RecordSet& set) { set.setValue(kFirmaId, set.nextProvisionalKey()); };
    // A new sector gets a provisional key and the FIRMAID of the current company. newSector writes
    // the company first so that this value is a written key.
    m_setores->onNewRecord = [this](RecordSet& set) {
        set.setValue(kSetorId, set.nextProvisionalKey());
        set.setValue(kFirmaId, m_empresas->value(kFirmaId));
    };
    m_mRisco->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("ESR_ID"), set.nextProvisionalKey());
        // New sector risk rows start with the habitual exposure value.
        set.setValue(QStringLiteral("EXPOSICAO"), kHabitualExposure);
    };
    m_funcao->onNewRecord = [this](RecordSet& set) {
        set.setValue(kFuncaoId, set.nextProvisionalKey());
        set.setValue(kSetorId, m_setores->value(kSetorId));
    };
    m_mFuncao->onNewRecord = [](RecordSet& set) {
        set.setValue(QStringLiteral("MP_FUNCAOID"), set.nextProvisionalKey());
    };
    for (RecordSet* list : {m_exameFunc, m_examePer, m_exameDem})
        list->onNewRecord = [](RecordSet& set) {
            // The key field is read from the provider, so each list fills its own table-plus-"ID"
            // column.
            set.setValue(set.provider().keyFields.first(), set.nextProvisionalKey());
        };
    // --- lookup names ---------------------------------------------------------------------------
    for (RecordSet* risks : {m_mRisco, m_mFuncao}) {
        // Names are computed per row from the hashes, and an id missing from the hash gives null.
        // The sizes 10, 35 and 60 are the declared widths of the calculated fields.
        risks->addCalculatedField(FieldDef(QStringLiteral("RISCO"), QMetaType::QString, 10),
                                  [this](const RecordSet& s) -> QVariant {
                                      const auto it = m_riskNames.constFind(s.value(kRiscoId).toInt());
                                      return it == m_riskNames.constEnd() ? QVariant() : QVariant(*it);
                                  });
        risks->addCalculatedField(FieldDef(QStringLiteral("AGENTE"), QMetaType::QString, 35),
                                  [this](const RecordSet& s) -> QVariant {
                                      const auto it = m_agentNames.constFind(s.value(kAgenteId).toInt());
                                      return it == m_agentNames.constEnd() ? QVariant() : QVariant(*it);
                                  });
        // Changing RISCOID on either risk set can clear the row's agent; see
        // clearAgentOfOtherType.
        risks->setFieldChanged(kRiscoId, [this](RecordSet& s) { clearAgentOfOtherType(s); });
    }
    for (RecordSet* list : {m_exameFunc, m_examePer, m_exameDem})
        list->addCalculatedField(FieldDef(QStringLiteral("EXAME"), QMetaType::QString, 60),
                                 [this](const RecordSet& s) -> QVariant {
                                     const auto it = m_examNames.constFind(s.value(kExameId).toInt());
                                     return it == m_examNames.constEnd() ? QVariant() : QVariant(*it);
                                 });

    // --- following ------------------------------------------------------------------------------
    m_empresas->afterScroll = [this](RecordSet&) { followCompany(); };
    m_setores->afterScroll = [this](RecordSet&) { followSector(); };
    for (RecordSet* set : {m_setores}) {
        connect(set, &RecordSet::valueChanged, this, &CompanyModule::updateHeading);
        connect(set, &RecordSet::dataReset, this, &CompanyModule::updateHeading);
    }
    // Emits totalSetorChanged only when the NFUNC sum actually changes; m_lastTotal holds the last
    // value emitted. For example, with functions of NFUNC 3 and null the total is 3, and changing
    // the null to 2 emits 5.
    auto total = [this] {
        const int now = totalSetor();
        if (now != m_lastTotal) {
            m_lastTotal = now;
            Q_EMIT totalSetorChanged(now);
        }
    };
    connect(m_funcao, &RecordSet::dataReset, this, total);
    connect(m_funcao, &RecordSet::valueChanged, this, total);
    connect(m_funcao, &RecordSet::stateChanged, this, total);
    // The failed signals of the four top-level sets are forwarded as the module's own failed
    // signal.
    for (RecordSet* set : {m_empresas, m_setores, m_funcao, m_coordinator->cdsCoordenador()})
        connect(set, &RecordSet::failed, this, &CompanyModule::failed);
}

void CompanyModule::buildValidations()
{
    m_empresas->beforePost = [](RecordSet& set) -> Status {
        if (blank(set, QStringLiteral("FIRMA")))
            return makeError(kCompanyNameMissing);
        return {};
    };
    // The other data share the company's key.
    m_emp2->beforePost = [this](RecordSet& set) -> Status {
        set.setValue(kFirmaId, m_empresas->value(kFirmaId));
        return {};
    };
    m_setores->beforePost = [](RecordSet& set) -> Status {
        if (blank(set, QStringLiteral("SETOR")))
            return makeError(kSectorNameMissing);
        return {};
    };
    m_funcao->beforePost = [](RecordSet& set) -> Status {
        if (blank(set, QStringLiteral("FUNCAO")))
            return makeError(kFunctionNameMissing);
        // NFUNC may stay null; only a negative head count is refused.
        if (!set.isNull(kNFunc) && set.value(kNFunc).toLongLong() < 0)
            return makeError(kNegativeHeadCount);
        return {};
    };
    m_mFuncao->beforePost = [](RecordSet& set) -> Status {
        // A function risk row needs both a risk and an agent. Sector risk rows get no beforePost
        // here.
        if (set.isNull(kRiscoId) || set.isNull(kAgenteId))
            return makeError(kRiskIncomplete);
        return {};
    };
    // A null EXAMEID would reach the database as 0: a row names one exam of the catalogue,
    // once per list.
    for (RecordSet* list : {m_exameFunc, m_examePer, m_exameDem}) {
        // The checks run in order: null exam, the same exam on another row of this list, no
        // connection, then an id absent from EXAME. For example, if exam 12 is on row 0 and row 2
        // posts 12, the result is kExamRepeated. A failed COUNT query returns its own error.
        list->beforePost = [this](RecordSet& set) -> Status {
            const QVariant exam = set.value(kExameId);
            if (exam.isNull())
                return makeError(kExamMissing);
            const int column = set.fieldIndex(kExameId);
            for (int row = 0; row < set.count(); ++row)
                if (row != set.recNo() && sameKey(set.valueAt(row, column), exam))
                    return makeError(kExamRepeated);
            if (!m_context.database)
                return makeError(kNotConnected);
            auto known = m_context.database->scalar(QStringLiteral("SELECT COUNT(*) FROM EXAME WHERE EXAMEID = ?"),
                                                    {exam.toInt()});
            if (!known)
                return known.error();
            if (known.value().toInt() == 0)
                return makeError(kExamUnknown);
            return {};
        };
    }
}

RecordSet* CompanyModule::cdsCoordenador() const
{
    return m_coordinator->cdsCoordenador();
}

RecordSet* CompanyModule::cdsEmail() const
{
    return m_contacts->cdsEmail();
}

RecordSet* CompanyModule::examList(ExamList list) const
{
    switch (list) {
    case ExamList::Admission:
        return m_exameFunc;
    case ExamList::Other:
        return m_examePer;
    case ExamList::Dismissal:
        break;
    }
    return m_exameDem;
}

// ---------------------------------------------------------------------------------------
// Opening and following

Status CompanyModule::open()
{
    // Clearing m_sectorsOf and m_functionsOf and closing both sets makes the follow that comes
    // next reload them rather than skip.
    if (!m_context.database)
        return makeError(kNotConnected);
    m_sectorsOf = QVariant();
    m_functionsOf = QVariant();
    m_setores->close();
    m_funcao->close();
    if (Status st = m_coordinator->open(QVariant()); !st) // opened empty; it follows the company from here
        return st;
    // Opening the companies makes the first current: its sectors, functions and coordinator follow.
    m_opening = true;
    m_followError.reset();
    Status st = m_empresas->open();
    m_opening = false;
    if (st && m_followError)
        st = *m_followError;
    m_followError.reset();
    // If either set is still closed after the companies open, it is opened here with its master's
    // current key, which is null when there is no written current row.
    if (st && !m_setores->isActive())
        st = reopenSectors(currentKey(m_empresas, kFirmaId));
    if (st && !m_funcao->isActive())
        st = reopenFunctions(currentKey(m_setores, kSetorId));
    // Any failure closes everything, so isOpen() is false and the next newCompany starts again
    // with open().
    if (!st) {
        close();
        return st;
    }
    return {};
}

void CompanyModule::close()
{
    // Sets are closed from the dependent ones up to the companies, and the follow keys are cleared
    // so the next open reads again.
    m_contacts->close();
    m_coordinator->close();
    m_funcao->close();
    m_setores->close();
    m_empresas->close();
    m_sectorsOf = QVariant();
    m_functionsOf = QVariant();
}

bool CompanyModule::isOpen() const
{
    return m_empresas->isActive();
}

QVariant CompanyModule::currentKey(RecordSet* set, const QString& field) const
{
    // Returns null when the set is closed, has no current row, or its key is null or negative. For
    // example, an unwritten sector has a negative provisional key, so its functions open with a
    // null SETORID and show no rows.
    if (!set->isActive() || set->recNo() < 0)
        return {};
    const QVariant key = set->value(field);
    // A row not written yet has no key the database knows.
    if (key.isNull() || key.toLongLong() < 0)
        return {};
    return key;
}

void CompanyModule::followCompany()
{
    const QVariant key = currentKey(m_empresas, kFirmaId);
    // The reload is skipped when the sectors already belong to this company's key, for example
    // when a scroll lands on the same company again.
    if (m_setores->isActive() && sameKey(key, m_sectorsOf))
        return;
    Status st = reopenSectors(key);
    // The coordinator and contacts are reopened only if they are already active. open() opens the
    // coordinator empty, so it follows from then on; contacts follow only after openContacts.
    if (st && m_coordinator->isActive())
        st = openCoordinator();
    if (st && m_contacts->isActive())
        st = openContacts();
    if (!st)
        reportFollowError(st.error());
}

void CompanyModule::followSector()
{
    // The heading is updated on every sector scroll, even when the functions need no reload.
    updateHeading();
    const QVariant key = currentKey(m_setores, kSetorId);
    if (m_funcao->isActive() && sameKey(key, m_functionsOf))
        return;
    if (Status st = reopenFunctions(key); !st)
        reportFollowError(st.error());
}

void CompanyModule::reportFollowError(const Error& error)
{
    // While open() runs, it returns the first error itself.
    if (m_opening) {
        // Only the first error during open() is kept; later ones are dropped.
        if (!m_followError)
            m_followError = error;
        return;
    }
    Q_EMIT failed(error);
}

Status CompanyModule::reopenSectors(const QVariant& firmaId)
{
    // What is being typed in a function or sector is written before its list goes.
    Status pending = saveSet(m_funcao);
    if (Status st = saveSet(m_setores); pending && !st)
        pending = st;
    // m_sectorsOf records the key the set was opened for, which followCompany compares before
    // reloading.
    m_sectorsOf = firmaId;
    m_setores->setParam(kFirmaId, firmaId);
    const Status opened = m_setores->open();
    if (!opened) {
        m_setores->close();
        return opened;
    }
    return pending;
}

Status CompanyModule::reopenFunctions(const QVariant& setorId)
{
    // Same order as reopenSectors: the pending function edits are written, the set is reopened for
    // the new key, and an open failure takes priority over the save result.
    Status pending = saveSet(m_funcao);
    m_functionsOf = setorId;
    m_funcao->setParam(kSetorId, setorId);
    const Status opened = m_funcao->open();
    if (!opened) {
        m_funcao->close();
        return opened;
    }
    return pending;
}

void CompanyModule::updateHeading()
{
    const QString name =
        m_setores->isActive() && m_setores->recNo() >= 0 ? m_setores->text(QStringLiteral("SETOR")) : QString();
    // For example, a sector named " Produção " gives the prefix followed by "PRODUÇÃO". The signal
    // fires only when the text differs from the last heading.
    const QString heading = kFunctionHeadingPrefix + name.trimmed().toUpper();
    if (heading == m_functionHeading)
        return;
    m_functionHeading = heading;
    Q_EMIT functionHeadingChanged(heading);
}

int CompanyModule::totalSetor() const
{
    // Sums NFUNC over all loaded function rows of the current sector, counting null as 0. The
    // result is 0 when the set is closed or has no NFUNC column, and the 64-bit sum is narrowed to
    // int at the end.
    if (!m_funcao->isActive())
        return 0;
    const int column = m_funcao->fieldIndex(kNFunc);
    if (column < 0)
        return 0;
    qlonglong sum = 0;
    for (int row = 0; row < m_funcao->count(); ++row)
        sum += m_funcao->valueAt(row, column).toLongLong(); // null counts 0
    return static_cast<int>(sum);
}

bool CompanyModule::hasPendingChanges() const
{
    // Only the four top-level sets are asked, and a closed set counts as having no changes.
    for (const RecordSet* set : {m_empresas, m_setores, m_funcao, m_coordinator->cdsCoordenador()})
        if (set->isActive() && set->hasChanges())
            return true;
    return false;
}

namespace {

// Builds (id, name) pairs from the hash and sorts them by name with a case-insensitive collator
// for the Brazilian locale. Equal names are ordered by id, so two exams both named "Urina" with
// ids 9 and 4 come out 4 then 9, whatever order the hash gives.
QList<CompanyModule::Choice> sortedChoices(const QHash<int, QString>& names)
{
    QList<CompanyModule::Choice> choices;
    choices.reserve(names.size());
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        choices.append({it.key(), it.value()});
    QCollator collator(brazilianLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(choices.begin(), choices.end(), [&collator](const auto& a, const auto& b) {
        const int c = collator.compare(a.second, b.second);
        return c != 0 ? c < 0 : a.first.toInt() < b.first.toInt();
    });
    return choices;
}

} // namespace

QList<CompanyModule::Choice> CompanyModule::riskChoices() const
{
    return sortedChoices(m_riskNames);
}

QList<CompanyModule::Choice> CompanyModule::agentChoices(const QVariant& riscoId)
{
    QList<Choice> choices;
    RecordSet* agents = m_localTables ? m_localTables->cdsAgente() : nullptr;
    // A null risk, no local tables, or a closed agent table gives an empty list.
    if (riscoId.isNull() || !agents || !agents->isActive())
        return choices;
    // The agent cursor is cloned once and ordered by name. Each call sets its filter and clears it
    // before returning, so the clone is left unfiltered between calls.
    if (!m_agentPicker) {
        m_agentPicker = agents->cloneCursor(this);
        m_agentPicker->setOrder({QStringLiteral("AGENTE")});
    }
    const qlonglong type = riscoId.toLongLong();
    m_agentPicker->setFilter([type](const RowValues& row) {
        const QVariant v = row.value(kRiscoId);
        // Agents with a null RISCOID never match any risk.
        return !v.isNull() && v.toLongLong() == type;
    });
    const int k = m_agentPicker->fieldIndex(kAgenteId);
    const int n = m_agentPicker->fieldIndex(QStringLiteral("AGENTE"));
    for (int r = 0; k >= 0 && n >= 0 && r < m_agentPicker->count(); ++r)
        choices.append({m_agentPicker->valueAt(r, k), m_agentPicker->valueAt(r, n).toString()});
    m_agentPicker->clearFilter();
    return choices;
}

QList<CompanyModule::Choice> CompanyModule::examChoices() const
{
    return sortedChoices(m_examNames);
}

QString CompanyModule::riskName(const QVariant& riscoId) const
{
    // A null id gives an empty string, and so does an id missing from the hash, through
    // QHash::value's default.
    return riscoId.isNull() ? QString() : m_riskNames.value(riscoId.toInt());
}

QString CompanyModule::agentName(const QVariant& agenteId) const
{
    return agenteId.isNull() ? QString() : m_agentNames.value(agenteId.toInt());
}

QString CompanyModule::examName(const QVariant& exameId) const
{
    return exameId.isNull() ? QString() : m_examNames.value(exameId.toInt());
}

QString CompanyModule::activityRisk(const QVariant& cnaeId) const
{
    // Scans the CNAE table linearly for the first row whose CENAEID equals the id and returns its
    // trimmed RISCO. The result is empty when there is no match, a column is missing, or the table
    // is closed.
    RecordSet* activities = m_localTables ? m_localTables->cdsCnae() : nullptr;
    if (cnaeId.isNull() || !activities || !activities->isActive())
        return {};
    const int k = activities->fieldIndex(QStringLiteral("CENAEID"));
    const int r = activities->fieldIndex(QStringLiteral("RISCO"));
    for (int row = 0; k >= 0 && r >= 0 && row < activities->count(); ++row)
        if (activities->valueAt(row, k).toLongLong() == cnaeId.toLongLong())
            return activities->valueAt(row, r).toString().trimmed();
    return {};
}

bool CompanyModule::isEditing() const
{
    // A set counts as editing when it, or any set nested directly under it, is in edit. Closed
    // sets never count.
    auto editing = [](const RecordSet* set) {
        if (!set->isActive())
            return false;
        if (set->isEditing())
            return true;
        for (const RecordSet* nested : set->nestedSets())
            if (nested->isEditing())
                return true;
        return false;
    };
    for (const RecordSet* set : {m_empresas, m_setores, m_funcao, m_coordinator->cdsCoordenador()})
        if (editing(set))
            return true;
    return false;
}

int CompanyModule::findRow(const RecordSet* set, const QString& field, const QString& prefix)
{
    // Returns the first row, in the set's current order, whose field starts with the prefix,
    // ignoring case; for example "adm" matches "Administrativo". It returns -1 for an empty
    // prefix, a closed or null set, a missing field, or no match.
    if (!set || !set->isActive() || prefix.isEmpty())
        return -1;
    const int column = set->fieldIndex(field);
    for (int row = 0; column >= 0 && row < set->count(); ++row)
        if (set->valueAt(row, column).toString().startsWith(prefix, Qt::CaseInsensitive))
            return row;
    return -1;
}

Status CompanyModule::moveCompanyTo(int row)
{
    // An out-of-range row or the current row is a quiet success. Otherwise function, sector and
    // company are written in that order, and the first refusal stops the move so the company stays
    // current.
    if (!m_empresas->isActive() || row < 0 || row >= m_empresas->count())
        return {};
    if (row == m_empresas->recNo())
        return {};
    if (Status st = saveFunction(); !st)
        return st;
    if (Status st = saveSector(); !st)
        return st;
    if (Status st = saveCompany(); !st)
        return st;
    m_empresas->moveTo(row);
    return {};
}

Status CompanyModule::moveSectorTo(int row)
{
    // Same as moveCompanyTo one level down: the function and then the sector are written before
    // moving, and the company is left alone.
    if (!m_setores->isActive() || row < 0 || row >= m_setores->count())
        return {};
    if (row == m_setores->recNo())
        return {};
    if (Status st = saveFunction(); !st)
        return st;
    if (Status st = saveSector(); !st)
        return st;
    m_setores->moveTo(row);
    return {};
}

Status CompanyModule::openContacts()
{
    // Contacts are opened for the current company's written key, which is null for an unwritten
    // company.
    return m_contacts->open(currentKey(m_empresas, kFirmaId));
}

void CompanyModule::closeContacts()
{
    m_contacts->close();
}

void CompanyModule::rebuildLookups()
{
    // Each hash is cleared first and left empty when the table is closed or lacks a column. Ids go
    // through toInt, and a repeated id keeps the name of the last row, because QHash::insert
    // replaces the earlier value.
    auto fill = [](RecordSet* s, const QString& keyField, const QString& nameField, QHash<int, QString>& names) {
        names.clear();
        if (!s || !s->isActive())
            return;
        const int k = s->fieldIndex(keyField);
        const int n = s->fieldIndex(nameField);
        if (k < 0 || n < 0)
            return;
        for (int r = 0; r < s->count(); ++r)
            names.insert(s->valueAt(r, k).toInt(), s->valueAt(r, n).toString());
    };
    fill(m_localTables->cdsRisco(), kRiscoId, QStringLiteral("RISCO"), m_riskNames);
    fill(m_localTables->cdsAgente(), kAgenteId, QStringLiteral("AGENTE"), m_agentNames);
    fill(m_localTables->cdsExLab(), kExameId, QStringLiteral("EXAME"), m_examNames);
}

// ---------------------------------------------------------------------------------------
// Risk rows

Result<QVariant> CompanyModule::agentRisk(const QVariant& agentId) const
{
    if (!m_context.database)
        return makeError(kNotConnected);
    // Reads the agent's RISCOID from the database. Without a connection it returns kNotConnected
    // instead.
    return m_context.database->scalar(QStringLiteral("SELECT RISCOID FROM AGENTE WHERE AGENTEID = ?"),
                                      {agentId.toInt()});
}

void CompanyModule::clearAgentOfOtherType(RecordSet& set)
{
    // Does nothing when the row has no agent. The agent is cleared when the risk is null, the
    // agent's risk cannot be read, or that risk differs. For example, RISCOID 2 with an agent
    // whose RISCOID is 3 sets AGENTEID to null.
    const QVariant agent = set.value(kAgenteId);
    if (agent.isNull())
        return;
    const QVariant risk = set.value(kRiscoId);
    const auto owner = agentRisk(agent);
    // An agent whose type cannot be told is not kept under a type it may not belong to.
    if (risk.isNull() || !owner || !sameKey(owner.value(), risk))
        set.setValue(kAgenteId, QVariant());
}

// ---------------------------------------------------------------------------------------
// New rows

Status CompanyModule::newCompany()
{
    // Opens the register first when needed, then appends; onNewRecord gives the new row its
    // provisional FIRMAID.
    if (!isOpen())
        if (Status st = open(); !st)
            return st;
    return m_empresas->append();
}

Status CompanyModule::newSector()
{
    if (!isOpen())
        return makeError(QStringLiteral("O cadastro de empresas não está aberto."));
    // The company is written first so the sector gets a written FIRMAID. A company with no written
    // key, or no current company, is refused afterwards.
    if (Status st = saveSet(m_empresas); !st)
        return st;
    if (currentKey(m_empresas, kFirmaId).isNull())
        return makeError(QStringLiteral("Escolha a empresa do setor."));
    return m_setores->append();
}

Status CompanyModule::newFunction()
{
    // Same pattern one level down: the sector is written, and only a sector with a written key can
    // receive functions.
    if (!m_setores->isActive())
        return makeError(QStringLiteral("Escolha o setor da função."));
    if (Status st = saveSet(m_setores); !st)
        return st;
    if (currentKey(m_setores, kSetorId).isNull())
        return makeError(QStringLiteral("Escolha o setor da função."));
    return m_funcao->append();
}

Status CompanyModule::newSectorRisk()
{
    // Risk rows only need a current sector, written or not. newFunctionRisk applies the same rule
    // to functions.
    if (!m_setores->isActive() || m_setores->recNo() < 0)
        return makeError(QStringLiteral("Escolha o setor do risco."));
    return m_mRisco->append();
}

Status CompanyModule::newFunctionRisk()
{
    if (!m_funcao->isActive() || m_funcao->recNo() < 0)
        return makeError(QStringLiteral("Escolha a função do risco."));
    return m_mFuncao->append();
}

Status CompanyModule::addProgrammedExam(ExamList list, int exameId)
{
    if (!m_funcao->isActive() || m_funcao->recNo() < 0)
        return makeError(QStringLiteral("Escolha a função do exame."));
    // Any edit already in progress in the list is posted first. After the append, the post runs
    // beforePost's checks; a refusal cancels the new row so no empty row is left. saveFunction
    // then writes the function together with its lists.
    RecordSet* set = examList(list);
    if (set->isEditing())
        if (Status st = set->post(); !st)
            return st;
    if (Status st = set->append(); !st)
        return st;
    set->setValue(kExameId, exameId);
    if (Status st = set->post(); !st) {
        set->cancel();
        return st;
    }
    return saveFunction();
}

// ---------------------------------------------------------------------------------------
// Saving

Status CompanyModule::postNested(RecordSet* set)
{
    // Stops at the first nested set whose post is refused, and the master is not posted.
    for (RecordSet* nested : set->nestedSets())
        if (nested->isEditing())
            if (Status st = nested->post(); !st)
                return st;
    return {};
}

Status CompanyModule::saveSet(RecordSet* set)
{
    // A closed set is a success. Nested edits are posted before the master's own post or apply, so
    // they go out with it. When nothing is in edit and nothing is pending, no call is made.
    if (!set->isActive())
        return {};
    if (Status st = postNested(set); !st)
        return st;
    // The post applies: a row refused before it is sent stays in edit as typed, a refusal of
    // the database discards the set's pending changes.
    if (set->isEditing())
        return set->post();
    if (!set->hasChanges())
        return {};
    return set->applyOrDiscard();
}

Status CompanyModule::saveCompany()
{
    return saveSet(m_empresas);
}

Status CompanyModule::saveSector()
{
    return saveSet(m_setores);
}

Status CompanyModule::saveFunction()
{
    return saveSet(m_funcao);
}

Status CompanyModule::saveProgrammedExam(ExamList list)
{
    RecordSet* set = examList(list);
    // Posts the list's edit, then writes it through its master function, since the list is nested
    // under it.
    if (set->isEditing())
        if (Status st = set->post(); !st)
            return st;
    return saveFunction();
}

Status CompanyModule::saveOtherData()
{
    // The other data is nested under the company, so saving the company writes it as well.
    return saveCompany();
}

Status CompanyModule::beginOtherDataEdit()
{
    if (!isOpen() || m_empresas->recNo() < 0)
        return makeError(QStringLiteral("Escolha a empresa."));
    if (m_emp2->isEditing())
        return {};
    // A new or unwritten company is saved first so the nested row can take a written FIRMAID. The
    // row is then edited, or appended when the company has none.
    if (m_empresas->state() == RecordSet::State::Insert || currentKey(m_empresas, kFirmaId).isNull())
        if (Status st = saveCompany(); !st)
            return st;
    if (!m_emp2->isActive())
        return makeError(QStringLiteral("Escolha a empresa."));
    return m_emp2->isEmpty() ? m_emp2->append() : m_emp2->edit();
}

Status CompanyModule::save()
{
    // Company, sector and function are written in that order, stopping at the first refusal.
    if (Status st = saveCompany(); !st)
        return st;
    if (Status st = saveSector(); !st)
        return st;
    return saveFunction();
}

void CompanyModule::cancel()
{
    // Drops pending updates from functions up to companies; closed sets are skipped.
    for (RecordSet* set : {m_funcao, m_setores, m_empresas})
        if (set->isActive())
            set->cancelUpdates();
}

Status CompanyModule::publishTables()
{
    if (!m_localTables)
        return makeError(QStringLiteral("As tabelas locais não estão abertas."));
    // Refreshes the company tables in LocalTables, then publishes each listed handle and file
    // pair, stopping at the first failure.
    const LocalTables::Outcome refreshed = m_localTables->refreshCompanies();
    if (!refreshed)
        return refreshed.error();
    const QList<QPair<int, QString>> rows = {{6, LocalTables::kFirmas},
                                             {7, LocalTables::kFuncoes},
                                             {11, LocalTables::kSetores},
                                             {16, LocalTables::kMRiscos},
                                             {19, LocalTables::kMFuncRisco}};
    for (const auto& [handle, file] : rows)
        if (Status st = m_localTables->publish(handle, file); !st)
            return st;
    return {};
}

void CompanyModule::cancelSector()
{
    // The functions of the sector are cancelled along with it.
    if (m_funcao->isActive())
        m_funcao->cancelUpdates();
    if (m_setores->isActive())
        m_setores->cancelUpdates();
}

void CompanyModule::cancelFunction()
{
    if (m_funcao->isActive())
        m_funcao->cancelUpdates();
}

namespace {

// A row being inserted only goes away; another row is taken out (its edit dropped first).
// Returns whether a written row was removed, which its master must then write.
Result<bool> removeCurrent(RecordSet* set)
{
    if (!set->isActive() || set->recNo() < 0)
        return false;
    // A row being inserted was never written, so cancelling it removes it and its master has
    // nothing to write.
    if (set->state() == RecordSet::State::Insert) {
        set->cancel();
        return false;
    }
    if (set->isEditing())
        set->cancel();
    if (Status st = set->remove(); !st)
        return st.error();
    return true;
}

} // namespace

Status CompanyModule::removeSectorRisk()
{
    auto removed = removeCurrent(m_mRisco);
    // The removal is not written here; it stays pending in the master set until that set is saved.
    // removeFunctionRisk works the same way.
    return removed ? Status{} : Status(removed.error());
}

Status CompanyModule::removeFunctionRisk()
{
    auto removed = removeCurrent(m_mFuncao);
    return removed ? Status{} : Status(removed.error());
}

Status CompanyModule::removeProgrammedExam(ExamList list)
{
    auto removed = removeCurrent(examList(list));
    if (!removed)
        return removed.error();
    // Removing a written exam row is written at once through the function. Removing an inserted
    // row only cancels it.
    return removed.value() ? saveFunction() : Status{};
}

void CompanyModule::cancelProgrammedExam(ExamList list)
{
    RecordSet* set = examList(list);
    // Only an edit in progress is dropped; removals already posted stay pending.
    if (set->isEditing())
        set->cancel();
}

// ---------------------------------------------------------------------------------------
// Company coordinator

Status CompanyModule::openCoordinator()
{
    // The coordinator is opened for the current company's written key, which is null when there is
    // none.
    return m_coordinator->open(currentKey(m_empresas, kFirmaId));
}

Status CompanyModule::newCoordinator(bool practiceCoordinator)
{
    if (!isOpen())
        return makeError(QStringLiteral("O cadastro de empresas não está aberto."));
    if (Status st = saveSet(m_empresas); !st)
        return st;
    const QVariant firmaId = currentKey(m_empresas, kFirmaId);
    if (firmaId.isNull())
        return makeError(QStringLiteral("Escolha a empresa do coordenador."));
    // The coordinator set is reopened only when it is closed or belongs to another company.
    if (!m_coordinator->isActive() || !sameKey(m_coordinator->firmaId(), firmaId))
        if (Status st = openCoordinator(); !st)
            return st;
    return m_coordinator->append(practiceCoordinator);
}

Status CompanyModule::saveCoordinator()
{
    return m_coordinator->save();
}

void CompanyModule::cancelCoordinator()
{
    m_coordinator->cancel();
}

Status CompanyModule::deleteCoordinator()
{
    return m_coordinator->remove();
}

// ---------------------------------------------------------------------------------------
// Deletions

MessageRequest CompanyModule::deletionErrorBox(const Error& error)
{
    // Errors are sorted by message. A CompanyDeletion refusal is shown as an error titled
    // "TRABALHO" with its full text. A company that still has sectors gives a warning with the
    // message only. Anything else gives a generic error.
    if (error.message == CompanyDeletion::kRefused)
        return {MessageRequest::Kind::Error, QStringLiteral("TRABALHO"), error.text(), {QStringLiteral("OK")}, 0};
    if (error.message == CompanyDeletion::kCompanyHasSectors)
        return {MessageRequest::Kind::Warning, QStringLiteral("Aviso"), error.message, {QStringLiteral("OK")}, 0};
    return {MessageRequest::Kind::Error, QStringLiteral("Erro"), error.text(), {QStringLiteral("OK")}, 0};
}

Result<CompanyModule::DeletionPlan> CompanyModule::planDeletion(Page page)
{
    using Action = DeletionPlan::Action;
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    auto refuse = [](const Error& e) { return DeletionPlan{Action::Refuse, {}, e}; };
    switch (page) {
    case Page::List: {
        // With no current company the plan does nothing. An unwritten company is deleted without
        // asking, a company with sectors in the database is refused, and any other company asks
        // for confirmation.
        if (!m_empresas->isActive() || m_empresas->recNo() < 0)
            return DeletionPlan{};
        const QVariant key = currentKey(m_empresas, kFirmaId);
        if (key.isNull())
            return DeletionPlan{Action::Delete, {}, {}};
        auto sectors = db->scalar(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE FIRMAID = ?"), {key.toInt()});
        if (!sectors)
            return sectors.error();
        if (sectors.value().toInt() > 0)
            return refuse(makeError(CompanyDeletion::kCompanyHasSectors));
        return DeletionPlan{Action::Confirm, kConfirmCompanyDeletion, {}};
    }
    case Page::Sectors: {
        if (!m_setores->isActive() || m_setores->recNo() < 0)
            return DeletionPlan{};
        const QVariant key = currentKey(m_setores, kSetorId);
        if (key.isNull())
            return DeletionPlan{Action::Delete, {}, {}};
        // A sector named in history is refused. An unwritten sector is deleted without asking, and
        // any other sector is confirmed first.
        auto named = CompanyDeletion(*db).sectorInHistory(key.toInt());
        if (!named)
            return named.error();
        if (named.value())
            return refuse(makeError(CompanyDeletion::kRefused, CompanyDeletion::kSectorInHistory));
        return DeletionPlan{Action::Confirm, kConfirmSectorDeletion, {}};
    }
    case Page::Exams: {
        // Acts on the whole shown list of the current written function. A single row is deleted
        // without asking, while two or more rows ask first; for example, a list of 3 exams gives
        // Confirm.
        RecordSet* list = examList(m_shownList);
        if (currentKey(m_funcao, kFuncaoId).isNull() || !list->isActive() || list->isEmpty())
            return DeletionPlan{};
        if (list->count() > 1)
            return DeletionPlan{Action::Confirm, kConfirmExamListDeletion, {}};
        return DeletionPlan{Action::Delete, {}, {}};
    }
    case Page::OtherData:
        // The other data is deleted without confirmation, and only when a written company has a
        // row.
        if (currentKey(m_empresas, kFirmaId).isNull() || !m_emp2->isActive() || m_emp2->isEmpty())
            return DeletionPlan{};
        return DeletionPlan{Action::Delete, {}, {}};
    case Page::Coordinator:
        break;
    }
    // Coordinator, and any page not handled above, yields the default plan.
    return DeletionPlan{};
}

Status CompanyModule::reopenKeeping(RecordSet* set, int row)
{
    // Clearing the follow key makes reopenSectors or reopenFunctions read again. The old row is
    // then clamped into range. For example, deleting row 4 of 5 leaves 4 rows, and row 4 clamps to
    // 3, the last one.
    if (set == m_setores)
        m_sectorsOf = QVariant(); // read again even for the same company
    if (set == m_funcao)
        m_functionsOf = QVariant();
    Status st;
    if (set == m_empresas)
        st = m_empresas->open();
    else if (set == m_setores)
        st = reopenSectors(currentKey(m_empresas, kFirmaId));
    else
        st = reopenFunctions(currentKey(m_setores, kSetorId));
    if (!st)
        return st;
    if (set->count() > 0)
        set->moveTo(std::min(std::max(row, 0), set->count() - 1));
    return {};
}

Status CompanyModule::deleteOnPage(Page page)
{
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    CompanyDeletion deletion(*db);
    switch (page) {
    case Page::List: {
        if (!m_empresas->isActive() || m_empresas->recNo() < 0)
            return {};
        const QVariant key = currentKey(m_empresas, kFirmaId);
        const int row = m_empresas->recNo();
        // All pending edits of company, sector and function are dropped before the delete. A
        // company that was never written disappears with this cancel alone.
        cancel();
        if (key.isNull())
            return {}; // a company not written yet only goes away
        if (Status st = deletion.deleteCompany(key.toInt()); !st)
            return st;
        return reopenKeeping(m_empresas, row);
    }
    case Page::Sectors: {
        if (!m_setores->isActive() || m_setores->recNo() < 0)
            return {};
        const QVariant key = currentKey(m_setores, kSetorId);
        const int row = m_setores->recNo();
        // Function and sector edits are dropped before the database delete, and an unwritten
        // sector is only cancelled.
        m_funcao->cancelUpdates();
        m_setores->cancelUpdates();
        if (key.isNull())
            return {};
        if (Status st = deletion.deleteSector(key.toInt(), false); !st)
            return st;
        return reopenKeeping(m_setores, row);
    }
    case Page::Exams: {
        const QVariant key = currentKey(m_funcao, kFuncaoId);
        if (key.isNull())
            return {};
        const int row = m_funcao->recNo();
        // Function edits are dropped, then every row of the shown list's table for this function
        // is deleted. The functions are reloaded so the nested lists read again.
        m_funcao->cancelUpdates();
        if (Status st = deletion.deleteExamList(examTable(m_shownList), key.toInt()); !st)
            return st;
        return reopenKeeping(m_funcao, row);
    }
    case Page::OtherData: {
        const QVariant key = currentKey(m_empresas, kFirmaId);
        if (key.isNull())
            return {};
        const int row = m_empresas->recNo();
        // Company edits are dropped before the other data is deleted, and the companies are
        // reloaded at the same row.
        m_empresas->cancelUpdates();
        if (Status st = deletion.deleteOtherData(key.toInt()); !st)
            return st;
        return reopenKeeping(m_empresas, row);
    }
    case Page::Coordinator:
        break;
    }
    return {};
}

Status CompanyModule::deleteSectorFromPanel()
{
    if (!m_setores->isActive() || m_setores->recNo() < 0)
        return {};
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    const QVariant key = currentKey(m_setores, kSetorId);
    const int row = m_setores->recNo();
    // An unwritten sector is only cancelled and never reaches the database.
    if (key.isNull()) {
        m_setores->cancelUpdates();
        return {};
    }
    // Refused while the sector has functions: nothing of the edits goes before that is known.
    if (Status st = CompanyDeletion(*db).deleteSector(key.toInt(), true); !st)
        return st;
    m_funcao->cancelUpdates();
    m_setores->cancelUpdates();
    return reopenKeeping(m_setores, row);
}

Status CompanyModule::deleteFunctionFromPanel()
{
    if (!m_funcao->isActive() || m_funcao->recNo() < 0)
        return {};
    Database* db = m_context.database;
    if (!db)
        return makeError(kNotConnected);
    const QVariant key = currentKey(m_funcao, kFuncaoId);
    const int row = m_funcao->recNo();
    // Unlike deleteSectorFromPanel, edits are dropped before the delete, and an unwritten function
    // leaves with this cancel alone.
    m_funcao->cancelUpdates();
    if (key.isNull())
        return {};
    if (Status st = CompanyDeletion(*db).deleteFunction(key.toInt()); !st)
        return st;
    return reopenKeeping(m_funcao, row);
}

} // namespace quelvo
