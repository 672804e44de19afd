/*
 * Fills an existing practice database with a synthetic but consistent population of client
 * companies, workers, jobs, exams, results and appointments, drawn from a random source seeded
 * from the options. run() sets up first: it loads places and the catalogues already in the
 * database, works out the next free key of every keyed table, and inserts missing reference rows
 * directly in a transaction of their own. Bulk rows then stream through a BatchWriter whose
 * registration order puts master tables before detail tables. Companies are generated before
 * workers because each job picks its company by weight, and each worker is built with his jobs,
 * function history, exams and results, followed by a checkpoint. After the writer finishes, head
 * counts are written back, key generators are moved past the highest key used, and index
 * statistics are refreshed.
 */
#include "DataGenerator.h"

#include "Documents.h"
#include "PhotoMaker.h"
#include "data/Database.h"
#include "data/Keys.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace quelvo::datagen {

namespace {

// Check-list values: every flags() call below uses kNo as the unset value, while the set value is
// kYes in some tables and kSim in others. kSim and kNo also fill the deleted-row markers.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kSim = QStringLiteral("S");

// An empty QVariant; every column below that has nothing to hold is given this value.
QVariant null()
{
    return QVariant();
}

// Turns an empty string into an empty QVariant, so an absent text is written the same way as any
// other missing value. For example, a booking remark picked as an empty string ends up as an empty
// value rather than ''.
QVariant orNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Turns an invalid QDate into an empty QVariant. A job that has not ended keeps a
// default-constructed end date, so its DFIM and EXPOPPP2 end are written empty this way.
QVariant orNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// n flags of value `off`, with the ones whose (0-based) index is listed set to `on`.
QVariantList flags(int n, const QString& off, const QString& on, const QList<int>& set)
{
    // Builds the values in column order, so position i matches the i-th numbered column of the
    // table.
    QVariantList v;
    v.reserve(n);
    // For example, n = 5 with off "N", on "Y" and set {1, 3} gives N, Y, N, Y, N. Indexes in set
    // that lie outside 0..n-1 have no effect, and an empty set gives n copies of off.
    for (int i = 0; i < n; ++i)
        v << (set.contains(i) ? on : off);
    return v;
}

QStringList numbered(const QString& prefix, int first, int last)
{
    // For example, numbered("CB", 1, 3) gives CB1, CB2, CB3. When first is greater than last the
    // list is empty.
    QStringList l;
    for (int i = first; i <= last; ++i)
        l << prefix + QString::number(i);
    return l;
}

QString asciiLower(const QString& s)
{
    // Canonical decomposition splits an accented letter into its base letter followed by a
    // combining mark. That mark is neither a letter nor a number, so only the base letter is kept.
    // Spaces and punctuation are dropped in the same way, so "São Paulo" becomes "saopaulo". The
    // result names the web, mail and e-mail addresses of companies and workers.
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : d) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c.toLower();
    }
    return out;
}

// Air-conduction frequency codes of the audiometry tables, in threshold order.
const char* const kAirFrequencies[8] = {"025", "050", "1", "2", "3", "4", "6", "8"};
// Bone conduction is edited from 500 Hz to 4 kHz (indexes 1..5 of the air list).
const char* const kBoneFrequencies[5] = {"050", "1", "2", "3", "4"};

QString threshold(int db)
{
    // Formats a threshold in dB as the text the audiometry columns hold. For example, 35 becomes
    // "35" and any value above 120 becomes "SR".
    return db > 120 ? QStringLiteral("SR") : QString::number(db);
}

QString material(const QString& exam)
{
    // Maps an exam name, spelled exactly as stored in EXAME, to the MATERIAL column of program and
    // LAB2 rows. Matching is case-sensitive, so "eas" does not match "EAS". Any name not listed
    // here falls through to "Sangue", and that includes empty names and names of unknown ids.
    static const QStringList urine = {QStringLiteral("EAS"),
                                      QStringLiteral("Ácido Hipúrico"),
                                      QStringLiteral("Ác. Metil Hipúrico"),
                                      QStringLiteral("2.5 Hexanodiona"),
                                      QStringLiteral("Cromo"),
                                      QStringLiteral("Manganês")};
    static const QStringList stool = {QStringLiteral("PARASITOLÓGICO"), QStringLiteral("Coprocultura")};
    static const QStringList none = {QStringLiteral("AUDIOMETRIA"),
                                     QStringLiteral("ESPIROMETRIA"),
                                     QStringLiteral("ECG"),
                                     QStringLiteral("EEG"),
                                     QStringLiteral("Acuidade visual"),
                                     QStringLiteral("Rx Tórax"),
                                     QStringLiteral("Rx Col. Lombo-Sacra"),
                                     QStringLiteral("Avaliação Psicológica")};
    if (urine.contains(exam))
        return QStringLiteral("Urina");
    if (stool.contains(exam))
        return QStringLiteral("Fezes");
    if (exam == QLatin1String("Micologia de Unha"))
        return QStringLiteral("Citologia");
    if (none.contains(exam))
        return QStringLiteral("Não se aplica");
    return QStringLiteral("Sangue");
}

// The index is the audiogram's laudo letter minus 'A'. So 'A' gives "Normal", 'B' the second text
// and 'E' the fifth. The letters audiogram() produces (A, B and E to H) all fall within these nine
// entries.
const char* const kLaudoTexts[] = {"Normal",
                                   "Anormal não ocupacional",
                                   "Mista com lesão ocupacional",
                                   "Mista sem lesão ocupacional",
                                   "PAINPSE leve",
                                   "PAINPSE moderada",
                                   "PAINPSE severa",
                                   "PAINPSE profunda",
                                   "Anacusia"};

// kSpiroCodes and kSpiroTexts run in parallel. One index picks both the code written to
// ESPIROMETRIA and the text used in its report and LAB2 result. Index 0 is the normal test.
const char* const kSpiroCodes[] = {"NM", "RL", "RM", "OL", "OM", "MX"};
const char* const kSpiroTexts[] = {"Espirometria Normal", "Restrinção Leve",     "Restrinção Moderada",
                                   "Obstrutivo Leve",     "Obstrutivo Moderado", "Distúrbio Misto"};

// Contact texts for appointments. The eight stations are used for exams booked today, and their
// last entry is empty, which orNull() writes as an empty value. The four attendants are used for
// exams on earlier days.
const char* const kStations[] = {"Enfermagem",   "Laboratório", "Audiometria",       "Médico",
                                 "Espirometria", "Rx",          "Eletrocardiograma", ""};
const char* const kAttendants[] = {"MARCIA", "ROBERTO", "HELENA", "RECEPCAO"};

} // namespace

// m_random is seeded from the moved-in m_options. For that seed to be read, m_options must be
// initialised first, which means it must be declared before m_random.
DataGenerator::DataGenerator(Database& db, GeneratorOptions options)
    : m_db(db), m_options(std::move(options)), m_random(m_options.seed)
{
}

DataGenerator::~DataGenerator() = default;

QList<DataGenerator::KeyedTable> DataGenerator::keyedTables()
{
    // Each entry pairs a table with its key column and the generator kept in step with it.
    // prepare() reads every table's starting key from this list, and moveGeneratorsInTransaction()
    // advances the same generators at the end. A table that takes keys from nextKey() must
    // therefore appear here. The table and column names are interpolated into SQL text, so only
    // these fixed names ever reach it.
    auto t = [](const char* table, const char* key, const char* gen) {
        return KeyedTable{QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(gen)};
    };
    return {t("CADASTRO", "NOMEID", "SEQ_CADASTRO_NOMEID"),
            t("VACINAS", "VACINAID", "GEN_VACINAS_ID"),
            t("FIRMA", "FIRMAID", "SEQ_FIRMA_FIRMAID"),
            t("SETOR", "SETORID", "SEQ_SETOR_SETORID"),
            t("FUNCAO", "FUNCAOID", "SEQ_FUNCAO_FUNCAOID"),
            t("MP_ESR", "ESR_ID", "GEN_MP_ESR_ID"),
            t("MP_FUNCAO", "MP_FUNCAOID", "SEQ_MP_FUNCAO"),
            t("MP_EXAMEFUNC", "MP_EXAMEFUNCID", "SEQ_MP_EXAMEFUNC"),
            t("MP_EXAMEPER", "MP_EXAMEPERID", "SEQ_MP_EXAMEPER"),
            t("MP_EXAMEDEM", "MP_EXAMEDEMID", "SEQ_MP_EXAMEDEM"),
            t("FCOORDENADOR", "FCOORDENADORID", "SEQ_FCOORDENADOR"),
            t("RISCO", "RISCOID", "SEQ_RISCO_RISCOID"),
            t("AGENTE", "AGENTEID", "SEQ_AGENTE_AGENTEID"),
            t("COORDENADOR", "COORDENADORID", "SEQ_COORDENADORID"),
            t("EXAMINADOR", "EXAMINADORID", "SEQ_EXAMINADORID"),
            t("TRABALHO", "TRABALHOID", "SEQ_TRABALHO_TRABALHOID"),
            t("FUNCAOANT", "FUNCAOANTID", "SEQ_FUNCANT_FUNCANTID"),
            t("FUNCRISCO", "FUNCRISCOID", "SEQ_FUNCRISCO"),
            t("RESPONSAVEL", "RESPONSAVELID", "SEQ_RESPONSAVELID"),
            t("EMO", "EMOID", "SEQ_EMO_EMOID"),
            t("LAB2", "EXAMEID", "SEQ_EXLAB"),
            t("AUDIOMETRO", "AUDIOMETROID", "SEQ_AUDIOMETRO_AUDIOMETROID"),
            t("AGENDA", "AGENDAID", "SEQ_AGENDA_AGENDAID"),
            t("EMAIL", "EMAILID", "SEQ_EMAIL"),
            t("EMISSOR", "EMISSORID", "SEQ_EMISSORID")};
}

void DataGenerator::report(const QString& text)
{
    // Progress messages are passed on only when a callback has been set; otherwise they are
    // dropped.
    if (m_progress)
        m_progress(text);
}

QList<QPair<QString, qint64>> DataGenerator::counts() const
{
    // Gives per-table row counts from the writer, or an empty list when run() has not yet created
    // one.
    return m_writer ? m_writer->counts() : QList<QPair<QString, qint64>>();
}

Status DataGenerator::run()
{
    m_clock.start();
    // Stores the average number of exams per worker as a fraction. A worker count of zero or less
    // divides by 1 instead. For example, 25000 exams over 10000 workers gives 2.5, which
    // generateWorker() turns into each worker's exam count.
    m_examsPerWorker = double(m_options.exams) / double(std::max(1, m_options.workers));
    if (Status st = loadPlaces(); !st)
        return st;
    // prepare() must run before anything calls nextKey(), because it fills the starting keys.
    // ensureReferenceRows() already takes keys for risks, agents, issuers, examiners and
    // audiometers.
    if (Status st = prepare(); !st)
        return st;
    if (Status st = loadCatalogue(); !st)
        return st;
    if (Status st = ensureReferenceRows(); !st)
        return st;
    // The writer is created only after the reference rows have been committed in their own
    // transaction. This way the batched transaction opened by begin() never overlaps that direct
    // work.
    registerTables();
    if (Status st = m_writer->begin(); !st)
        return st;
    // Companies come first because every job picks one through m_companyWeights, which
    // generateCompanies() fills.
    if (Status st = generateCompanies(); !st)
        return st;
    if (Status st = generateWorkers(); !st)
        return st;
    // Today's bookings for current workers are queued during worker generation and written only
    // here. They therefore take the positions after any exam-based bookings of today held in
    // m_bookedPerDay.
    if (Status st = generateTodaysBook(); !st)
        return st;
    // finish() flushes and commits the remaining rows. Head counts, generator values and
    // statistics all work on committed data, so those steps come after it.
    if (Status st = m_writer->finish(); !st)
        return st;
    report(QStringLiteral("Linhas gravadas: %1 (%2 s).").arg(m_writer->rowsWritten()).arg(seconds()));
    if (Status st = finishCounts(); !st)
        return st;
    if (Status st = moveGenerators(); !st)
        return st;
    report(QStringLiteral("Geradores ajustados (%1 s).").arg(seconds()));
    report(QStringLiteral("Atualizando as estatísticas dos índices..."));
    if (Status st = refreshIndexStatistics(); !st)
        return st;
    report(QStringLiteral("Concluído: %1 linhas em %2 s.")
               .arg(m_writer->rowsWritten())
               .arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
    return {};
}

// --- set-up --------------------------------------------------------------------------

Status DataGenerator::loadPlaces()
{
    // A states file is read only when a path is given and the file exists; a missing file is
    // skipped without error. An explicit municipalities path that fails to load, on the other
    // hand, stops the run.
    if (!m_options.statesPath.isEmpty() && QFile::exists(m_options.statesPath))
        if (Status st = m_places.loadStates(m_options.statesPath); !st)
            return st;
    const QString builtIn = QStringLiteral(":/reference/municipios.tsv");
    if (!m_options.municipalitiesPath.isEmpty()) {
        if (Status st = m_places.loadMunicipalities(m_options.municipalitiesPath); !st)
            return st;
    } else if (!QFile::exists(builtIn) || !m_places.loadMunicipalities(builtIn)) {
        m_places.useBuiltInMunicipalities();
    }
    // The practice itself, and most of its client companies, are in Campinas (SP).
    m_homeState = QStringLiteral("SP");
    m_homeTown = QStringLiteral("Campinas");
    report(QStringLiteral("Municípios: %1 (%2).").arg(m_places.municipalityCount()).arg(m_places.source()));
    return {};
}

Status DataGenerator::prepare()
{
    // For each keyed table, the next key is one past the larger of MAX(key) and the generator's
    // current value. Generated rows then clash neither with existing rows nor with keys the
    // generator has already handed out. For example, MAX 120 with generator 150 gives 151. A
    // missing table stops the run, while a missing generator only leaves MAX as the base.
    for (const KeyedTable& k : keyedTables()) {
        if (!m_db.hasRelation(k.table))
            return makeError(QStringLiteral("O banco de dados não tem a tabela %1.").arg(k.table));
        auto max = m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(k.keyColumn, k.table));
        if (!max)
            return max.error();
        // MAX over an empty table returns NULL, whose toLongLong() is 0. So an empty table with no
        // generator starts at key 1.
        qint64 next = max.value().toLongLong();
        if (m_db.hasGenerator(k.generator)) {
            auto gen = Keys::generatorValue(m_db, k.generator, false);
            if (!gen)
                return gen.error();
            next = std::max(next, gen.value());
        }
        m_nextKey.insert(k.table, next + 1);
    }
    return {};
}

