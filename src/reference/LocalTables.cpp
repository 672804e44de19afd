/*
 * Keeps local file copies of reference tables, with one RecordSet for each entry of the static
 * table list, plus two extra sets over the issuers and the states. The constructor links the risk
 * maps to their sector and function sets, then loads every set from its file, from the database
 * for built-in tables, or leaves it closed. The disease codes are loaded only on the first call to
 * set for them. A refresh writes database snapshots to files and reads back the sets whose files
 * were written. It returns the message box to show. The destructor writes locally edited sets back
 * to their files. publish stores a file from the tables folder in FILES_SYS.
 */
#include "reference/LocalTables.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "reference/ScreenTable.h"
#include "reference/ScreenTableSeeder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quelvo {

namespace {

// The title of the warning box errorBox shows when a file could not be written.
const QString kApplicationTitle = QStringLiteral("Quelvo");

} // namespace

// One local table: its set, its file, where the file comes from and how the set is
// ordered locally.
struct LocalTables::Table
{
    // The set's object name; lowercased, it is also the set's key in m_sets.
    QString setName;
    // The file's name inside the tables folder; refreshes and snapshots refer to a table by this
    // name.
    QString fileName;
    QString table;
    // The query used for snapshots and for built-in loads, together with table and keyField.
    QString selectSql;
    QString keyField;
    // The local sort order passed to setOrder; an empty list keeps the rows in file order.
    QStringList order;
    // When the file is missing, the rows are read from the database instead of leaving the set
    // closed.
    bool builtIn = false;
};

// In the order the sets are opened at start-up: issuers, states, screen table, companies,
// sectors, risk and agent names (the risk maps look them up), the two risk maps,
// functions, occupations, activity codes, then the built-in tables.
const std::vector<LocalTables::Table>& LocalTables::tables()
{
    // Built once and never changed, so the pointers that tableBySet and tableByFile return stay
    // valid for the whole run.
    static const std::vector<LocalTables::Table> all{
        {QStringLiteral("cdsEmissorCP"),
         LocalTables::kEmissorCP,
         QStringLiteral("EMISSOR"),
         QStringLiteral("SELECT EMISSORID, EMISSOR FROM EMISSOR ORDER BY EMISSOR COLLATE WIN_PTBR"),
         QStringLiteral("EMISSORID"),
         {},
         false},
        {QStringLiteral("cdsNatural"),
         LocalTables::kNatural,
         QStringLiteral("ESTADOS"),
         QStringLiteral("SELECT SIGLA, NOME FROM ESTADOS ORDER BY SIGLA"),
         QStringLiteral("SIGLA"),
         {QStringLiteral("NOME")},
         false},
        {QStringLiteral("T_Screen"),
         LocalTables::kTela,
         QStringLiteral("QVX20SCR"),
         QStringLiteral("SELECT SCREENID, TEXTO, SCRPOSV, SCRPOSH, PRTPOSV, PRTPOSH FROM QVX20SCR ORDER BY SCREENID"),
         QStringLiteral("SCREENID"),
         {QStringLiteral("SCREENID")},
         false},
        {QStringLiteral("cdsFirmas"),
         LocalTables::kFirmas,
         QStringLiteral("FIRMA"),
         QStringLiteral("SELECT FIRMAID, FIRMA FROM FIRMA ORDER BY FIRMA COLLATE WIN_PTBR"),
         QStringLiteral("FIRMAID"),
         {QStringLiteral("FIRMA")},
         false},
        {QStringLiteral("cdsSetores"),
         LocalTables::kSetores,
         QStringLiteral("SETOR"),
         QStringLiteral("SELECT SETORID, FIRMAID, SETOR FROM SETOR ORDER BY SETORID"),
         QStringLiteral("SETORID"),
         {},
         false},
        {QStringLiteral("cdsRisco"),
         LocalTables::kRisco,
         QStringLiteral("RISCO"),
         QStringLiteral("SELECT RISCOID, RISCO FROM RISCO ORDER BY RISCO COLLATE WIN_PTBR"),
         QStringLiteral("RISCOID"),
         {},
         false},
        {QStringLiteral("cdsAgente"),
         LocalTables::kAgente,
         QStringLiteral("AGENTE"),
         QStringLiteral("SELECT AGENTEID, RISCOID, AGENTE FROM AGENTE ORDER BY AGENTE COLLATE WIN_PTBR"),
         QStringLiteral("AGENTEID"),
         {},
         false},
        {QStringLiteral("cdsMRiscos"),
         LocalTables::kMRiscos,
         QStringLiteral("MP_ESR"),
         QStringLiteral("SELECT ESR_ID, SETORID, RISCOID, AGENTEID, EXPOSICAO FROM MP_ESR ORDER BY ESR_ID"),
         QStringLiteral("ESR_ID"),
         {},
         false},
        {QStringLiteral("cdsMFuncRisco"),
         LocalTables::kMFuncRisco,
         QStringLiteral("MP_FUNCAO"),
         QStringLiteral("SELECT MP_FUNCAOID, FUNCAOID, RISCOID, AGENTEID FROM MP_FUNCAO ORDER BY MP_FUNCAOID"),
         QStringLiteral("MP_FUNCAOID"),
         {},
         false},
        {QStringLiteral("cdsFuncoes"),
         LocalTables::kFuncoes,
         QStringLiteral("FUNCAO"),
         QStringLiteral("SELECT FUNCAOID, SETORID, FUNCAO FROM FUNCAO ORDER BY FUNCAOID"),
         QStringLiteral("FUNCAOID"),
         {},
         false},
        {QStringLiteral("cdsCBO"),
         LocalTables::kCBO,
         QStringLiteral("QVXCBO"),
         QStringLiteral("SELECT CBOID, CBO, TITULO FROM QVXCBO ORDER BY TITULO COLLATE WIN_PTBR"),
         QStringLiteral("CBOID"),
         {},
         false},
        {QStringLiteral("cdsCnae"),
         LocalTables::kCnae,
         QStringLiteral("CENAE"),
         QStringLiteral("SELECT CENAEID, CENAE, ATIVIDADE, RISCO FROM CENAE ORDER BY CENAE"),
         QStringLiteral("CENAEID"),
         {},
         false},
        {QStringLiteral("cdsCID"),
         LocalTables::kCID10,
         QStringLiteral("CID10"),
         QStringLiteral("SELECT CIDID, CID, TEXTO FROM CID10 ORDER BY TEXTO COLLATE WIN_PTBR"),
         QStringLiteral("CIDID"),
         {},
         true},
        {QStringLiteral("cdsExLab"),
         LocalTables::kExames,
         QStringLiteral("EXAME"),
         QStringLiteral("SELECT EXAMEID, BOTAO, EXAME FROM EXAME ORDER BY EXAME COLLATE WIN_PTBR"),
         QStringLiteral("EXAMEID"),
         {QStringLiteral("EXAME")},
         true},
        {QStringLiteral("cdsMedicamentos"),
         LocalTables::kMedicamentos,
         QStringLiteral("REMEDIOS"),
         QStringLiteral("SELECT MEDID, BOTAO, NOME, DOSE, APRESENTACAO, QUANTIDADE, MODO, OBS FROM REMEDIOS "
                        "ORDER BY NOME COLLATE WIN_PTBR"),
         QStringLiteral("MEDID"),
         {},
         true},
    };
    return all;
}