qint64 DataGenerator::nextKey(const QString& table)
{
    // Returns the current value and advances it, so each table's keys come out consecutively in
    // the order they are requested. It is valid only for tables listed in keyedTables(), which the
    // assertion checks in debug builds.
    auto it = m_nextKey.find(table);
    Q_ASSERT(it != m_nextKey.end());
    return (*it)++;
}

Status DataGenerator::loadCatalogue()
{
    // Builds the exam map with trimmed, lowercase names as keys, taking rows in ascending id
    // order. When names repeat, the lowest id wins. m_examNames keeps the trimmed original
    // spelling for every id, which material() needs because its matching is case-sensitive.
    auto exams = m_db.exec(QStringLiteral("SELECT EXAMEID, EXAME FROM EXAME ORDER BY EXAMEID"));
    if (!exams)
        return exams.error();
    while (exams.value().next()) {
        const QString original = exams.value().value(1).toString().trimmed();
        const QString name = original.toLower();
        if (!m_examIds.contains(name))
            m_examIds.insert(name, exams.value().value(0).toInt());
        m_examNames.insert(exams.value().value(0).toInt(), original);
    }
    // An empty catalogue stops the run, because no exam program or result could be built without
    // it.
    if (m_examIds.isEmpty())
        return makeError(QStringLiteral("O catálogo de exames (EXAME) está vazio."));

    auto risks = m_db.exec(QStringLiteral("SELECT RISCOID, RISCO FROM RISCO ORDER BY RISCOID"));
    if (!risks)
        return risks.error();
    // Builds the risk map by trimmed name and the agent map by the pair (risk id, trimmed agent
    // name). In both, the lowest id wins for duplicates. ensureRisk() and ensureAgent() later
    // extend these same maps.
    while (risks.value().next())
        if (!m_riskIds.contains(risks.value().value(1).toString().trimmed()))
            m_riskIds.insert(risks.value().value(1).toString().trimmed(), risks.value().value(0).toInt());
    auto agents = m_db.exec(QStringLiteral("SELECT AGENTEID, RISCOID, AGENTE FROM AGENTE ORDER BY AGENTEID"));
    if (!agents)
        return agents.error();
    while (agents.value().next()) {
        const QPair<int, QString> key(agents.value().value(1).toInt(), agents.value().value(2).toString().trimmed());
        if (!m_agentIds.contains(key))
            m_agentIds.insert(key, agents.value().value(0).toInt());
    }

    // Looks up each catalogue CBO code both as written and without hyphens, so "7170-20" is also
    // tried as "717020". A code found in neither form gets no entry, and the rows of that function
    // then carry an empty CBOID.
    for (const FunctionInfo& f : m_catalog.functions()) {
        if (m_cboIds.contains(f.cbo))
            continue;
        QString bare = f.cbo;
        bare.remove(QLatin1Char('-'));
        auto id = m_db.scalar(
            QStringLiteral("SELECT FIRST 1 CBOID FROM QVXCBO WHERE CBO = ? OR CBO = ? ORDER BY CBOID"), {f.cbo, bare});
        if (!id)
            return id.error();
        if (!id.value().isNull())
            m_cboIds.insert(f.cbo, id.value().toInt());
    }
    // Uses the same seven codes, in the same order, from which generateWorker() picks accident
    // diagnoses. STARTING WITH takes the lowest CID with that prefix. A prefix with no match
    // leaves that accident's CIDID empty.
    for (const QString& cid :
         {QStringLiteral("S61"), QStringLiteral("S80"), QStringLiteral("S93"), QStringLiteral("T22"),
          QStringLiteral("T15"), QStringLiteral("S62"), QStringLiteral("M54")}) {
        auto id = m_db.scalar(QStringLiteral("SELECT FIRST 1 CIDID FROM CID10 WHERE CID STARTING WITH ? ORDER BY CID"),
                              {cid});
        if (!id)
            return id.error();
        if (!id.value().isNull())
            m_cidIds.insert(cid, id.value().toInt());
    }
    for (const ActivityInfo& a : m_catalog.activities()) {
        const QString c = a.cnae;
        // Also tries a seven-digit CNAE in punctuated form, so "1234567" is looked up as
        // "1234-5/67" as well. Only the unpunctuated code is used as the map key.
        const QString formatted = c.left(4) + QLatin1Char('-') + c.mid(4, 1) + QLatin1Char('/') + c.mid(5);
        auto id = m_db.scalar(
            QStringLiteral("SELECT FIRST 1 CENAEID FROM CENAE WHERE CENAE = ? OR CENAE = ? ORDER BY CENAEID"),
            {c, formatted});
        if (!id)
            return id.error();
        if (!id.value().isNull())
            m_cnaeIds.insert(c, id.value().toInt());
    }
    return {};
}

Status DataGenerator::insertDirect(const QString& sql, const QVariantList& values)
{
    // Runs one statement at once, outside the batch writer. Reference rows need this, since
    // batched rows refer to them and must find them already present.
    auto q = m_db.exec(sql, values);
    if (!q)
        return q.error();
    return {};
}

Result<int> DataGenerator::ensureRisk(const QString& risk)
{
    // Returns the cached id for a risk already known. Otherwise it takes the next RISCO key,
    // inserts the row and caches the id, so later calls with the same name reuse it. A failed
    // insert leaves the cache unchanged, although the key has already been consumed.
    auto it = m_riskIds.constFind(risk);
    if (it != m_riskIds.constEnd())
        return *it;
    const int id = static_cast<int>(nextKey(QStringLiteral("RISCO")));
    if (Status st = insertDirect(QStringLiteral("INSERT INTO RISCO (RISCOID, RISCO) VALUES (?, ?)"), {id, risk}); !st)
        return st.error();
    m_riskIds.insert(risk, id);
    return id;
}

Result<int> DataGenerator::ensureAgent(int riscoId, const QString& agent)
{
    // Works like ensureRisk(), but the cache key is the pair of risk id and agent name. The same
    // agent name under two risks therefore becomes two AGENTE rows.
    const QPair<int, QString> key(riscoId, agent);
    auto it = m_agentIds.constFind(key);
    if (it != m_agentIds.constEnd())
        return *it;
    const int id = static_cast<int>(nextKey(QStringLiteral("AGENTE")));
    if (Status st = insertDirect(QStringLiteral("INSERT INTO AGENTE (AGENTEID, RISCOID, AGENTE) VALUES (?, ?, ?)"),
                                 {id, riscoId, agent});
        !st)
        return st.error();
    m_agentIds.insert(key, id);
    return id;
}

DataGenerator::JobRisk DataGenerator::riskOf(const AgentInfo& agent) const
{
    // Only reads the caches. ensureReferenceRows() has filled them for every catalogue agent, and
    // a name missing from them yields id 0. A job counts as noisy when its agent name starts with
    // "Ruído". That flag later adds audiometry to dismissal programs, grows hearing loss over the
    // years of exposure, and adds noise conducts.
    JobRisk r;
    r.riscoId = m_riskIds.value(agent.risk);
    r.agenteId = m_agentIds.value(qMakePair(r.riscoId, agent.agent));
    r.noise = agent.agent.startsWith(QStringLiteral("Ruído"));
    return r;
}

Status DataGenerator::ensureReferenceRows()
{
    // Every reference insert below runs in this single transaction. The fail lambda rolls it back
    // before passing the error on, so either all reference rows are committed or none are.
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    auto fail = [this](const Error& e) {
        m_db.rollback();
        return Status(e);
    };

    // States
    auto states = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS"));
    if (!states)
        return fail(states.error());
    // States are inserted only when ESTADOS is empty, with names cut to 30 characters. A table
    // with any rows at all is left as it is.
    if (states.value().toInt() == 0) {
        for (const State& s : m_places.states())
            if (Status st = insertDirect(QStringLiteral("INSERT INTO ESTADOS (SIGLA, NOME) VALUES (?, ?)"),
                                         {s.sigla, s.name.left(30)});
                !st)
                return fail(st.error());
    }

    // Document issuers: labour delegations "DRT-<UF>" for work cards, "SSP-<UF>" for identity cards
    auto loadIssuers = [this]() -> Status {
        // Upper-cases each issuer text and takes its last two characters as the state. "DRT-SP"
        // therefore goes to the work-card map under SP, and "SSP-SP" to the identity map. For each
        // state, the first id in key order wins.
        auto q = m_db.exec(QStringLiteral("SELECT EMISSORID, EMISSOR FROM EMISSOR ORDER BY EMISSORID"));
        if (!q)
            return q.error();
        while (q.value().next()) {
            const QString text = q.value().value(1).toString().trimmed().toUpper();
            const int id = q.value().value(0).toInt();
            const QString uf = text.right(2);
            if (text.startsWith(QLatin1String("DRT-"))) {
                if (!m_cpIssuers.contains(uf))
                    m_cpIssuers.insert(uf, id);
            } else if (text.startsWith(QLatin1String("SSP"))) {
                if (!m_ciIssuers.contains(uf))
                    m_ciIssuers.insert(uf, id);
            }
        }
        return {};
    };
    if (Status st = loadIssuers(); !st)
        return fail(st.error());
    // When either map is empty, one issuer of each missing kind is inserted for every state. Both
    // maps are then cleared and reloaded from the table, so they hold exactly what is stored.
    if (m_cpIssuers.isEmpty() || m_ciIssuers.isEmpty()) {
        for (const State& s : m_places.states()) {
            for (const QString& prefix : {QStringLiteral("DRT-"), QStringLiteral("SSP-")}) {
                // The prefix chooses which map to check. A state that already has that kind of
                // issuer gets no second one.
                if ((prefix.startsWith(QLatin1String("DRT")) ? m_cpIssuers : m_ciIssuers).contains(s.sigla))
                    continue;
                const int id = static_cast<int>(nextKey(QStringLiteral("EMISSOR")));
                if (Status st = insertDirect(QStringLiteral("INSERT INTO EMISSOR (EMISSORID, EMISSOR) VALUES (?, ?)"),
                                             {id, prefix + s.sigla});
                    !st)
                    return fail(st.error());
            }
        }
        m_cpIssuers.clear();
        m_ciIssuers.clear();
        if (Status st = loadIssuers(); !st)
            return fail(st.error());
    }

    // Risk types and agents
    for (const QString& risk : PracticeCatalog::riskTypes())
        if (auto id = ensureRisk(risk); !id)
            return fail(id.error());
    for (const AgentInfo& a : m_catalog.agents()) {
        auto risk = ensureRisk(a.risk);
        if (!risk)
            return fail(risk.error());
        if (auto agent = ensureAgent(risk.value(), a.agent); !agent)
            return fail(agent.error());
    }

    // The practice's coordinating physician, the examiners and the audiometers
    auto coordinator = m_db.scalar(QStringLiteral("SELECT MIN(COORDENADORID) FROM COORDENADOR"));
    if (!coordinator)
        return fail(coordinator.error());
    // MIN over an empty COORDENADOR is NULL, read here as 0, which means no coordinator exists
    // yet. In that case one is created for the home town, along with an AUDITORIA row under its
    // id.
    int coordinatorId = coordinator.value().isNull() ? 0 : coordinator.value().toInt();
    if (coordinatorId == 0) {
        coordinatorId = static_cast<int>(nextKey(QStringLiteral("COORDENADOR")));
        if (Status st = insertDirect(
                QStringLiteral("INSERT INTO COORDENADOR (COORDENADORID, NOME, CRM, FIRMA, ENDERECO, BAIRRO, CIDADE, "
                               "ESTADO, CEP, FONE, FONE1, EMAIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {coordinatorId, PracticeCatalog::physicianNames().first(), QStringLiteral("54321-SP"),
                 QStringLiteral("MEDTRAB SAÚDE OCUPACIONAL"), QStringLiteral("Av. Francisco Glicério, 1200"),
                 QStringLiteral("Centro"), m_homeTown, m_homeState, QStringLiteral("13.012-100"),
                 QStringLiteral("(19)3234-5678"), QStringLiteral("(19)99876-5432"),
                 QStringLiteral("contato@medtrab.com.br")});
            !st)
            return fail(st.error());
        if (Status st = insertDirect(QStringLiteral("INSERT INTO AUDITORIA (COORDENADORID, AGENDA, CADASTRO, TRABALHO, "
                                                    "EMO) VALUES (?, 'N', 'N', 'N', 'N')"),
                                     {coordinatorId});
            !st)
            return fail(st.error());
    }
    auto examiners = m_db.exec(QStringLiteral("SELECT EXAMINADORID FROM EXAMINADOR ORDER BY EXAMINADORID"));
    if (!examiners)
        return fail(examiners.error());
    while (examiners.value().next())
        m_examiners << examiners.value().value(0).toInt();
    // Existing examiners are used as they are. Three are created only when the table is empty, all
    // linked to the coordinator. Later rows pick from m_examiners, and the audiometry reference
    // row uses its last entry.
    if (m_examiners.isEmpty()) {
        const QStringList names = {PracticeCatalog::physicianNames().at(1), PracticeCatalog::physicianNames().at(2),
                                   QStringLiteral("FGA. MÁRCIA REGINA LOPES")};
        const QStringList crms = {QStringLiteral("67890-SP"), QStringLiteral("71234-SP"),
                                  QStringLiteral("CRFa 2-13579")};
        for (int i = 0; i < names.size(); ++i) {
            const int id = static_cast<int>(nextKey(QStringLiteral("EXAMINADOR")));
            if (Status st = insertDirect(QStringLiteral("INSERT INTO EXAMINADOR (EXAMINADORID, EXAMINADOR, CRM, "
                                                        "COORDENADORID) VALUES (?, ?, ?, ?)"),
                                         {id, names[i], crms[i], coordinatorId});
                !st)
                return fail(st.error());
            m_examiners << id;
        }
    }
    // Audiometry rows name their audiometer by its key written as a whole number.
    auto audiometers = m_db.exec(QStringLiteral("SELECT AUDIOMETROID FROM AUDIOMETRO ORDER BY AUDIOMETROID"));
    if (!audiometers)
        return fail(audiometers.error());
    while (audiometers.value().next())
        m_audiometers << audiometers.value().value(0).toInt();
    // Two audiometers are created only when none exist. Their two dates are set relative to the
    // run's today, 200 and 20 days earlier.
    if (m_audiometers.isEmpty()) {
        const QStringList makes = {QStringLiteral("Interacoustics AD229e"), QStringLiteral("Amplivox 270+")};
        for (const QString& make : makes) {
            const int id = static_cast<int>(nextKey(QStringLiteral("AUDIOMETRO")));
            if (Status st =
                    insertDirect(QStringLiteral("INSERT INTO AUDIOMETRO (AUDIOMETROID, MARCA, CALIBRACAO, "
                                                "CBIOLOGICA, CODIGO) VALUES (?, ?, ?, ?, ?)"),
                                 {id, make, m_options.today.addDays(-200), m_options.today.addDays(-20),
                                  id <= 9 ? QVariant(QString::number(id)) : null()}); // the code is one character
                !st)
                return fail(st.error());
            m_audiometers << id;
        }
    }
    // Commits every reference row and cached id together. Only after this does run() open the
    // batched transaction.
    return m_db.commit();
}

void DataGenerator::registerTables()
{
    // Each table is registered with its columns. Registration order is flush order, so a table
    // comes after every table its rows refer to: FIRMA before EMPRESA_DOIS, SETOR and FUNCAO,
    // CADASTRO before TRABALHO, and TRABALHO before EMO and its exam tables. Each add() below must
    // give its values in exactly this column order.
    m_writer = std::make_unique<BatchWriter>(m_db, m_options.rowsPerTransaction);
    BatchWriter& w = *m_writer;
    // Column lists are written as space-separated names, split into a QStringList.
    auto cols = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
    w.add(QStringLiteral("FIRMA"), cols("FIRMAID FIRMA"));
    w.add(QStringLiteral("EMPRESA_DOIS"),
          cols("FIRMAID EMPRESA ENDERECO BAIRRO CEP MUNICIPIO UF FONE TIPONUMERO TIPORAZAOSOCIAL CNAE NIT HPAGE EMAIL "
               "CONTATO CPF COORDENACAO"));
    w.add(QStringLiteral("FCOORDENADOR"), cols("FCOORDENADORID FIRMAID NOME CRM FONE1 EMAIL IMPRIME ESTADO"));
    w.add(QStringLiteral("RESPONSAVEL"), cols("RESPONSAVELID FIRMAID DINICIO NIT CONSELHO NOME"));
    w.add(QStringLiteral("EMAIL"), cols("EMAILID FIRMAID CONTATO SETOR EMAIL ENVIAR"));
    w.add(QStringLiteral("SETOR"), cols("SETORID FIRMAID SETOR"));
    w.add(QStringLiteral("FUNCAO"), cols("FUNCAOID SETORID FUNCAO NFUNC"));
    w.add(QStringLiteral("MP_ESR"), cols("ESR_ID SETORID RISCOID AGENTEID EXPOSICAO"));
    w.add(QStringLiteral("MP_FUNCAO"), cols("MP_FUNCAOID FUNCAOID RISCOID AGENTEID"));
    w.add(QStringLiteral("MP_EXAMEFUNC"), cols("MP_EXAMEFUNCID FUNCAOID MATERIAL EXAMEID"));
    w.add(QStringLiteral("MP_EXAMEPER"), cols("MP_EXAMEPERID FUNCAOID MATERIAL EXAMEID"));
    w.add(QStringLiteral("MP_EXAMEDEM"), cols("MP_EXAMEDEMID FUNCAOID MATERIAL EXAMEID"));
    w.add(QStringLiteral("CADASTRO"),
          cols("NOMEID NOME PRONTUARIO CP EMISSORCP CI EMISSORCI ESTCIVIL RACA SEXO DNASCIMENTO NATURALIDADE ENDERECO "
               "BAIRRO CIDADE ESTADO PAIS CEP FONE FONE2 CONTATO EMAIL FUMA QUANTO BEBE SANGUE CADASTRO_APAGADO"));
    w.add(QStringLiteral("CADASTRO2"), cols("NOMEID NIT USUARIO1 PROTEGECADASTRO PROTEGETRABALHO PROTEGEEMO"));
    w.add(QStringLiteral("IMG"), cols("NOMEID OBS1 OBS2 OBS3 OBS4 IMG"));
    w.add(QStringLiteral("HPP"), cols("NOMEID HPP HF ALERGIAS DATUAIS MEDICACAO OBS"));
    w.add(QStringLiteral("VACINAS"), cols("VACINAID NOMEID VACINA DATA DOSE OBS APLICADA"));
    // Each check-list table has its key, then numbered flag columns, then PROTEGE. For example,
    // EXISTENTE2 has NOMEID, CB1…CB19 and PROTEGE, 21 columns in all, matching the rows built from
    // nomeId, flags(19, …) and kNo.
    w.add(QStringLiteral("EXISTENTE2"), QStringList{QStringLiteral("NOMEID")} + numbered(QStringLiteral("CB"), 1, 19) +
                                            QStringList{QStringLiteral("PROTEGE")});
    w.add(QStringLiteral("CONDUTAS25"), QStringList{QStringLiteral("NOMEID")} + numbered(QStringLiteral("NR"), 1, 8) +
                                            QStringList{QStringLiteral("PROTEGE")});
    w.add(QStringLiteral("QUESTPRE"), QStringList{QStringLiteral("NOMEID")} + numbered(QStringLiteral("QP"), 1, 24) +
                                          QStringList{QStringLiteral("PROTEGE")});
    w.add(QStringLiteral("TRABALHO"), cols("TRABALHOID NOMEID FIRMAID MATRICULA TURNO ADMISSAO TRABALHO_APAGADO"));
    w.add(QStringLiteral("FUNCAOANT"), cols("FUNCAOANTID TRABALHOID SETORID FUNCAOID DINICIO DFIM CBOID GFIP"));
    w.add(QStringLiteral("FUNCAO2"), cols("FUNCAOANTID CBOID REQUISITOS1"));
    w.add(QStringLiteral("FUNCRISCO"), cols("FUNCRISCOID TRABALHOID RISCOID AGENTEID EPI"));
    w.add(QStringLiteral("EXPOPPP2"), cols("FUNCRISCOID DINICIO DFIM INTENSIDADE TECNICA EPI EPC CAEPI"));
    w.add(QStringLiteral("CONDUTAS"),
          QStringList{QStringLiteral("TRABALHOID")} + numbered(QStringLiteral("CB"), 1, 15));
    // Adds 26 threshold columns: air conduction at eight frequencies for D then E, then bone
    // conduction at five frequencies for D then E. This runs from AEREA025D to AEREA8E, then from
    // OSSEA050D to OSSEA4E. writeAudiometry() and the reference row append their thresholds in the
    // same order.
    QStringList audioColumns;
    for (const char* ear : {"D", "E"})
        for (const char* f : kAirFrequencies)
            audioColumns << QStringLiteral("AEREA%1%2").arg(QLatin1String(f), QLatin1String(ear));
    for (const char* ear : {"D", "E"})
        for (const char* f : kBoneFrequencies)
            audioColumns << QStringLiteral("OSSEA%1%2").arg(QLatin1String(f), QLatin1String(ear));
    w.add(QStringLiteral("AUDIOREF"),
          QStringList{QStringLiteral("TRABALHOID"), QStringLiteral("DATA"), QStringLiteral("OSSEA025D")} +
              audioColumns + cols("AVALIACAOD ORIGEMD AGRAVOD LAUDO PROTEGE EXAMINADORID"));
    w.add(QStringLiteral("EMO"), cols("EMOID TRABALHOID DATA TIPO PRESSAO PULSO PESO ALTURA ANATXT1 ANATXT5 ANATXT6 "
                                      "ANATXT7 ANATXT10 ANATXT12 EMO_APAGADO"));
    // AVALIACAO has five evaluation columns followed by CB1…CB19. It takes the same 19 flags that
    // the worker's EXISTENTE2 row holds.
    w.add(QStringLiteral("AVALIACAO"),
          cols("EMOID AVALIACAO RETORNO DATARETORNO CONDICAO") + numbered(QStringLiteral("CB"), 1, 19));
    w.add(QStringLiteral("AVALIATEXTO"), cols("EMOID TEXTO"));
    w.add(QStringLiteral("ADQUIRIDAS"), QStringList{QStringLiteral("EMOID")} + numbered(QStringLiteral("CB"), 1, 19));
    // CONDUTAS24 uses CB35 to CB42, eight flags in all, plus PROTEGE. These match the flags(8, …)
    // rows written per exam.
    w.add(QStringLiteral("CONDUTAS24"), QStringList{QStringLiteral("EMOID")} + numbered(QStringLiteral("CB"), 35, 42) +
                                            QStringList{QStringLiteral("PROTEGE")});
    w.add(QStringLiteral("LAB2"), cols("EXAMEID EMOID TIPOEXID AVALIACAO DATA RESULTADO GRAVIDADE ORIGEM MATERIAL"));
    w.add(QStringLiteral("AUDIO"), QStringList{QStringLiteral("AUDIOID"), QStringLiteral("EMOID"),
                                               QStringLiteral("DATA"), QStringLiteral("OSSEA025D")} +
                                       audioColumns + cols("AVALIACAO EXAMINADORID REPOUSO"));
    w.add(QStringLiteral("AUDIOLAUDO"), cols("AUDIOID AVALIACAOD AVALIACAOE ORIGEMD AGRAVOD LAUDO PROTEGE"));
    w.add(QStringLiteral("AUDIOLAUDO2"), cols("AUDIOID LAUDO"));
    w.add(QStringLiteral("MASCARA"), cols("AUDIOID AEREA3D AEREA4D AEREA6D AEREA3E AEREA4E AEREA6E"));
    w.add(QStringLiteral("AUDIOSRT"), cols("AUDIOID SRTDDB SRTDMASC SRTEDB SRTEMASC"));
    w.add(QStringLiteral("AUDIOLOGO"),
          cols("AUDIOID MONODPERC MONODDB MONOEPERC MONOEDB DISDPERC DISDDB DISEPERC DISEDB"));
    w.add(QStringLiteral("AUDIO24"), cols("AUDIOID PROTEGE"));
    w.add(QStringLiteral("ESPIROMETRIA"), cols("EMOID APARELHO DATA AVALIACAO SITUACAO ESPIRO EXAMINADORID"));
    w.add(QStringLiteral("ESPIROMETRIA23"), cols("EMOID TEXTO PROTEGE"));
    w.add(QStringLiteral("ESPIROMETRIAREF"),
          cols("NOMEID APARELHO DATA AVALIACAO SITUACAO ESPIRO PROTEGE EXAMINADORID"));
    w.add(QStringLiteral("CAT"), cols("EMOID HOSPITAL DATAAC HORAAC REGIME DURACAO AFASTAMENTO LESAO DIAGNOSTICO CIDID "
                                      "OBS DATA ACIDENTE"));
    w.add(QStringLiteral("CATREG"), cols("EMOID REGISTRO DATAREG"));
    w.add(QStringLiteral("AGENDA"), cols("AGENDAID DATA HORAID SALA CLIENTE EMAIL FIRMAID CONTATO SEXO"));
    w.add(QStringLiteral("MENSAGEM"), cols("AGENDAID MENSAGEM"));
}

int DataGenerator::examId(const QString& name) const
{
    // The lookup ignores case because the map keys are lowercase. A result of 0 means the name is
    // not in the catalogue.
    return m_examIds.value(name.toLower(), 0);
}