namespace {

// The one set that the constructor does not load; set loads it on first request.
const QString kDiseaseCodes = QStringLiteral("cdsCID");

// Set names are matched without regard to case: "CDSRISCO" and "cdsRisco" find the same set.
QString key(const QString& setName)
{
    return setName.toLower();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Opening

LocalTables::LocalTables(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    // Each set is a QObject child of this object and is destroyed with it.
    for (const Table& t : tables()) {
        auto* s = new RecordSet(this);
        s->setObjectName(t.setName);
        s->setOrder(t.order);
        m_sets.insert(key(t.setName), s);
    }

    // Work-card issuers are labour delegations ("DRT-..."); identity issuers are any issuer.
    RecordSet* issuers = m_sets.value(key(QStringLiteral("cdsEmissorCP")));
    // The filter keeps issuers whose EMISSOR begins with "DRT-", in any case.
    issuers->setFilter([](const RowValues& row) {
        return row.value(QStringLiteral("EMISSOR")).toString().startsWith(QStringLiteral("DRT-"), Qt::CaseInsensitive);
    });
    // The clone has no table entry of its own; reopen maps its name to cdsEmissorCP.
    RecordSet* allIssuers = issuers->cloneCursor(this);
    allIssuers->setObjectName(QStringLiteral("cdsCloneEmissor"));
    allIssuers->clearFilter();
    m_sets.insert(key(allIssuers->objectName()), allIssuers);

    // A second states set in file order (state abbreviations), next to the one by name.
    RecordSet* states = m_sets.value(key(QStringLiteral("cdsNatural")));
    RecordSet* uf = states->cloneCursor(this);
    uf->setObjectName(QStringLiteral("cdsUF"));
    uf->setOrder({});
    m_sets.insert(key(uf->objectName()), uf);

    // Risk maps: detail rows of the current sector / function, with the risk and agent names.
    RecordSet* risks = m_sets.value(key(QStringLiteral("cdsRisco")));
    RecordSet* agents = m_sets.value(key(QStringLiteral("cdsAgente")));
    // Connected before the loads below, so the first load of risks or agents already fills the
    // name maps.
    connect(risks, &RecordSet::dataReset, this, &LocalTables::rebuildLookups);
    connect(agents, &RecordSet::dataReset, this, &LocalTables::rebuildLookups);
    RecordSet* sectorRisks = m_sets.value(key(QStringLiteral("cdsMRiscos")));
    RecordSet* functionRisks = m_sets.value(key(QStringLiteral("cdsMFuncRisco")));
    // These calculated fields read the name maps, which rebuildLookups keeps current.
    addLookupNames(sectorRisks);
    addLookupNames(functionRisks);
    linkDetail(m_sets.value(key(QStringLiteral("cdsSetores"))), sectorRisks, QStringLiteral("SETORID"));
    linkDetail(m_sets.value(key(QStringLiteral("cdsFuncoes"))), functionRisks, QStringLiteral("FUNCAOID"));

    // A set that cannot be opened stays closed and its window shows an empty list, as with
    // a missing file; the program starts all the same.
    for (const Table& t : tables())
        if (t.setName != kDiseaseCodes)
            (void)load(t);

    // Created after every set except the disease codes has been loaded, and given this object for
    // its reads.
    m_screenTable = std::make_unique<ScreenTable>(*this);
}

LocalTables::~LocalTables()
{
    // A set edited locally writes itself back to its file when it closes. The program is
    // ending and nobody is left to tell: a row that cannot be posted or a file that cannot
    // be written keeps the file as it was, which the next refresh rewrites anyway.
    for (const Table& t : tables()) {
        // Only the table list is walked, so the two extra sets over issuers and states are never
        // saved on their own.
        RecordSet* s = m_sets.value(key(t.setName));
        if (s && s->isActive() && s->hasChanges()) {
            if (s->isEditing())
                (void)s->post();
            (void)s->saveToFile(filePath(t.fileName));
        }
    }
    // Released explicitly at the end of the body, while the sets it reads are still alive.
    m_screenTable.reset();
}

QString LocalTables::tablesDir() const
{
    return m_context.paths.tablesDir();
}

QString LocalTables::filePath(const QString& fileName) const
{
    // The file name is joined to the tables folder taken from the application paths.
    return QDir(tablesDir()).filePath(fileName);
}

// The name is compared without regard to case; the result is null for an unknown name and for the
// two extra sets.
const LocalTables::Table* LocalTables::tableBySet(const QString& setName) const
{
    for (const Table& t : tables())
        if (t.setName.compare(setName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const LocalTables::Table* LocalTables::tableByFile(const QString& fileName) const
{
    for (const Table& t : tables())
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Returns an empty string for a file that is not in the table list.
QString LocalTables::snapshotSql(const QString& fileName)
{
    for (const Table& t : tables())
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return t.selectSql;
    return {};
}

// An unknown name returns null. Asking for cdsCID in any case reads that set first.
RecordSet* LocalTables::set(const QString& name)
{
    RecordSet* s = m_sets.value(key(name));
    if (s && key(name) == key(kDiseaseCodes))
        ensureDiseaseCodes();
    return s;
}

// Includes the two extra sets, 17 names in all. The sort compares case-sensitively, so "T_Screen"
// comes before every "cds" name.
QStringList LocalTables::setNames() const
{
    QStringList names;
    for (RecordSet* s : m_sets)
        names << s->objectName();
    std::sort(names.begin(), names.end());
    return names;
}

void LocalTables::ensureDiseaseCodes()
{
    // The flag is set before reading, so a failed read is not retried on every later call to set.
    if (m_diseaseCodesRead)
        return;
    m_diseaseCodesRead = true;
    // This lookup always succeeds because cdsCID is in the table list.
    const Table& t = *tableBySet(kDiseaseCodes);
    // By far the largest table: its missing file is written on first use, not at start-up.
    // This is a read where no error can be returned: a file that cannot be written leaves
    // the set with the database's rows, a table that cannot be read leaves it closed, shown
    // as an empty list like a missing file.
    if (!QFileInfo::exists(filePath(t.fileName)) && m_context.database && m_context.database->isOpen())
        (void)writeSnapshot(t.fileName);
    (void)load(t);
}

// Sources are tried in this order: the file, then the database for built-in tables. Otherwise the
// set is closed, and that counts as success.
Status LocalTables::load(const Table& table)
{
    RecordSet* s = m_sets.value(key(table.setName));
    const QString path = filePath(table.fileName);
    if (QFileInfo::exists(path)) {
        const Status st = s->loadFromFile(path);
        if (st) {
            // setReopened is sent after a file read succeeds and after any built-in attempt,
            // whatever its result, but never when the set is simply closed.
            Q_EMIT setReopened(table.setName);
            return st;
        }
        // A file that cannot be read counts as a missing one.
    }
    if (table.builtIn) {
        const Status st = loadBuiltIn(table, *s);
        Q_EMIT setReopened(table.setName);
        return st;
    }
    s->close();
    return {};
}

// The contents the program brings for a table whose file is missing: the rows a new
// database receives from the program's own data when it is created.
Status LocalTables::loadBuiltIn(const Table& table, RecordSet& set)
{
    // Without an open database the set is closed, and that counts as success, as with a missing
    // file.
    Database* db = m_context.database;
    if (!db || !db->isOpen()) {
        set.close();
        return {};
    }
    Provider provider;
    provider.table = table.table;
    provider.selectSql = table.selectSql;
    provider.keyFields = {table.keyField};
    RecordSet source(db, provider);
    const Status st = source.open();
    // The target is closed even when the query failed, so a failed read leaves it closed rather
    // than holding old rows.
    set.close();
    if (!st)
        return st;
    copyRows(source, set);
    return {};
}

// The rows of a database set as local rows. CHAR columns come back from the driver padded
// with blanks; the local copy keeps the text without them, as it was written.
void LocalTables::copyRows(const RecordSet& source, RecordSet& target)
{
    QList<int> fixedText;
    // Without a database or its table information, no column is trimmed.
    if (Database* db = source.database()) {
        const auto info = db->tableInfo(source.provider().table);
        for (int c = 0; info && c < source.fields().size(); ++c) {
            const ColumnInfo* column = info.value().column(source.fields().at(c).name);
            if (column && column->fieldType == 14)
                fixedText << c;
        }
    }
    target.close();
    target.setFields(source.fields());
    target.beginLocal();
    const int columns = static_cast<int>(source.fields().size());
    for (int r = 0; r < source.count(); ++r) {
        QVector<QVariant> values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            QVariant v = source.valueAt(r, c);
            // Null values stay null. Only trailing blanks are removed, so "AB  " becomes "AB" and
            // "  AB" is kept as it is.
            if (fixedText.contains(c) && !v.isNull()) {
                QString text = v.toString();
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                v = text;
            }
            values << v;
        }
        target.appendLoadedRow(values);
    }
    target.setOrder(target.order()); // shows the rows and puts the cursor on the first
}

// The rows are copied into a local set first so that CHAR padding never reaches the file. Folder
// and save failures are both built with kFileNotWritten, which errorBox and
// runTableModuleMaintenance test for.
Status LocalTables::writeFile(const RecordSet& source, const QString& fileName)
{
    RecordSet copy;
    copyRows(source, copy);
    if (!QDir().mkpath(tablesDir()))
        return makeError(kTableNotCreated, QStringLiteral("Não foi possível criar a pasta %1.").arg(tablesDir()),
                         kFileNotWritten);
    const Status st = copy.saveToFile(filePath(fileName));
    if (!st)
        return makeError(kTableNotCreated, st.error().text(), kFileNotWritten);
    return {};
}

// Existing files are skipped, and so are the disease codes until first read. The loop carries on
// after a failure and returns the first error met.
Status LocalTables::createMissingFiles()
{
    Status first;
    for (const Table& t : tables()) {
        // The disease codes write theirs when first used.
        if (QFileInfo::exists(filePath(t.fileName)) || (t.setName == kDiseaseCodes && !m_diseaseCodesRead))
            continue;
        // A file is read back only when it was written.
        Status st = writeSnapshot(t.fileName);
        if (st)
            st = reopen(t.setName);
        if (!st && first)
            first = st;
    }
    return first;
}

// The two extra sets have no file of their own, so their names are mapped to the set they were
// cloned from.
Status LocalTables::reopen(const QString& setName)
{
    QString name = setName;
    if (key(name) == key(QStringLiteral("cdsUF")))
        name = QStringLiteral("cdsNatural");
    else if (key(name) == key(QStringLiteral("cdsCloneEmissor")))
        name = QStringLiteral("cdsEmissorCP");
    const Table* t = tableBySet(name);
    if (!t)
        return makeError(QStringLiteral("Tabela local desconhecida: %1.").arg(setName));
    if (t->setName == kDiseaseCodes && !m_diseaseCodesRead)
        return {}; // read from the new file when first used
    return load(*t);
}

// ---------------------------------------------------------------------------------------
// Risk maps

void LocalTables::linkDetail(RecordSet* master, RecordSet* detail, const QString& field)
{
    // The key is captured at each call. A closed master, a null key or a null detail value matches
    // no row, so the detail shows nothing. Keys are compared as integers.
    auto follow = [master, detail, field] {
        const QVariant masterKey = master->isActive() ? master->value(field) : QVariant();
        detail->setFilter([masterKey, field](const RowValues& row) {
            const QVariant v = row.value(field);
            return !masterKey.isNull() && !v.isNull() && v.toLongLong() == masterKey.toLongLong();
        });
    };
    // Detail rows follow both cursor moves and open, close or edit state changes of the master.
    connect(master, &RecordSet::currentChanged, detail, follow);
    connect(master, &RecordSet::stateChanged, detail, follow);
    // Run once at link time, so the detail starts filtered before any signal arrives.
    follow();
}

void LocalTables::addLookupNames(RecordSet* set)
{
    // An id with no entry gives a null value instead of a name.
    set->addCalculatedField(FieldDef(QStringLiteral("Risco")), [this](const RecordSet& s) {
        const auto it = m_riskNames.constFind(s.value(QStringLiteral("RISCOID")).toInt());
        return it == m_riskNames.constEnd() ? QVariant() : QVariant(*it);
    });
    set->addCalculatedField(FieldDef(QStringLiteral("Agente")), [this](const RecordSet& s) {
        const auto it = m_agentNames.constFind(s.value(QStringLiteral("AGENTEID")).toInt());
        return it == m_agentNames.constEnd() ? QVariant() : QVariant(*it);
    });
}

// Both maps are rebuilt when either set resets. A closed set or a missing column leaves its map
// empty. For a duplicate id, the later row's name wins.
void LocalTables::rebuildLookups()
{
    auto fill = [](RecordSet* s, const QString& keyField, const QString& nameField, QHash<int, QString>& names) {
        names.clear();
        if (!s->isActive())
            return;
        const int k = s->fieldIndex(keyField);
        const int n = s->fieldIndex(nameField);
        if (k < 0 || n < 0)
            return;
        for (int r = 0; r < s->count(); ++r)
            names.insert(s->valueAt(r, k).toInt(), s->valueAt(r, n).toString());
    };
    fill(m_sets.value(key(QStringLiteral("cdsRisco"))), QStringLiteral("RISCOID"), QStringLiteral("RISCO"),
         m_riskNames);
    fill(m_sets.value(key(QStringLiteral("cdsAgente"))), QStringLiteral("AGENTEID"), QStringLiteral("AGENTE"),
         m_agentNames);
}

// ---------------------------------------------------------------------------------------
// Snapshots and refreshes

Status LocalTables::writeSnapshot(const QString& fileName)
{
    // The file is written under the name in the table list, so a name given in another case still
    // writes the canonical file.
    const Table* t = tableByFile(fileName);
    if (!t)
        return makeError(QStringLiteral("Tabela local desconhecida: %1.").arg(fileName));
    Database* db = m_context.database;
    if (!db || !db->isOpen())
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    Provider provider;
    provider.table = t->table;
    provider.selectSql = t->selectSql;
    provider.keyFields = {t->keyField};
    RecordSet source(db, provider);
    const Status st = source.open();
    if (!st)
        return st;
    return writeFile(source, t->fileName);
}

Status LocalTables::runTableModuleMaintenance()
{
    Database* db = m_context.database;
    if (!db || !db->isOpen())
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    // The seeder must succeed before anything else is attempted.
    Status st = ScreenTableSeeder::run(*db);
    if (!st)
        return st;
    // The function risk map file is written when it is missing; a folder that cannot be
    // written is reported by the refresh that needs it.
    if (!QFileInfo::exists(filePath(kMFuncRisco))) {
        st = writeSnapshot(kMFuncRisco);
        if (st)
            return reopen(QStringLiteral("cdsMFuncRisco"));
        // Only a file that could not be written is ignored; query errors are returned.
        if (st.error().code != kFileNotWritten)
            return st;
    }
    return {};
}

MessageRequest LocalTables::errorBox(const Error& error)
{
    if (error.code == kFileNotWritten)
        return {MessageRequest::Kind::Warning, kApplicationTitle, kTableNotCreated, {QStringLiteral("OK")}, 0};
    return {MessageRequest::Kind::Error, QStringLiteral("Erro"), error.text(), {QStringLiteral("OK")}, 0};
}

// An Outcome holds either the box to show on success or the error to report.
MessageRequest LocalTables::outcomeBox(const Outcome& outcome)
{
    return outcome ? outcome.value() : errorBox(outcome.error());
}

LocalTables::Outcome LocalTables::runRefresh(const QStringList& files, const QStringList& setsToReopen, Message message,
                                             When when)
{
    // Maintenance runs first whenever m_tableModuleOpen is false; a failure there stops the
    // refresh before any file is written.
    const bool created = !m_tableModuleOpen;
    if (created) {
        const Status st = runTableModuleMaintenance();
        if (!st)
            return st.error();
    }
    QStringList written;
    Status result;
    // Stops at the first file that fails; the files before it remain written.
    for (const QString& file : files) {
        result = writeSnapshot(file);
        if (!result)
            break;
        written << file;
    }
    // The files written are read back even when a later one failed.
    for (const QString& setName : setsToReopen) {
        const Table* t = tableBySet(setName);
        // Only sets whose file was written in this call are reopened.
        if (t && written.contains(t->fileName)) {
            const Status st = reopen(setName);
            // A write error takes priority over any later reopen error.
            if (!st && result)
                result = st;
        }
    }
    if (!result)
        return result.error();
    // With When::ModuleCreated, the box appears only if maintenance ran in this call. Otherwise
    // refreshOccupations, for example, returns an empty request and nothing is shown.
    if (when == When::Always || created)
        return messageBox(message);
    return MessageRequest{};
}

MessageRequest LocalTables::messageBox(Message message)
{
    const QStringList ok{QStringLiteral("OK")};
    switch (message) {
    // An empty request: no box is shown.
    case Message::None:
        break;
    case Message::StatesConfirmation:
        return {MessageRequest::Kind::Confirmation, Prompts::kConfirmTitle,
                QStringLiteral("Tabela atualizada com sucesso."), ok, 0};
    case Message::Issuers:
        return {MessageRequest::Kind::Information, Prompts::kInfoTitle,
                QStringLiteral("Tabela de EMISSORES foi atualizada."), ok, 0};
    case Message::TablesUpdated:
        return {MessageRequest::Kind::Information, Prompts::kInfoTitle,
                QStringLiteral("Tabelas atualizadas com sucesso."), ok, 0};
    case Message::Medications:
        return {MessageRequest::Kind::Information, Prompts::kInfoTitle,
                QStringLiteral("A Tabela de Medicamentos foi atualizada."), ok, 0};
    }
    return {};
}

LocalTables::Outcome LocalTables::refreshStates()
{
    return runRefresh({kNatural}, {QStringLiteral("cdsNatural")}, Message::StatesConfirmation, When::Always);
}

LocalTables::Outcome LocalTables::refreshIssuers()
{
    return runRefresh({kEmissorCP}, {QStringLiteral("cdsEmissorCP")}, Message::Issuers, When::Always);
}

LocalTables::Outcome LocalTables::refreshCompanies()
{
    // Files are written in this order. If kSetores fails, kFirmas stays written and cdsFirmas is
    // still read back, and the error is returned.
    return runRefresh({kFirmas, kSetores, kFuncoes, kMRiscos, kMFuncRisco},
                      {QStringLiteral("cdsFirmas"), QStringLiteral("cdsSetores"), QStringLiteral("cdsFuncoes"),
                       QStringLiteral("cdsMRiscos"), QStringLiteral("cdsMFuncRisco")},
                      Message::None, When::Always);
}

LocalTables::Outcome LocalTables::refreshRisksAndAgents()
{
    return runRefresh({kRisco, kAgente}, {QStringLiteral("cdsRisco"), QStringLiteral("cdsAgente")},
                      Message::TablesUpdated, When::ModuleCreated);
}

LocalTables::Outcome LocalTables::refreshOccupations()
{
    return runRefresh({kCBO}, {QStringLiteral("cdsCBO")}, Message::TablesUpdated, When::ModuleCreated);
}

LocalTables::Outcome LocalTables::refreshDiseaseCodes()
{
    // Before the disease codes are first used, reopen returns success without reading, so the new
    // file is read on the first request for the set.
    return runRefresh({kCID10}, {kDiseaseCodes}, Message::TablesUpdated, When::ModuleCreated);
}

LocalTables::Outcome LocalTables::refreshExams()
{
    return runRefresh({kExames}, {QStringLiteral("cdsExLab")}, Message::TablesUpdated, When::ModuleCreated);
}

LocalTables::Outcome LocalTables::refreshMedications()
{
    return runRefresh({kMedicamentos}, {QStringLiteral("cdsMedicamentos")}, Message::Medications, When::ModuleCreated);
}

LocalTables::Outcome LocalTables::refreshActivityCodes()
{
    // The open list keeps its rows; the new file is read at the next start.
    return runRefresh({kCnae}, {}, Message::None, When::Always);
}

LocalTables::Outcome LocalTables::refreshScreens()
{
    // The screen table's set is read back like any other; the ScreenTable object itself is not
    // recreated.
    return runRefresh({kTela}, {QStringLiteral("T_Screen")}, Message::TablesUpdated, When::ModuleCreated);
}

// ---------------------------------------------------------------------------------------
// Publishing

Status LocalTables::publish(int handle, const QString& fileName)
{
    // Reads a file from the tables folder and stores its bytes, name and modification time in the
    // FILES_SYS row with the given handle.
    Database* db = m_context.database;
    if (!db || !db->isOpen())
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    // The name is rejected if it is empty, contains a path separator or is "..".
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QStringLiteral(".."))
        return makeError(QStringLiteral("Nome de arquivo inválido: %1.").arg(fileName));
    const QString path = filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path), file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    // LAST_UPDATE records the file's modification time, not the time it was published.
    const QDateTime modified = QFileInfo(path).lastModified();

    Provider provider;
    provider.table = QStringLiteral("FILES_SYS");
    provider.selectSql =
        QStringLiteral("SELECT HANDLE, FILE_NAME, FILE_, LAST_UPDATE FROM FILES_SYS WHERE HANDLE = :HANDLE");
    provider.keyFields = {QStringLiteral("HANDLE")};
    RecordSet files(db, provider);
    files.setParam(QStringLiteral("HANDLE"), handle);
    Status st = files.open();
    if (!st)
        return st;
    // A handle with no row gets a new row; an existing row is overwritten.
    st = files.isEmpty() ? files.append() : files.edit();
    if (!st)
        return st;
    files.setValue(QStringLiteral("HANDLE"), handle);
    files.setValue(QStringLiteral("FILE_NAME"), fileName);
    files.setValue(QStringLiteral("LAST_UPDATE"), modified);
    files.setValue(QStringLiteral("FILE_"), bytes);
    st = files.post();
    if (st)
        st = files.applyOrDiscard();
    return st;
}

} // namespace quelvo