QList<int> DataGenerator::examIds(const QStringList& names, bool admission) const
{
    // Names with a leading '*' belong to admission only. They are kept without the star for the
    // admission list and skipped for the others. Unknown names and repeated ids are dropped, and
    // first-seen order is kept. For example, {"*EAS", "Glicemia", "glicemia"} gives [EAS,
    // Glicemia] for admission and [Glicemia] otherwise.
    QList<int> ids;
    for (QString n : names) {
        if (n.startsWith(QLatin1Char('*'))) {
            if (!admission)
                continue;
            n.remove(0, 1);
        }
        const int id = examId(n);
        if (id != 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

// --- companies -----------------------------------------------------------------------

Status DataGenerator::generateCompanies()
{
    // Each company gets an activity, a unique name, registration and address rows, optional
    // coordinator, responsible and contact rows, and then its sectors, risks and functions. The
    // CompanyRef keeps the ids, risks and exam lists that generateWorker() reuses for every job at
    // that company.
    BatchWriter& w = *m_writer;
    const QStringList nameParts = PracticeCatalog::companyNames();
    QSet<QString> used;
    const QString habitual = QStringLiteral("Habitual \\ Permanente");
    const QString occasional = QStringLiteral("Ocasional \\ Intermitente");
    m_companyWeights.clear();
    double total = 0;
    for (int c = 0; c < m_options.companies; ++c) {
        const ActivityInfo& activity = m_random.pick(m_catalog.activities());
        QString name;
        // Makes up to 30 attempts to find a name that is unused and no longer than 35 characters.
        // The loop stops at the first name that qualifies.
        for (int attempt = 0; attempt < 30 && (name.isEmpty() || used.contains(name) || name.size() > 35); ++attempt) {
            const QString prefix = m_random.pick(activity.prefixes);
            const QString part = m_random.chance(0.5) ? m_random.pick(nameParts) : m_names.surname(m_random);
            name = prefix + QLatin1Char(' ') + part;
        }
        // Falls back to a prefix of at most 28 characters plus the company's 1-based number, such
        // as "Transportes 17". This fits in 35 characters and differs from company to company.
        if (used.contains(name) || name.size() > 35)
            name = QStringLiteral("%1 %2").arg(m_random.pick(activity.prefixes).left(28)).arg(c + 1);
        used.insert(name);

        CompanyRef company;
        company.firmaId = static_cast<int>(nextKey(QStringLiteral("FIRMA")));
        // 75% of companies are in the home state and the rest in a random state. The state is then
        // taken from the chosen town, so state and town always agree. 40% of home-state companies
        // are moved to the home town.
        company.uf = m_random.chance(0.75) ? m_homeState : m_random.pick(m_places.states()).sigla;
        const Municipality& town = m_places.municipalityIn(m_random, company.uf);
        company.uf = town.sigla;
        company.municipio = town.name;
        if (company.uf == m_homeState && m_random.chance(0.4))
            company.municipio = m_homeTown;

        const QString cnpj = Documents::cnpj(m_random);
        const QString suffix =
            m_random.pick(QStringList{QStringLiteral(" LTDA"), QStringLiteral(" LTDA"), QStringLiteral(" S.A."),
                                      QStringLiteral(" EIRELI"), QStringLiteral(" ME")});
        // The slug is the ASCII lowercase name cut to 24 characters. It serves as the domain of
        // the company's site, its HR address, its PCMSO address and each contact's e-mail.
        const QString slug = asciiLower(name).left(24);
        const bool person = m_random.chance(0.05);
        w[QStringLiteral("FIRMA")].add({company.firmaId, name});
        // The CNAE id is empty when loadCatalogue() did not find the code. 5% of companies get a
        // CPF, and COORDENACAO is always "N".
        w[QStringLiteral("EMPRESA_DOIS")].add(
            {company.firmaId, name + suffix, m_places.street(m_random).left(40), m_places.district(m_random).left(40),
             m_places.cepPlain(m_random, company.uf), company.municipio.left(30), company.uf,
             m_places.phone(m_random, company.uf, false), Documents::formatCnpj(cnpj), 1,
             m_cnaeIds.contains(activity.cnae) ? QVariant(m_cnaeIds.value(activity.cnae)) : null(), cnpj,
             QStringLiteral("www.%1.com.br").arg(slug).left(40), QStringLiteral("rh@%1.com.br").arg(slug).left(40),
             m_names.fullName(m_random, m_random.chance(0.6), 40), person ? QVariant(Documents::cpf(m_random)) : null(),
             kNo});
        // 30% of companies get an FCOORDENADOR row and 50% a RESPONSAVEL row. Each company gets
        // one or two e-mail contacts: the first is marked for human resources and the second for
        // work safety.
        if (m_random.chance(0.3)) {
            const bool female = m_random.chance(0.5);
            w[QStringLiteral("FCOORDENADOR")].add(
                {nextKey(QStringLiteral("FCOORDENADOR")), company.firmaId,
                 (female ? QStringLiteral("DRA. ") : QStringLiteral("DR. ")) + m_names.fullName(m_random, female, 44),
                 QStringLiteral("%1-%2").arg(m_random.between(10000, 199999)).arg(company.uf),
                 m_places.phone(m_random, company.uf, true), QStringLiteral("pcmso@%1.com.br").arg(slug).left(40),
                 m_random.chance(0.5) ? kSim : kNo, company.uf});
        }
        if (m_random.chance(0.5)) {
            const bool female = m_random.chance(0.3);
            w[QStringLiteral("RESPONSAVEL")].add(
                {nextKey(QStringLiteral("RESPONSAVEL")), company.firmaId,
                 m_options.today.addDays(-m_random.between(200, 3000)), Documents::nit(m_random),
                 QStringLiteral("%1D-%2").arg(m_random.between(100000, 999999)).arg(company.uf),
                 m_names.fullName(m_random, female, 40)});
        }
        const int contacts = m_random.between(1, 2);
        for (int i = 0; i < contacts; ++i) {
            const bool female = m_random.chance(0.6);
            const QString given = m_names.firstName(m_random, female);
            const QString contact = given + QLatin1Char(' ') + m_names.surname(m_random);
            w[QStringLiteral("EMAIL")].add(
                {nextKey(QStringLiteral("EMAIL")), company.firmaId, contact.left(35),
                 i == 0 ? QStringLiteral("Recursos Humanos") : QStringLiteral("Segurança do Trabalho"),
                 QStringLiteral("%1@%2.com.br").arg(asciiLower(contact.section(QLatin1Char(' '), 0, 0)), slug).left(50),
                 kSim});
        }

        // Sectors named by the activity but missing from the catalogue are skipped. Each sector
        // agent gives an MP_ESR row and a JobRisk with a randomly chosen exposure, and every
        // function of the sector starts from these risks.
        for (const QString& sectorName : activity.sectors) {
            const SectorInfo* sector = m_catalog.sector(sectorName);
            if (!sector)
                continue;
            const int setorId = static_cast<int>(nextKey(QStringLiteral("SETOR")));
            w[QStringLiteral("SETOR")].add({setorId, company.firmaId, sector->name});
            QList<JobRisk> sectorRisks;
            for (const QString& agentName : sector->agents) {
                const AgentInfo* agent = m_catalog.agent(agentName);
                if (!agent)
                    continue;
                JobRisk r = riskOf(*agent);
                r.exposure = m_random.chance(0.75) ? habitual : occasional;
                sectorRisks << r;
                w[QStringLiteral("MP_ESR")].add(
                    {nextKey(QStringLiteral("MP_ESR")), setorId, r.riscoId, r.agenteId, r.exposure});
            }
            for (const QString& functionName : sector->functions) {
                const FunctionInfo* info = m_catalog.function(functionName);
                if (!info)
                    continue;
                FunctionRef f;
                f.funcaoId = static_cast<int>(nextKey(QStringLiteral("FUNCAO")));
                f.setorId = setorId;
                // Computes the position of the function in the catalogue vector from pointer
                // arithmetic. This depends on function() returning a pointer into the storage
                // behind functions(), which pickFunction() and generateWorker() then index with
                // it.
                f.catalogIndex = static_cast<int>(info - &m_catalog.functions().first());
                f.risks = sectorRisks;
                w[QStringLiteral("FUNCAO")].add({f.funcaoId, setorId, info->name, 0});
                QStringList admission;
                QStringList periodic;
                QStringList dismissal;
                // Sector agents add their exams to every function of the sector. A function's own
                // agents add theirs as well, each gets an MP_FUNCAO row, and each joins f.risks
                // unless its agent id is already there.
                auto addAgentExams = [&](const AgentInfo* agent) {
                    admission += agent->exams;
                    periodic += agent->exams;
                    dismissal += agent->dismissalExams;
                };
                for (const QString& agentName : sector->agents)
                    if (const AgentInfo* agent = m_catalog.agent(agentName))
                        addAgentExams(agent);
                for (const QString& agentName : info->agents) {
                    const AgentInfo* agent = m_catalog.agent(agentName);
                    if (!agent)
                        continue;
                    addAgentExams(agent);
                    const JobRisk r = riskOf(*agent);
                    w[QStringLiteral("MP_FUNCAO")].add(
                        {nextKey(QStringLiteral("MP_FUNCAO")), f.funcaoId, r.riscoId, r.agenteId});
                    bool known = false;
                    for (const JobRisk& s : f.risks)
                        known = known || s.agenteId == r.agenteId;
                    if (!known)
                        f.risks << r;
                }
                // The function's own exams go into admission and periodic only. The dismissal list
                // comes solely from the agents' dismissal exams.
                admission += info->exams;
                periodic += info->exams;
                f.admission = examIds(admission, true);
                f.periodic = examIds(periodic, false);
                f.dismissal = examIds(dismissal, false);
                for (const JobRisk& r : f.risks)
                    f.noise = f.noise || r.noise;
                // Any function with a noisy risk gets audiometry in its dismissal program,
                // provided the catalogue has that exam and the list does not already include it.
                if (f.noise && !f.dismissal.contains(examId(QStringLiteral("AUDIOMETRIA"))) &&
                    examId(QStringLiteral("AUDIOMETRIA")) != 0)
                    f.dismissal << examId(QStringLiteral("AUDIOMETRIA"));
                // Writes one program row per exam id, each with the next key of that table and the
                // material for the exam's stored name.
                auto program = [&](const QString& table, const QList<int>& ids) {
                    for (int id : ids)
                        w[table].add({nextKey(table), f.funcaoId, material(m_examNames.value(id)), id});
                };
                program(QStringLiteral("MP_EXAMEFUNC"), f.admission);
                program(QStringLiteral("MP_EXAMEPER"), f.periodic);
                program(QStringLiteral("MP_EXAMEDEM"), f.dismissal);
                company.functions.push_back(f);
            }
        }
        m_companies.push_back(std::move(company));
        // Weights are cumulative, adding 1/(c+2)^0.8 per company. That is 0.574, 0.415 and 0.330
        // for the first three, giving totals 0.574, 0.989 and 1.319. Earlier companies are
        // therefore chosen more often by pickCompany().
        total += 1.0 / std::pow(double(c) + 2.0, 0.8);
        m_companyWeights.push_back(total);
        // A company with all its rows is one complete unit, so the writer may commit between
        // companies.
        if (Status st = w.checkpoint(); !st)
            return st;
    }
    report(QStringLiteral("Empresas: %1 (%2 s).")
               .arg(m_companies.size())
               .arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
    return {};
}

int DataGenerator::pickCompany()
{
    // Gives an index into m_companies, chosen by the cumulative weights from generateCompanies(),
    // which must therefore have run before.
    return m_random.weighted(m_companyWeights);
}

const DataGenerator::FunctionRef& DataGenerator::pickFunction(const CompanyRef& company, bool female, int avoid)
{
    // Makes up to six draws. A draw that hits the function to avoid is skipped, unless it is the
    // company's only function. Otherwise it is accepted with the probability of the worker's sex,
    // such as femaleShare 0.8 for a woman or 0.2 for a man. When every draw is refused, the last
    // one not avoided is kept.
    const FunctionRef* chosen = nullptr;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int i = m_random.below(static_cast<int>(company.functions.size()));
        const FunctionRef& f = company.functions[static_cast<std::size_t>(i)];
        if (f.funcaoId == avoid && company.functions.size() > 1)
            continue;
        chosen = &f;
        const double share = m_catalog.functions().at(f.catalogIndex).femaleShare;
        if (m_random.chance(female ? share : 1.0 - share))
            break;
    }
    // This is reached only when every draw hit the avoided function; the first function is then
    // used.
    if (!chosen)
        chosen = &company.functions.front();
    return *chosen;
}

// --- workers -------------------------------------------------------------------------

DataGenerator::Person DataGenerator::makePerson(int index)
{
    Person p;
    // The first workers carry the sound-alike spellings the phonetic search must bring together.
    static const char* const forced[][3] = {{"LUIZ", "SOUZA", "M"},  {"LUIS", "SOUSA", "M"},  {"THIAGO", "SOUZA", "M"},
                                            {"TIAGO", "SOUSA", "M"}, {"ELLEN", "SOUZA", "F"}, {"HELEN", "SOUSA", "F"}};
    // Ages 18 to 65, most between 30 and 50.
    const int a1 = m_random.below(48);
    // Sums two draws of 0..47 and one of 0..29, giving a total of 0..123 that is scaled into
    // 18..65. The sum makes middle ages more common. For example, 20 + 30 + 10 = 60, and 60 × 47 /
    // 123 = 22, so the age is 40. The birth date then falls 5 to 360 days beyond whole years of
    // age.
    const int a2 = m_random.below(48);
    const int a3 = m_random.below(30);
    const int age = 18 + (a1 + a2 + a3) * 47 / (47 + 47 + 29);
    p.birth = m_options.today.addDays(-(static_cast<qint64>(age) * 365 + m_random.between(5, 360)));
    // The first six workers always get these names and sexes, in this order.
    if (index < static_cast<int>(std::size(forced))) {
        p.female = forced[index][2][0] == 'F';
        p.name = m_names.fullNameWith(m_random, QString::fromUtf8(forced[index][0]),
                                      QString::fromUtf8(forced[index][1]), p.female);
        return p;
    }
    p.female = m_random.chance(0.45);
    // After the first 21 workers, 1% copy the name and sex of an earlier person. Half of those
    // also copy the birth date, which makes them look like the same person registered twice.
    if (index > 20 && !m_people.empty() && m_random.chance(0.01)) {
        // Homonyms and, for half of them, the same person registered twice (same birth date).
        const Person& earlier = m_random.pick(m_people);
        p.name = earlier.name;
        p.female = earlier.female;
        if (m_random.chance(0.5))
            p.birth = earlier.birth;
        return p;
    }
    p.name = m_names.fullName(m_random, p.female);
    return p;
}

std::vector<DataGenerator::PlannedExam> DataGenerator::planJob(int examCount, const QDate& lastDate, bool ended,
                                                               const QDate& earliest)
{
    // Plans one job's exams. It picks each exam's type and return period, draws the gap before the
    // next exam from that exam's period or the next type, and shrinks the gaps when they don't fit
    // since the worker turned 18. Dates are then laid out backwards from lastDate. Zero exams
    // returns an empty plan.
    std::vector<PlannedExam> plan(static_cast<std::size_t>(examCount));
    if (examCount == 0)
        return plan;
    static const QStringList middleTypes = {QStringLiteral("Per"), QStringLiteral("Con"), QStringLiteral("Ret"),
                                            QStringLiteral("Mud"), QStringLiteral("Aci"), QStringLiteral("RCo"),
                                            QStringLiteral("Prc"), QStringLiteral("Aud")};
    // These weights are cumulative and rise to 100, so "Per" has 76%, "Con" 6%, "Ret" 4%, "Mud",
    // "Aci" and "RCo" 3% each, "Prc" 1% and "Aud" 4%.
    static const std::vector<double> middleWeights = {76, 82, 86, 89, 92, 95, 96, 100};
    static const QStringList periods = {QStringLiteral("Anual"), QStringLiteral("Bienal"), QStringLiteral("Semestral"),
                                        QStringLiteral("Outro")};
    static const std::vector<double> periodWeights = {80, 88, 97, 100};
    for (int i = 0; i < examCount; ++i) {
        PlannedExam& e = plan[static_cast<std::size_t>(i)];
        // The first exam is always "Adm", and the last is "Dem" when the job has ended. A
        // single-exam ended job therefore gets only "Adm". After "Aci", the next exam is "Ret" 70%
        // of the time, and after "Con" it is "RCo" 40% of the time.
        if (i == 0)
            e.tipo = QStringLiteral("Adm");
        else if (i == examCount - 1 && ended)
            e.tipo = QStringLiteral("Dem");
        else if (plan[static_cast<std::size_t>(i - 1)].tipo == QLatin1String("Aci") && m_random.chance(0.7))
            e.tipo = QStringLiteral("Ret");
        else if (plan[static_cast<std::size_t>(i - 1)].tipo == QLatin1String("Con") && m_random.chance(0.4))
            e.tipo = QStringLiteral("RCo");
        else
            e.tipo = middleTypes[m_random.weighted(middleWeights)];
        e.retorno = periods[m_random.weighted(periodWeights)];
    }
    // The gap before each exam is set by that exam's type when the type has its own range.
    // Otherwise it is set by the previous exam's return period, for example about 364 days after
    // an "Anual" exam.
    std::vector<int> gaps(static_cast<std::size_t>(std::max(0, examCount - 1)));
    qint64 span = 0;
    for (int i = 0; i + 1 < examCount; ++i) {
        const PlannedExam& e = plan[static_cast<std::size_t>(i)];
        const QString& next = plan[static_cast<std::size_t>(i + 1)].tipo;
        int gap = 0;
        if (next == QLatin1String("RCo"))
            gap = m_random.between(7, 30);
        else if (next == QLatin1String("Con") || next == QLatin1String("Aci") || next == QLatin1String("Prc") ||
                 next == QLatin1String("Aud"))
            gap = m_random.between(5, 150);
        else if (next == QLatin1String("Ret"))
            gap = m_random.between(15, 90);
        else if (next == QLatin1String("Dem"))
            gap = m_random.between(30, 500);
        else if (e.retorno == QLatin1String("Bienal"))
            gap = 729 + m_random.between(-30, 30);
        else if (e.retorno == QLatin1String("Semestral"))
            gap = 183 + m_random.between(-15, 15);
        else if (e.retorno == QLatin1String("Outro"))
            gap = m_random.between(60, 150);
        else
            gap = 364 + m_random.between(-20, 20);
        gaps[static_cast<std::size_t>(i)] = gap;
        span += gap;
    }
    // A young worker's history must fit between his eighteenth birthday and the last exam.
    const qint64 room = std::max<qint64>(0, earliest.daysTo(lastDate));
    // When the gaps add up to more than the days available, each gap is scaled by room/span and
    // truncated. For example, 800 days of gaps with 400 days of room halves every gap. If lastDate
    // is before earliest, room is 0 and every gap becomes 0.
    if (span > room && span > 0) {
        const double factor = double(room) / double(span);
        span = 0;
        for (int& g : gaps) {
            g = static_cast<int>(double(g) * factor);
            span += g;
        }
    }
    // Starts at lastDate minus the total gap, so the last exam lands on lastDate. Each date is
    // capped at today.
    QDate d = lastDate.addDays(-span);
    for (int i = 0; i < examCount; ++i) {
        plan[static_cast<std::size_t>(i)].date = std::min(d, m_options.today);
        if (i + 1 < examCount)
            d = d.addDays(gaps[static_cast<std::size_t>(i)]);
    }
    return plan;
}

QString DataGenerator::chooseConclusion(const QString& tipo)
{
    // A dismissal exam is fit in 98% of cases. Other types use cumulative weights: "Apto para a
    // função" 93%, then 3.5%, 2.2%, 0.9% and 0.4% for the rest.
    if (tipo == QLatin1String("Dem"))
        return m_random.chance(0.98) ? QStringLiteral("Apto para o desligamento")
                                     : QStringLiteral("Inapto para o desligamento");
    static const QStringList conclusions = {
        QStringLiteral("Apto para a função"), QStringLiteral("Apto com restrinções"),
        QStringLiteral("Inapto temporariamente"), QStringLiteral("Inapto para a função"),
        QStringLiteral("Inapto para o trabalho")};
    static const std::vector<double> weights = {93.0, 96.5, 98.7, 99.6, 100.0};
    return conclusions[m_random.weighted(weights)];
}

DataGenerator::Audiogram DataGenerator::audiogram(const Hearing& hearing, int age, double noiseYears)
{
    static const double presbycusis[8] = {0, 0, 0.1, 0.25, 0.45, 0.7, 0.9, 1.1};
    static const double notchShape[8] = {0, 0, 0, 0.2, 0.6, 1.0, 0.8, 0.3};
    Audiogram a;
    // Noise damage grows with notchRate times years of exposure, up to 55 dB. It is spread by
    // notchShape, which peaks at the fifth frequency. For example, a rate of 2 over 10 years adds
    // 20 dB there.
    const double notch = std::min(55.0, hearing.notchRate * noiseYears);
    auto level = [&](int base, int f) {
        // Each level is the base plus age loss beyond 35 plus notch, plus -5, 0 or +5, rounded to
        // a multiple of 5 and clamped to -10..120. For example, a base of 5 at the fifth frequency
        // at age 55 with a 20 dB notch gives 5 + 14 + 20 = 39, which rounds to 40.
        double db = base + presbycusis[f] * std::max(0, age - 35) + notchShape[f] * notch + 5 * m_random.between(-1, 1);
        int v = static_cast<int>(std::lround(db / 5.0)) * 5;
        return std::clamp(v, -10, 120);
    };
    for (int f = 0; f < 8; ++f) {
        a.airRight[static_cast<std::size_t>(f)] = level(hearing.right[static_cast<std::size_t>(f)], f);
        a.airLeft[static_cast<std::size_t>(f)] = level(hearing.left[static_cast<std::size_t>(f)], f);
    }
    // Bone thresholds copy the air thresholds of the second through sixth frequencies, lowered by
    // 0 or 5 dB and never below -10.
    for (int b = 0; b < 5; ++b) {
        a.boneRight[static_cast<std::size_t>(b)] =
            std::max(-10, a.airRight[static_cast<std::size_t>(b + 1)] - 5 * m_random.below(2));
        a.boneLeft[static_cast<std::size_t>(b)] =
            std::max(-10, a.airLeft[static_cast<std::size_t>(b + 1)] - 5 * m_random.below(2));
    }
    int worst = -10;
    int worstHigh = -10;
    // worst is the highest threshold of either ear at any frequency. worstHigh covers the fifth
    // through seventh frequencies only, which is where the notch is deepest.
    for (int f = 0; f < 8; ++f) {
        worst = std::max({worst, a.airRight[static_cast<std::size_t>(f)], a.airLeft[static_cast<std::size_t>(f)]});
        if (f >= 4 && f <= 6)
            worstHigh =
                std::max({worstHigh, a.airRight[static_cast<std::size_t>(f)], a.airLeft[static_cast<std::size_t>(f)]});
    }
    // Uses laudo 'A' with origin 'M' when every threshold is 25 dB or less. With a notch of at
    // least 15 dB and a high-frequency loss of 30 dB or more, laudo runs from E to H by the loss;
    // for example, worstHigh 50 gives 'F', with origin 'O'. Any other loss gives 'B' with origin
    // 'N'. agravo starts at 'E', and the caller may replace it.
    if (worst <= 25) {
        a.laudo = QLatin1Char('A');
        a.origem = QLatin1Char('M');
    } else if (notch >= 15 && worstHigh >= 30) {
        a.laudo = worstHigh <= 40   ? QLatin1Char('E')
                  : worstHigh <= 55 ? QLatin1Char('F')
                  : worstHigh <= 70 ? QLatin1Char('G')
                                    : QLatin1Char('H');
        a.origem = QLatin1Char('O');
    } else {
        a.laudo = QLatin1Char('B');
        a.origem = QLatin1Char('N');
    }
    a.agravo = QLatin1Char('E');
    return a;
}

void DataGenerator::writeAudiometry(qint64 emoId, const QDate& date, const Audiogram& a)
{
    BatchWriter& w = *m_writer;
    // emoId fills both AUDIOID and EMOID. Every audiometry table below is therefore keyed by the
    // exam, and examIds() keeps each exam to at most one audiometry. The fourth value fills
    // OSSEA025D with P, M or G, where M comes half the time.
    QVariantList row{
        emoId, emoId, date,
        m_random.pick(QStringList{QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("M"), QStringLiteral("G")})};
    for (int v : a.airRight)
        row << threshold(v);
    for (int v : a.airLeft)
        row << threshold(v);
    for (int v : a.boneRight)
        row << threshold(v);
    for (int v : a.boneLeft)
        row << threshold(v);
    // Then come the audiometer key as text, a random examiner, and a rest time that is 15 in 85%
    // of cases and 12 to 14 otherwise. Both empty lists give empty values.
    row << (m_audiometers.isEmpty() ? null() : QVariant(QString::number(m_random.pick(m_audiometers))))
        << (m_examiners.isEmpty() ? null() : QVariant(m_random.pick(m_examiners)))
        << (m_random.chance(0.85) ? 15 : m_random.between(12, 14));
    w[QStringLiteral("AUDIO")].add(row);
    w[QStringLiteral("AUDIOLAUDO")].add(
        {emoId, null(), null(), QString(a.origem), QString(a.agravo), QString(a.laudo), kNo});
    // Only abnormal audiograms get a written report, with text chosen by whether the origin is
    // occupational. Half of those also get masking values.
    if (a.laudo != QLatin1Char('A'))
        w[QStringLiteral("AUDIOLAUDO2")].add(
            {emoId, a.origem == QLatin1Char('O')
                        ? QStringLiteral("Perda auditiva neurossensorial em frequências altas, com entalhe em 4 kHz, "
                                         "compatível com exposição a ruído ocupacional.")
                        : QStringLiteral("Perda auditiva sem características de origem ocupacional. "
                                         "Encaminhado ao otorrinolaringologista.")});
    if (a.laudo != QLatin1Char('A') && m_random.chance(0.5))
        w[QStringLiteral("MASCARA")].add({emoId, QStringLiteral("40"), QStringLiteral("45"), QStringLiteral("45"),
                                          QStringLiteral("40"), QStringLiteral("45"), QStringLiteral("45")});
    if (m_random.chance(0.3)) {
        // SRT per ear is the mean of the second through fourth air thresholds plus 5, rounded up
        // to a multiple of 5. For example, 10, 15 and 20 give 15 + 5 = 20. Speech-recognition
        // levels are 40 dB above that.
        const int srtR = (a.airRight[1] + a.airRight[2] + a.airRight[3]) / 3 + 5;
        const int srtL = (a.airLeft[1] + a.airLeft[2] + a.airLeft[3]) / 3 + 5;
        w[QStringLiteral("AUDIOSRT")].add(
            {emoId, QString::number((srtR + 4) / 5 * 5), null(), QString::number((srtL + 4) / 5 * 5), null()});
        w[QStringLiteral("AUDIOLOGO")].add(
            {emoId, QString::number(m_random.chance(0.8) ? 100 : 96), QString::number((srtR + 4) / 5 * 5 + 40),
             QString::number(m_random.chance(0.8) ? 100 : 92), QString::number((srtL + 4) / 5 * 5 + 40),
             QStringLiteral("100"), QString::number((srtR + 4) / 5 * 5 + 40), QStringLiteral("100"),
             QString::number((srtL + 4) / 5 * 5 + 40)});
    }
    if (m_random.chance(0.2))
        w[QStringLiteral("AUDIO24")].add({emoId, kNo});
}

void DataGenerator::book(const QDate& day, qint64 nomeId, const QString& name, bool female, int firmaId,
                         const QString& contato)
{
    // The map entry starts at 0 for a new day. Each day takes at most 60 bookings, numbered 1 to
    // 60 in HORAID, and any beyond that are dropped without a key being used.
    int& position = m_bookedPerDay[day];
    if (position >= 60)
        return;
    ++position;
    const qint64 agendaId = nextKey(QStringLiteral("AGENDA"));
    // Six of the eleven remarks are empty, so about 55% of bookings have no remark.
    static const QStringList remarks = {QString(),           QString(),           QString(),
                                        QString(),           QString(),           QString(),
                                        QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("M"),
                                        QStringLiteral("T"), QStringLiteral("N")};
    m_writer->operator[](QStringLiteral("AGENDA"))
        .add({agendaId, day, position, orNull(m_random.pick(remarks)), name.left(50), QString::number(nomeId), firmaId,
              orNull(contato), female ? QStringLiteral("F") : QStringLiteral("M")});
    if (m_random.chance(0.15))
        m_writer->operator[](QStringLiteral("MENSAGEM"))
            .add({agendaId, m_random.pick(PracticeCatalog::bookingMessages())});
}

Status DataGenerator::generateWorkers()
{
    // The reserve matches the 50000-person cap that generateWorker() puts on the homonym pool.
    m_people.reserve(static_cast<std::size_t>(std::min(m_options.workers, 50000)));
    for (int i = 0; i < m_options.workers; ++i) {
        if (Status st = generateWorker(i); !st)
            return st;
        // Each worker, with all his jobs and exams, is one unit, so the writer commits only
        // between workers.
        if (Status st = m_writer->checkpoint(); !st)
            return st;
        reportWorkers(i + 1);
    }
    return {};
}

void DataGenerator::reportWorkers(int done)
{
    // Reports at each new multiple of 5% and at the last worker. For example, with 1000 workers,
    // done = 50 reports 5%, done = 51 also gives 5% and is skipped, and done = 60 gives 6% and is
    // skipped.
    const int percent = static_cast<int>(qint64(done) * 100 / std::max(1, m_options.workers));
    if (percent == m_reportedPercent || (percent % 5 != 0 && done != m_options.workers))
        return;
    m_reportedPercent = percent;
    report(QStringLiteral("Funcionários: %1 de %2 (%3%), %4 linhas, %5 s.")
               .arg(done)
               .arg(m_options.workers)
               .arg(percent)
               .arg(m_writer->rowsWritten() + m_writer->rowsPending())
               .arg(seconds()));
}

QString DataGenerator::seconds() const
{
    return QString::number(double(m_clock.elapsed()) / 1000.0, 'f', 1);
}

Status DataGenerator::generateWorker(int index)
{
    BatchWriter& w = *m_writer;
    const QDate today = m_options.today;
    const Person person = makePerson(index);
    // Only the first 50000 people join the pool that makePerson() draws homonyms from.
    if (m_people.size() < 50000)
        m_people.push_back(person);
    const qint64 nomeId = nextKey(QStringLiteral("CADASTRO"));
    const bool female = person.female;
    const int workers = m_options.workers;
    // With four or more workers, the worker in the middle is always deleted. About 0.3% of the
    // others are deleted as well. A deleted worker's jobs and exams are marked deleted too, and he
    // is never booked for today.
    const bool deletedWorker = (workers >= 4 && index == workers / 2) || m_random.chance(0.003);
    const QString workerFlag = deletedWorker ? kSim : kNo;

    // How many exams and jobs
    int examCount = 0;
    // With at least one exam per worker on average, the count is 1 plus a rounded draw scaled to
    // 0..2×(average−1). For example, 2.5 gives 1 plus up to 3. Below one exam per worker, each
    // worker gets a single exam with that probability.
    if (m_examsPerWorker >= 1)
        examCount = 1 + m_random.roundRandomly(m_random.unit() * 2.0 * (m_examsPerWorker - 1.0));
    else
        examCount = m_random.chance(m_examsPerWorker) ? 1 : 0;
    // Half of the workers without exams have no job at all. The rest get one job, or more with 20%
    // and 5% chances. The job count never exceeds the exam count, except that a worker with zero
    // exams still gets one job.
    const bool noJob = examCount == 0 && m_random.chance(0.5);
    int jobCount = 0;
    if (!noJob) {
        jobCount = 1;
        if (m_random.chance(0.2))
            ++jobCount;
        if (m_random.chance(0.05))
            ++jobCount;
        jobCount = std::min(jobCount, std::max(1, examCount));
    }
    std::vector<int> examsPerJob(static_cast<std::size_t>(jobCount), 0);
    // Each job receives one exam first. Extra exams go to the latest job 60% of the time and to a
    // random job otherwise. For example, 5 exams over 2 jobs start as [1, 1] and add three more.
    if (jobCount > 0) {
        int left = examCount;
        for (int j = 0; j < jobCount && left > 0; ++j, --left)
            examsPerJob[static_cast<std::size_t>(j)] = 1;
        while (left-- > 0)
            ++examsPerJob[static_cast<std::size_t>(m_random.chance(0.6) ? jobCount - 1 : m_random.below(jobCount))];
    }
    std::vector<int> jobCompany(static_cast<std::size_t>(jobCount));
    // A company equal to the previous job's is redrawn once, so consecutive jobs usually, though
    // not always, differ.
    for (int j = 0; j < jobCount; ++j) {
        int c = pickCompany();
        if (j > 0 && c == jobCompany[static_cast<std::size_t>(j - 1)])
            c = pickCompany();
        jobCompany[static_cast<std::size_t>(j)] = c;
    }

    // Address near the current company
    QString uf = m_homeState;
    QString town = m_homeTown;
    if (jobCount > 0) {
        const CompanyRef& c = m_companies[static_cast<std::size_t>(jobCompany.back())];
        uf = c.uf;
        town = c.municipio;
    }
    // 60% of workers live in the current company's town, 30% in another town of that state, and
    // 10% anywhere. Workers without a job are based on the home town.
    const double where = m_random.unit();
    if (where >= 0.6) {
        const Municipality& m =
            where < 0.9 ? m_places.municipalityIn(m_random, uf) : m_places.anyMunicipality(m_random);
        uf = m.sigla;
        town = m.name;
    }
    // The birth state is the home state in 65% of cases. It decides the identity-card issuer,
    // while the work-card issuer follows the state of residence.
    const QString birthState = m_random.chance(0.65) ? uf : m_random.pick(m_places.states()).sigla;
    const int age = static_cast<int>(person.birth.daysTo(today) / 365);
    static const QStringList civil = {QStringLiteral("Solteiro"),   QStringLiteral("Casado"),
                                      QStringLiteral("Un.Estável"), QStringLiteral("Divorciado"),
                                      QStringLiteral("Desquitado"), QStringLiteral("Viúvo"),
                                      QStringLiteral("Outros")};
    // Weights are cumulative, and workers under 25 are mostly single.
    const std::vector<double> civilWeights = age < 25 ? std::vector<double>{80, 90, 98, 99, 99.3, 99.5, 100}
                                                      : std::vector<double>{30, 75, 88, 96, 97, 99, 100};
    static const QStringList races = {QStringLiteral("Parda"), QStringLiteral("Branca"), QStringLiteral("Negra"),
                                      QStringLiteral("Amarela"), QStringLiteral("Indígena")};
    static const std::vector<double> raceWeights = {45, 88, 98, 99, 100};
    static const QStringList smoke = {QStringLiteral("Não"), QStringLiteral("Sim"), QStringLiteral("Ex.")};
    static const std::vector<double> smokeWeights = {80, 92, 100};
    static const QStringList drink = {QStringLiteral("Não"), QStringLiteral("Social"), QStringLiteral("Moderado"),
                                      QStringLiteral("Dependente"), QStringLiteral("Alcoolismo")};
    static const std::vector<double> drinkWeights = {50, 90, 98, 99, 100};
    static const QStringList blood = {QStringLiteral("0+"),  QStringLiteral("A+"), QStringLiteral("B+"),
                                      QStringLiteral("AB+"), QStringLiteral("0-"), QStringLiteral("A-"),
                                      QStringLiteral("B-"),  QStringLiteral("AB-")};
    static const std::vector<double> bloodWeights = {36, 70, 78, 80.5, 89.5, 97.5, 99.5, 100};
    const QString fuma = smoke[m_random.weighted(smokeWeights)];
    const QString first = person.name.section(QLatin1Char(' '), 0, 0);
    const QString last = person.name.section(QLatin1Char(' '), -1);
    // 40% of workers get an e-mail made of first and last name, optionally followed by a number,
    // on a common public mail domain, at most 60 characters.
    QVariant email;
    if (m_random.chance(0.4))
        email = QStringLiteral("%1.%2%3@%4")
                    .arg(asciiLower(first), asciiLower(last))
                    .arg(m_random.chance(0.5) ? QString::number(m_random.between(1, 99)) : QString())
                    .arg(m_random.pick(QStringList{QStringLiteral("gmail.com"), QStringLiteral("hotmail.com"),
                                                   QStringLiteral("yahoo.com.br"), QStringLiteral("uol.com.br"),
                                                   QStringLiteral("outlook.com")}))
                    .left(60);
    QVariant contact;
    if (m_random.chance(0.3))
        contact = (m_names.firstName(m_random, !female) + QStringLiteral(" (") +
                   (female ? QStringLiteral("MARIDO") : QStringLiteral("ESPOSA")) + QLatin1Char(')'))
                      .left(20);
    const bool hasCp = m_random.chance(0.85);
    const bool hasCi = m_random.chance(0.95);
    // The values follow the CADASTRO column order. PRONTUARIO repeats the key as text, and issuers
    // are empty when the state has no issuer of that kind.
    w[QStringLiteral("CADASTRO")].add(
        {nomeId,
         person.name,
         QString::number(nomeId),
         hasCp ? QVariant(Documents::workCard(m_random)) : null(),
         hasCp && m_cpIssuers.contains(uf) ? QVariant(m_cpIssuers.value(uf)) : null(),
         hasCi ? QVariant(Documents::identity(m_random)) : null(),
         hasCi && m_ciIssuers.contains(birthState) ? QVariant(m_ciIssuers.value(birthState)) : null(),
         civil[m_random.weighted(civilWeights)],
         races[m_random.weighted(raceWeights)],
         female ? QStringLiteral("Feminino") : QStringLiteral("Masculino"),
         person.birth,
         birthState,
         m_places.street(m_random),
         m_places.district(m_random),
         town.left(35),
         uf,
         QStringLiteral("Brasil"),
         m_places.cepWithPoint(m_random, uf),
         m_places.phone(m_random, uf, true),
         m_random.chance(0.3) ? QVariant(m_places.phone(m_random, uf, false)) : null(),
         contact,
         email,
         fuma,
         fuma == QLatin1String("Sim")
             ? QVariant(m_random.pick(QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20")}))
             : null(),
         drink[m_random.weighted(drinkWeights)],
         blood[m_random.weighted(bloodWeights)],
         workerFlag});
    // One drawn value is used for all three protection columns of CADASTRO2.
    const QString protect = m_random.chance(0.9) ? kYes : kNo;
    w[QStringLiteral("CADASTRO2")].add(
        {nomeId, m_random.chance(0.9) ? QVariant(Documents::nit(m_random)) : null(),
         m_random.chance(0.05) ? QVariant(QStringLiteral("Crachá %1").arg(m_random.digits(5))) : null(), protect,
         protect, protect});
    // Portraits are limited to 2000 per run. IMG rows exist only for workers with a photo, notes
    // or both.
    const bool photo = m_random.chance(0.05) && m_photos < 2000;
    if (photo)
        ++m_photos;
    const bool notes = m_random.chance(0.05);
    if (photo || notes) {
        const QStringList pn = PracticeCatalog::photoNotes();
        w[QStringLiteral("IMG")].add({nomeId, notes ? QVariant(m_random.pick(pn)) : null(),
                                      notes && m_random.chance(0.3) ? QVariant(m_random.pick(pn)) : null(), null(),
                                      null(), photo ? QVariant(PhotoMaker::portrait(m_random)) : null()});
    }
    if (m_random.chance(0.35))
        w[QStringLiteral("HPP")].add(
            {nomeId, m_random.pick(PracticeCatalog::pastHistory()), m_random.pick(PracticeCatalog::familyHistory()),
             m_random.pick(PracticeCatalog::allergies()), m_random.pick(PracticeCatalog::currentDiseases()),
             m_random.pick(PracticeCatalog::medications()),
             m_random.chance(0.2) ? QVariant(QStringLiteral("Acompanhar pressão arterial.")) : null()});
    if (m_random.chance(0.2)) {
        const int n = m_random.between(1, 3);
        // takeAt() removes each vaccine once it is used, so one worker's vaccines are all
        // different. Ten percent are scheduled in the future and marked not applied.
        QStringList vaccines = PracticeCatalog::vaccines();
        for (int v = 0; v < n; ++v) {
            const bool scheduled = m_random.chance(0.1);
            const QDate date =
                scheduled ? today.addDays(m_random.between(1, 60)) : today.addDays(-m_random.between(10, 3000));
            w[QStringLiteral("VACINAS")].add(
                {nextKey(QStringLiteral("VACINAS")), nomeId,
                 vaccines.takeAt(m_random.below(static_cast<int>(vaccines.size()))), date,
                 m_random.pick(QStringList{QStringLiteral("1ª dose"), QStringLiteral("2ª dose"),
                                           QStringLiteral("Reforço"), QStringLiteral("Dose única")}),
                 null(), scheduled ? kNo : kYes});
        }
    }

    // Worker-level check lists, kept from the first exam on
    QList<int> existing;
    // Pre-existing conditions are drawn once per worker. They fill EXISTENTE2 and every exam's
    // AVALIACAO flags, so all the worker's records agree.
    if (m_random.chance(0.12))
        existing << m_random.below(19);
    if (m_random.chance(0.03))
        existing << m_random.below(19);
    // The worker-level check lists are written only for workers with at least one exam and one
    // job.
    if (examCount > 0 && jobCount > 0) {
        QVariantList e{nomeId};
        e += flags(19, kNo, kYes, existing);
        e << kNo;
        w[QStringLiteral("EXISTENTE2")].add(e);
        QVariantList c{nomeId};
        c += flags(8, kNo, kSim, m_random.chance(0.1) ? QList<int>{m_random.below(8)} : QList<int>{});
        c << kNo;
        w[QStringLiteral("CONDUTAS25")].add(c);
        QVariantList q{nomeId};
        QList<int> answers;
        for (int k = 0; k < 24; ++k)
            if (m_random.chance(0.06))
                answers << k;
        q += flags(24, kNo, kSim, answers);
        q << kNo;
        w[QStringLiteral("QUESTPRE")].add(q);
    }

    // Hearing: what age and noise will do to this worker's ears
    Hearing hearing;
    // Base hearing is -5 to 15 dB per frequency and ear. notchRate is 0 for 65% of workers, 2 dB
    // per year of noise for 25% and 4 for 10%.
    for (int f = 0; f < 8; ++f) {
        hearing.right[static_cast<std::size_t>(f)] = 5 * m_random.between(-1, 3);
        hearing.left[static_cast<std::size_t>(f)] = 5 * m_random.between(-1, 3);
    }
    const double susceptibility = m_random.unit();
    hearing.notchRate = susceptibility < 0.65 ? 0.0 : susceptibility < 0.9 ? 2.0 : 4.0;
    // Body measures of the worker; the weight moves a little from exam to exam.
    const double height = female ? 1.50 + 0.01 * m_random.between(0, 28) : 1.60 + 0.01 * m_random.between(0, 30);
    // bodyMass acts as a body-mass index of 19 to 34. Each exam's weight is height² × index ± 3
    // kg; for example, 1.70 m and 25 give about 72 kg.
    const double bodyMass = 19 + m_random.between(0, 15);
    bool spirometryDone = false;
    // About 25 current workers per run are booked for today, however many workers there are.
    const bool bookToday =
        m_random.chance(std::min(1.0, 25.0 / std::max(1, workers))) && jobCount > 0 && !deletedWorker;

    // Jobs, from the current one backwards in time
    const QDate earliest = person.birth.addYears(18);
    // In 10% of cases the latest job has ended 30 to 900 days ago. Otherwise its last exam is up
    // to 400 days old. A cursor before the 18th birthday is moved to within 30 days after it and
    // capped at today.
    const bool lastEnded = m_random.chance(0.1);
    QDate cursor = lastEnded ? today.addDays(-m_random.between(30, 900)) : today.addDays(-m_random.between(0, 400));
    if (cursor < earliest)
        cursor = std::min(today, earliest.addDays(m_random.between(0, 30)));
    struct JobPlan
    {
        std::vector<PlannedExam> exams;
        QDate admission;
        QDate end;
        bool ended = false;
    };
    std::vector<JobPlan> jobs(static_cast<std::size_t>(jobCount));
    // Jobs are planned from the latest back in time. Each job ends on its last exam, and the next
    // earlier job ends 20 to 700 days before this one's admission, never before age 18.
    for (int j = jobCount - 1; j >= 0; --j) {
        JobPlan& job = jobs[static_cast<std::size_t>(j)];
        job.ended = j < jobCount - 1 || lastEnded;
        job.exams = planJob(examsPerJob[static_cast<std::size_t>(j)], cursor, job.ended, earliest);
        // A job without exams gets an admission up to 300 days before its cursor. Every admission
        // is kept between the 18th birthday and today.
        job.admission = job.exams.empty() ? cursor.addDays(-m_random.between(0, 300)) : job.exams.front().date;
        if (job.admission < earliest)
            job.admission = earliest;
        if (job.admission > today)
            job.admission = today;
        if (job.ended)
            job.end = job.exams.empty() ? cursor : job.exams.back().date;
        cursor = job.admission.addDays(-m_random.between(20, 700));
        if (cursor < earliest)
            cursor = earliest;
    }

    // With enough workers, fixed positions always produce one deleted first job (at a third of the
    // workers) and one deleted latest exam (at a quarter). The later stages therefore always meet
    // deleted rows.
    const int deletedJobIndex = (workers >= 3 && index == workers / 3) ? 0 : -1;
    const bool deleteLastExam = workers >= 5 && index == workers / 4;
    for (int j = 0; j < jobCount; ++j) {
        const JobPlan& job = jobs[static_cast<std::size_t>(j)];
        CompanyRef& company = m_companies[static_cast<std::size_t>(jobCompany[static_cast<std::size_t>(j)])];
        const qint64 trabalhoId = nextKey(QStringLiteral("TRABALHO"));
        const bool deletedJob = deletedWorker || j == deletedJobIndex || m_random.chance(0.003);
        const bool current = j == jobCount - 1 && !job.ended;
        static const QStringList shifts = {
            QStringLiteral("Diurno"),  QStringLiteral("Diurno"),    QStringLiteral("Diurno"), QStringLiteral("Diurno"),
            QStringLiteral("Diurno"),  QStringLiteral("Diurno"),    QStringLiteral("Diurno"), QStringLiteral("Diurno"),
            QStringLiteral("Noturno"), QStringLiteral("Alternados")};
        w[QStringLiteral("TRABALHO")].add(
            {trabalhoId, nomeId, company.firmaId,
             m_random.chance(0.7) ? QVariant(m_random.digits(m_random.between(4, 6))) : null(), m_random.pick(shifts),
             job.admission, deletedJob ? kSim : kNo});

        // Function history: a new function at every change-of-function exam
        struct Stint
        {
            int function;
            QDate start;
        };
        std::vector<Stint> stints;
        // Stints hold indexes into company.functions. A "Mud" exam starts a new stint with a
        // different function whenever the company has one, beginning on that exam's date.
        const FunctionRef* firstFunction = &pickFunction(company, female);
        stints.push_back({static_cast<int>(firstFunction - company.functions.data()), job.admission});
        for (const PlannedExam& e : job.exams) {
            if (e.tipo == QLatin1String("Mud")) {
                const FunctionRef& previous = company.functions[static_cast<std::size_t>(stints.back().function)];
                const FunctionRef* next = &pickFunction(company, female, previous.funcaoId);
                stints.push_back({static_cast<int>(next - company.functions.data()), e.date});
            }
        }
        for (std::size_t s = 0; s < stints.size(); ++s) {
            const FunctionRef& f = company.functions[static_cast<std::size_t>(stints[s].function)];
            const FunctionInfo& info = m_catalog.functions().at(f.catalogIndex);
            // Each stint ends where the next one starts. The last stint ends with the job, and its
            // end stays empty while the job goes on.
            const QDate end = s + 1 < stints.size() ? stints[s + 1].start : job.end;
            const qint64 funcaoAntId = nextKey(QStringLiteral("FUNCAOANT"));
            const QVariant cbo = m_cboIds.contains(info.cbo) ? QVariant(m_cboIds.value(info.cbo)) : null();
            w[QStringLiteral("FUNCAOANT")].add(
                {funcaoAntId, trabalhoId, f.setorId, f.funcaoId, stints[s].start, orNull(end), cbo,
                 f.noise && m_random.chance(0.3) ? QVariant(QStringLiteral("01")) : null()});
            if (m_random.chance(0.3))
                w[QStringLiteral("FUNCAO2")].add({funcaoAntId, cbo, info.activity.left(86)});
        }
        const FunctionRef& lastFunction = company.functions[static_cast<std::size_t>(stints.back().function)];
        // Only current, non-deleted jobs count toward head counts, which finishCounts() writes
        // back to FUNCAO and EMPRESA_DOIS.
        if (current && !deletedJob) {
            ++company.functions[static_cast<std::size_t>(stints.back().function)].headCount;
            ++(female ? company.female : company.male);
        }
        static const QStringList intensities = {QStringLiteral("Ausente"), QStringLiteral("Irrelevante"),
                                                QStringLiteral("Atenção"), QStringLiteral("Moderado"),
                                                QStringLiteral("Crítico"), QStringLiteral("Emergencial")};
        // Risk rows follow the job's last function. A quarter of them get an exposure record
        // spanning the whole job.
        for (const JobRisk& r : lastFunction.risks) {
            const qint64 funcRiscoId = nextKey(QStringLiteral("FUNCRISCO"));
            w[QStringLiteral("FUNCRISCO")].add({funcRiscoId, trabalhoId, r.riscoId, r.agenteId, orNull(r.exposure)});
            if (m_random.chance(0.25))
                w[QStringLiteral("EXPOPPP2")].add(
                    {funcRiscoId, job.admission, orNull(job.end), intensities[m_random.between(1, 3)],
                     r.noise ? QStringLiteral("Dosimetria (NHO-01)") : QStringLiteral("Avaliação qualitativa"),
                     m_random.chance(0.8) ? QStringLiteral("Sim") : QStringLiteral("Não"),
                     m_random.chance(0.5) ? QStringLiteral("Sim") : QStringLiteral("Não"),
                     r.noise ? QVariant(m_random.digits(5)) : null()});
        }

        // The exams of the job
        std::optional<Audiogram> jobReference;
        bool audioRefWritten = false;
        bool dismissedFit = false;
        bool anyIncomplete = false;
        for (std::size_t i = 0; i < job.exams.size(); ++i) {
            const PlannedExam& e = job.exams[i];
            const qint64 emoId = nextKey(QStringLiteral("EMO"));
            // Each exam belongs to the latest stint that has started by its date. Its function
            // decides the programmed exams and the noise exposure.
            int stint = 0;
            for (std::size_t s = 0; s < stints.size(); ++s)
                if (stints[s].start <= e.date)
                    stint = static_cast<int>(s);
            const FunctionRef& f =
                company.functions[static_cast<std::size_t>(stints[static_cast<std::size_t>(stint)].function)];
            const bool deletedExam = deletedJob || (deleteLastExam && j == jobCount - 1 && i + 1 == job.exams.size()) ||
                                     m_random.chance(0.003);
            const int ageThen = static_cast<int>(person.birth.daysTo(e.date) / 365);
            // Noise years count from the admission of this job only, so exposure from earlier jobs
            // adds no hearing loss.
            const double noiseYears = f.noise ? double(job.admission.daysTo(e.date)) / 365.25 : 0.0;

            const double weight = height * height * bodyMass + m_random.between(-3, 3);
            const int systolic = 100 + 5 * m_random.between(0, 10) + std::max(0, ageThen - 40) / 2;
            const int diastolic = 60 + 5 * m_random.between(0, 6);
            const QStringList findings = PracticeCatalog::findings();
            auto finding = [&](double p) { return m_random.chance(p) ? QVariant(m_random.pick(findings)) : null(); };
            w[QStringLiteral("EMO")].add(
                {emoId, trabalhoId, e.date, e.tipo, QStringLiteral("%1*%2").arg(systolic).arg(diastolic),
                 QString::number(m_random.between(58, 96)), QString::number(std::lround(weight)),
                 QString::number(height, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')), finding(0.05),
                 finding(0.02), finding(0.03), finding(0.04), finding(0.04),
                 m_random.chance(0.5) ? QVariant(QStringLiteral("Bom estado geral.")) : null(),
                 deletedExam ? kSim : kNo});

            // Conclusion
            const QString conclusion = chooseConclusion(e.tipo);
            // A fit dismissal gets no return, so its return date stays empty. An unfit dismissal
            // is recalled annually.
            QString retorno = e.retorno;
            if (conclusion == QLatin1String("Apto para o desligamento")) {
                retorno = QStringLiteral("Nao");
                dismissedFit = true;
            } else if (e.tipo == QLatin1String("Dem")) {
                retorno = QStringLiteral("Anual");
            }
            QDate returnDate;
            if (retorno == QLatin1String("Anual"))
                returnDate = e.date.addDays(364);
            else if (retorno == QLatin1String("Bienal"))
                returnDate = e.date.addDays(729);
            else if (retorno == QLatin1String("Semestral"))
                returnDate = e.date.addDays(183);
            else if (retorno == QLatin1String("Outro"))
                returnDate = e.date.addDays(m_random.between(60, 120));
            static const QStringList conditions = {QStringLiteral("Normal"), QStringLiteral("Anormal"),
                                                   QStringLiteral("Deficiente"), QStringLiteral("Reabilitado")};
            static const std::vector<double> conditionWeights = {90, 98, 99, 100};
            const QString condition = conditions[m_random.weighted(conditionWeights)];
            QVariantList avaliacao{emoId, conclusion, retorno, orNull(returnDate), condition};
            avaliacao += flags(19, kNo, kYes, existing);
            w[QStringLiteral("AVALIACAO")].add(avaliacao);
            QString text;
            // Guidance text goes to non-normal conditions and non-fit conclusions. An "Outro"
            // return also adds the return date as dd/MM/yyyy.
            if (condition != QLatin1String("Normal") || !conclusion.startsWith(QLatin1String("Apto")))
                text = m_random.pick(PracticeCatalog::guidance());
            if (retorno == QLatin1String("Outro"))
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                        QStringLiteral("Retornar à consulta no dia %1.")
                            .arg(returnDate.toString(QStringLiteral("dd/MM/yyyy")));
            if (!text.isEmpty())
                w[QStringLiteral("AVALIATEXTO")].add({emoId, text});
            if (m_random.chance(0.04))
                w[QStringLiteral("ADQUIRIDAS")].add(QVariantList{emoId} + flags(19, kNo, kYes, {m_random.below(19)}));
            if (m_random.chance(0.3)) {
                QList<int> checked;
                for (int k = 0; k < 8; ++k)
                    if (m_random.chance(0.1))
                        checked << k;
                w[QStringLiteral("CONDUTAS24")].add(QVariantList{emoId} + flags(8, kNo, kSim, checked) +
                                                    QVariantList{kNo});
            }
            // Only a job's last exam can mark it incomplete, with a 2% chance. That sets conduct 4
            // of the job.
            anyIncomplete = anyIncomplete || (i + 1 == job.exams.size() && m_random.chance(0.02));

            // Complementary exams programmed for the function and this kind of exam
            QList<int> labs;
            // The exam type picks the list: admission, dismissal or periodic program of the
            // function, audiometry alone for "Aud", or a random lab for 30% of "Con" exams. Other
            // types get no lab rows.
            if (e.tipo == QLatin1String("Adm"))
                labs = f.admission;
            else if (e.tipo == QLatin1String("Dem"))
                labs = f.dismissal;
            else if (e.tipo == QLatin1String("Per") || e.tipo == QLatin1String("Ret") || e.tipo == QLatin1String("Mud"))
                labs = f.periodic;
            else if (e.tipo == QLatin1String("Aud") && examId(QStringLiteral("AUDIOMETRIA")) != 0)
                labs = {examId(QStringLiteral("AUDIOMETRIA"))};
            else if (e.tipo == QLatin1String("Con") && m_random.chance(0.3)) {
                const int id = examId(m_random.pick(QStringList{QStringLiteral("HEMOGRAMA"), QStringLiteral("Glicemia"),
                                                                QStringLiteral("EAS"), QStringLiteral("Lipidograma")}));
                if (id != 0)
                    labs = {id};
            }
            const int audioId = examId(QStringLiteral("AUDIOMETRIA"));
            const int spiroId = examId(QStringLiteral("ESPIROMETRIA"));
            const int glucoseId = examId(QStringLiteral("Glicemia"));
            for (int lab : labs) {
                QString result = QStringLiteral("Normal");
                // Most results are altered with 5% probability, dated up to a week before the
                // exam. Audiometry and spirometry replace both the result and the date.
                bool altered = m_random.chance(0.05);
                QDate labDate = e.date.addDays(-m_random.between(0, 7));
                if (lab == audioId) {
                    Audiogram a = audiogram(hearing, ageThen, noiseYears);
                    // The first audiometry of a job becomes its reference, with agravo 'I'. Later
                    // ones get 'D' when the reference was normal and this one is not, 'A' when the
                    // six high-frequency thresholds rose by 60 dB or more in total, and otherwise
                    // keep 'E'.
                    if (!jobReference) {
                        a.agravo = QLatin1Char('I');
                    } else {
                        int before = 0;
                        int now = 0;
                        for (int k = 4; k <= 6; ++k) {
                            before += jobReference->airRight[static_cast<std::size_t>(k)] +
                                      jobReference->airLeft[static_cast<std::size_t>(k)];
                            now += a.airRight[static_cast<std::size_t>(k)] + a.airLeft[static_cast<std::size_t>(k)];
                        }
                        if (jobReference->laudo == QLatin1Char('A') && a.laudo != QLatin1Char('A'))
                            a.agravo = QLatin1Char('D');
                        else if (now - before >= 60)
                            a.agravo = QLatin1Char('A');
                    }
                    labDate = e.date;
                    writeAudiometry(emoId, e.date, a);
                    // The reference row repeats the first audiogram per job, keyed by TRABALHOID,
                    // with fixed "M" and "I" values and the last examiner.
                    if (!audioRefWritten) {
                        QVariantList ref{trabalhoId, e.date, QStringLiteral("M")};
                        for (int v : a.airRight)
                            ref << threshold(v);
                        for (int v : a.airLeft)
                            ref << threshold(v);
                        for (int v : a.boneRight)
                            ref << threshold(v);
                        for (int v : a.boneLeft)
                            ref << threshold(v);
                        ref << null() << QString(a.origem) << QStringLiteral("I") << QString(a.laudo) << kNo
                            << (m_examiners.isEmpty() ? null() : QVariant(m_examiners.last()));
                        w[QStringLiteral("AUDIOREF")].add(ref);
                        audioRefWritten = true;
                        jobReference = a;
                    }
                    altered = a.laudo != QLatin1Char('A');
                    // The LAB2 result is the laudo text, for example "PAINPSE moderada" for 'F'.
                    result = QString::fromUtf8(kLaudoTexts[a.laudo.unicode() - 'A']);
                } else if (lab == spiroId) {
                    static const std::vector<double> spiroWeights = {88, 91, 92, 97, 99, 100};
                    const int k = m_random.weighted(spiroWeights);
                    const QString code = QString::fromLatin1(kSpiroCodes[k]);
                    static const QStringList situations = {QStringLiteral("ES"), QStringLiteral("AG"),
                                                           QStringLiteral("DS"), QStringLiteral("PJ")};
                    static const std::vector<double> situationWeights = {85, 95, 98, 100};
                    // The worker's first spirometry, whether in this job or an earlier one, gets
                    // situation "AI" and an ESPIROMETRIAREF row. Later ones draw their situation
                    // from cumulative weights.
                    const QString situation =
                        spirometryDone ? situations[m_random.weighted(situationWeights)] : QStringLiteral("AI");
                    const QString laudo =
                        k == 0 ? QStringLiteral("Espirometria dentro dos limites da normalidade.")
                               : QStringLiteral("Distúrbio ventilatório: %1. Correlacionar com a clínica.")
                                     .arg(QString::fromUtf8(kSpiroTexts[k]).toLower());
                    const QVariant examiner = m_examiners.isEmpty() ? null() : QVariant(m_random.pick(m_examiners));
                    w[QStringLiteral("ESPIROMETRIA")].add(
                        {emoId, QStringLiteral("01"), e.date, code, situation, laudo, examiner});
                    if (m_random.chance(0.2))
                        w[QStringLiteral("ESPIROMETRIA23")].add(
                            {emoId,
                             QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Courier New;}}\\f0\\fs18 "
                                            "CVF      %1 L\\par VEF1     %2 L\\par VEF1/CVF %3 %\\par}")
                                 .arg(QString::number(3.0 + 0.01 * m_random.between(0, 250), 'f', 2))
                                 .arg(QString::number(2.5 + 0.01 * m_random.between(0, 200), 'f', 2))
                                 .arg(m_random.between(68, 88)),
                             kNo});
                    if (!spirometryDone)
                        w[QStringLiteral("ESPIROMETRIAREF")].add(
                            {nomeId, QStringLiteral("01"), e.date, code, QStringLiteral("AI"), laudo, kNo, examiner});
                    spirometryDone = true;
                    altered = k != 0;
                    result = QString::fromUtf8(kSpiroTexts[k]);
                    labDate = e.date;
                } else if (lab == glucoseId) {
                    // Glucose results are 70 to 99 mg/dL when normal and 100 to 180 when altered.
                    const int mg = altered ? m_random.between(100, 180) : m_random.between(70, 99);
                    result = QStringLiteral("%1 mg/dL").arg(mg);
                } else if (altered) {
                    result = QStringLiteral("Alterado - ver laudo");
                }
                w[QStringLiteral("LAB2")].add(
                    {nextKey(QStringLiteral("LAB2")), emoId, lab,
                     altered ? QStringLiteral("Alterado") : QStringLiteral("Normal"), labDate, result,
                     m_random.chance(0.9) ? kSim : kNo,
                     e.tipo == QLatin1String("Con") ? QStringLiteral("Não Ocupacional") : QStringLiteral("Ocupacional"),
                     material(m_examNames.value(lab))});
            }

            // Work accident
            if (e.tipo == QLatin1String("Aci")) {
                const QDate accident = e.date.addDays(-m_random.between(0, 2));
                static const QStringList cids = {QStringLiteral("S61"), QStringLiteral("S80"), QStringLiteral("S93"),
                                                 QStringLiteral("T22"), QStringLiteral("T15"), QStringLiteral("S62"),
                                                 QStringLiteral("M54")};
                // The injury index picks both the code and PracticeCatalog::injuries().at(injury).
                // This relies on that list having at least seven entries in the same order as
                // cids.
                const int injury = m_random.below(static_cast<int>(cids.size()));
                const QString cid = cids[injury];
                const bool leave = m_random.chance(0.4);
                w[QStringLiteral("CAT")].add({emoId, m_random.pick(PracticeCatalog::hospitals()), accident,
                                              QTime{m_random.between(6, 21), 5 * m_random.between(0, 11)},
                                              m_random.chance(0.1) ? QStringLiteral("Sim") : QStringLiteral("Não"),
                                              QStringLiteral("%1 dias").arg(m_random.between(1, 30)),
                                              leave ? QStringLiteral("Sim") : QStringLiteral("Não"),
                                              PracticeCatalog::injuries().at(injury),
                                              PracticeCatalog::injuries().at(injury),
                                              m_cidIds.contains(cid) ? QVariant(m_cidIds.value(cid)) : null(), null(),
                                              accident.addDays(1), m_random.pick(PracticeCatalog::accidentTexts())});
                if (m_random.chance(0.5))
                    w[QStringLiteral("CATREG")].add(
                        {emoId, m_random.digits(12), accident.addDays(m_random.between(1, 5))});
            }

            // Appointment book of the last two weeks
            if (!deletedExam && e.date >= today.addDays(-13) && e.date <= today) {
                // Only non-deleted exams from the last 14 days, today included, are booked. Past
                // days take an attendant as contact and today takes a station.
                const QString contato = e.date < today ? QString::fromLatin1(kAttendants[m_random.below(4)])
                                                       : QString::fromUtf8(kStations[m_random.below(8)]);
                book(e.date, nomeId, person.name, female, company.firmaId, contato);
            }
        }

        // Conducts of the job
        QList<int> conducts;
        // Conduct flags depend on the job's last function and its outcome. A fit dismissal then
        // clears the listed flags, including the periodic, noise, incomplete and booking ones.
        if (!lastFunction.periodic.isEmpty())
            conducts << 0;
        if (job.ended || dismissedFit)
            conducts << 1;
        if (lastFunction.noise)
            conducts << 2;
        if (anyIncomplete)
            conducts << 4;
        if (current && bookToday)
            conducts << 5;
        if (lastFunction.noise && m_random.chance(0.1))
            conducts << 6;
        if (dismissedFit) {
            for (int k : {0, 2, 4, 5, 7, 10, 11, 14})
                conducts.removeAll(k);
        }
        w[QStringLiteral("CONDUTAS")].add(QVariantList{trabalhoId} + flags(15, kNo, kYes, conducts));
        // The booking is deferred to generateTodaysBook() so it is written after every exam-based
        // booking for today.
        if (current && bookToday)
            m_todaysBook.push_back({nomeId, person.name, female, company.firmaId});
    }
    return {};
}

Status DataGenerator::generateTodaysBook()
{
    // Each deferred booking goes through book(), so today's 60-entry limit still applies.
    for (const Booking& b : m_todaysBook)
        book(m_options.today, b.nomeId, b.name, b.female, b.firmaId, QString::fromUtf8(kStations[m_random.below(8)]));
    return {};
}

// --- finishing -----------------------------------------------------------------------

Status DataGenerator::finishCounts()
{
    // Head counts are written with two prepared updates in one transaction, rolled back on the
    // first failure.
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    {
        QSqlQuery functions(m_db.connection());
        QSqlQuery companies(m_db.connection());
        if (!functions.prepare(QStringLiteral("UPDATE FUNCAO SET NFUNC = ? WHERE FUNCAOID = ?")) ||
            !companies.prepare(
                QStringLiteral("UPDATE EMPRESA_DOIS SET MASCULINOS = ?, FEMININOS = ? WHERE FIRMAID = ?"))) {
            m_db.rollback();
            return Database::describeError(functions.lastError());
        }
        for (const CompanyRef& c : m_companies) {
            for (const FunctionRef& f : c.functions) {
                // Functions with no current workers keep the 0 they were inserted with. Every
                // company, however, gets its male and female counts written, zeros included.
                if (f.headCount == 0)
                    continue;
                functions.addBindValue(f.headCount);
                functions.addBindValue(f.funcaoId);
                if (!functions.exec()) {
                    const Error e = Database::describeError(functions.lastError());
                    m_db.rollback();
                    return e;
                }
            }
            companies.addBindValue(c.male);
            companies.addBindValue(c.female);
            companies.addBindValue(c.firmaId);
            if (!companies.exec()) {
                const Error e = Database::describeError(companies.lastError());
                m_db.rollback();
                return e;
            }
        }
    }
    return m_db.commit();
}

Status DataGenerator::moveGenerators()
{
    // The generator moves run in their own transaction and are rolled back together if any fails.
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    const Status st = moveGeneratorsInTransaction();
    if (!st) {
        m_db.rollback();
        return st;
    }
    return m_db.commit();
}

Status DataGenerator::moveGeneratorsInTransaction()
{
    // Each existing generator is set to the larger of the table's MAX(key) and its current value.
    // It is left alone when already there. For example, a generator at 150 with a highest key of
    // 9000 is set to 9000.
    for (const KeyedTable& k : keyedTables()) {
        if (!m_db.hasGenerator(k.generator))
            continue;
        auto max = m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(k.keyColumn, k.table));
        if (!max)
            return max.error();
        auto gen = Keys::generatorValue(m_db, k.generator, false);
        if (!gen)
            return gen.error();
        const qint64 value = std::max(max.value().toLongLong(), gen.value());
        if (value == gen.value())
            continue;
        if (Status st = m_db.execDirect(QStringLiteral("SET GENERATOR %1 TO %2").arg(k.generator).arg(value)); !st)
            return st;
    }
    return {};
}

Status DataGenerator::refreshIndexStatistics()
{
    auto q =
        m_db.exec(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "ORDER BY RDB$INDEX_NAME"));
    // The user index names are read and the query is finished before the transaction begins.
    if (!q)
        return q.error();
    QStringList names;
    while (q.value().next())
        names << q.value().value(0).toString();
    q.value().finish();
    if (Status st = m_db.beginTransaction(); !st)
        return st;
    for (const QString& name : names) {
        // Only names that pass Keys::isIdentifier() are put into the SET STATISTICS text; the
        // others are skipped.
        if (!Keys::isIdentifier(name))
            continue;
        if (Status st = m_db.execDirect(QStringLiteral("SET STATISTICS INDEX %1").arg(name)); !st) {
            m_db.rollback();
            return st;
        }
    }
    return m_db.commit();
}

} // namespace quelvo::datagen
