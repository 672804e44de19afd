#include "registry/PatientSearchEngine.h"

#include "core/TextCheck.h"
#include "data/Database.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QStringEncoder>
#include <QVariant>

#include <algorithm>

namespace quelvo {

namespace {

const QString kColumns = QStringLiteral("NOME, DNASCIMENTO, NOMEID, FONEMA_NOME, CADASTRO_APAGADO");
constexpr int kIdWidth = 11;           // characters per id ("-2147483648")
constexpr int kIdsPerStatement = 2900; // ids per statement when the candidates are read

// How many workers each piece listed when it was last read, shared by the searches of the
// whole program: pieces believed rare are read first. Only the order of reading depends on
// it, never a result.
QMutex g_countsLock;
QHash<QString, int> g_counts;

QString countKey(NameIndex::Kind kind, const QString& trigram)
{
    return (kind == NameIndex::Kind::Nome ? QLatin1Char('N') : QLatin1Char('F')) + trigram;
}

int knownCount(NameIndex::Kind kind, const QString& trigram)
{
    QMutexLocker lock(&g_countsLock);
    return g_counts.value(countKey(kind, trigram), 0);
}

void noteCount(NameIndex::Kind kind, const QString& trigram, int count)
{
    QMutexLocker lock(&g_countsLock);
    g_counts.insert(countKey(kind, trigram), count);
}

bool stopped(const PatientSearchEngine::StopFn& stop)
{
    return stop && stop();
}

} // namespace

// The search condition of one query, as the database tests it.
struct PatientSearchEngine::Condition
{
    NameIndex::Kind kind = NameIndex::Kind::Nome;
    QString pattern; // the LIKE pattern bound to the condition

    // The SELECT's condition with the pattern as `value` (a parameter mark or a PSQL variable).
    QString where(const QString& value = QStringLiteral("?")) const
    {
        return (kind == NameIndex::Kind::Nome ? QStringLiteral("Upper(Nome) like %1 and CADASTRO_APAGADO <> 'S'")
                                              : QStringLiteral("FONEMA_NOME LIKE %1 and CADASTRO_APAGADO <> 'S'"))
            .arg(value);
    }
};

PatientSearchEngine::PatientSearchEngine(Database& db) : PatientSearchEngine(db, Limits()) {}

PatientSearchEngine::PatientSearchEngine(Database& db, const Limits& limits) : m_db(db), m_limits(limits), m_index(db)
{
}

PatientSearchEngine::~PatientSearchEngine()
{
    close();
}

void PatientSearchEngine::close()
{
    m_cursor.reset();
    if (m_db.inTransaction())
        static_cast<void>(m_db.commit()); // it only read
}

PatientSearchPage PatientSearchEngine::failure(const QString& text)
{
    close();
    PatientSearchPage page;
    page.error = text;
    return page;
}

PatientSearchRow PatientSearchEngine::readRow(const QSqlQuery& q)
{
    PatientSearchRow r;
    r.nome = q.value(0).toString();
    r.nascimento = q.value(1).toDate();
    r.nomeId = q.value(2).toInt();
    r.fonemaNome = q.value(3).toString();
    r.apagado = q.value(4).toString();
    return r;
}

PatientSearchPage PatientSearchEngine::start(const PatientSearchQuery& query, const StopFn& stop)
{
    close();
    m_plan = Plan::None;
    m_candidateCount = -1;

    // A character the database cannot hold is in no name: nothing to list.
    const QString parameter = query.parameter();
    if (!TextCheck::invalidWin1252Characters(parameter).isEmpty())
        return {};
    // One transaction for the whole search: every step reads the register as it was when
    // the search began, and the database records one transaction, not one per statement.
    if (Status st = m_db.beginTransaction(); !st)
        return failure(st.error().text());

    Condition c;
    if (query.mode == PatientSearchQuery::Mode::Nome) {
        c.kind = NameIndex::Kind::Nome;
        c.pattern = parameter;
    } else {
        c.kind = NameIndex::Kind::Fonema;
        auto code = m_db.scalar(QStringLiteral("SELECT FCodiFONPT_BR(?) FROM RDB$DATABASE"), {parameter});
        if (!code)
            return failure(code.error().text());
        c.pattern = QLatin1Char('%') + code.value().toString() + QLatin1Char('%');
    }
    if (stopped(stop))
        return failure({});

    // The workers listed under the text's pieces, rarest piece first, until few are left.
    QStringList pieces = NameIndex::patternTrigrams(c.pattern);
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const QString& a, const QString& b) { return knownCount(c.kind, a) < knownCount(c.kind, b); });
    std::vector<int> candidates;
    bool narrowed = false;
    for (const QString& piece : pieces) {
        auto listed = m_index.postings(c.kind, piece, m_limits.looseLimit);
        if (!listed)
            return failure(listed.error().text());
        if (stopped(stop))
            return failure({});
        const NameIndex::Postings& p = listed.value();
        if (p.looseRows >= m_limits.packThreshold)
            m_toPack.insert({int(c.kind), piece});
        if (!p.complete)
            continue;
        noteCount(c.kind, piece, static_cast<int>(p.ids.size()));
        if (!narrowed) {
            candidates = p.ids;
            narrowed = true;
        } else {
            std::vector<int> both;
            both.reserve(std::min(candidates.size(), p.ids.size()));
            std::set_intersection(candidates.begin(), candidates.end(), p.ids.begin(), p.ids.end(),
                                  std::back_inserter(both));
            candidates.swap(both);
        }
        if (candidates.size() <= std::size_t(m_limits.narrowEnough))
            break;
    }

    // Candidates are read by their keys and ordered here; a longer list comes faster from
    // a walk of the name index (by name) than from reading every candidate. In any other
    // order the database would sort the whole list, which costs more than many candidates.
    m_candidateCount = narrowed ? static_cast<int>(candidates.size()) : -1;
    const int limit = query.order.isByName() ? m_limits.fetchLimit : 6 * m_limits.fetchLimit;
    if (narrowed && candidates.size() <= std::size_t(limit)) {
        PatientSearchPage page = startCandidates(c, candidates, query, stop);
        if (m_db.inTransaction())
            static_cast<void>(m_db.commit());
        return page;
    }
    return startCursor(c, query);
}

PatientSearchPage PatientSearchEngine::startCandidates(const Condition& c, const std::vector<int>& ids,
                                                       const PatientSearchQuery& q, const StopFn& stop)
{
    m_plan = Plan::Candidates;
    PatientSearchPage page;
    if (ids.empty())
        return page;
    // The candidates go to the database as one text of fixed-width numbers; each is read by
    // its key and kept when it meets the SELECT's condition.
    const QString sql =
        QStringLiteral("EXECUTE BLOCK (IDS VARCHAR(%1) CHARACTER SET NONE = ?, P VARCHAR(300) = ?)\n"
                       "RETURNS (NOME VARCHAR(70), DNASCIMENTO DATE, NOMEID INTEGER, FONEMA_NOME VARCHAR(50),\n"
                       "         CADASTRO_APAGADO CHAR(1))\n"
                       "AS\n"
                       "  DECLARE VARIABLE I INTEGER = 1;\n"
                       "  DECLARE VARIABLE ID INTEGER;\n"
                       "BEGIN\n"
                       "  WHILE (I < CHAR_LENGTH(IDS)) DO\n"
                       "  BEGIN\n"
                       "    ID = CAST(SUBSTRING(IDS FROM I FOR %2) AS INTEGER);\n"
                       "    I = I + %2;\n"
                       "    FOR SELECT %3 FROM CADASTRO WHERE NOMEID = :ID AND %4\n"
                       "        INTO :NOME, :DNASCIMENTO, :NOMEID, :FONEMA_NOME, :CADASTRO_APAGADO DO\n"
                       "      SUSPEND;\n"
                       "  END\n"
                       "END")
            .arg(kIdsPerStatement * kIdWidth)
            .arg(kIdWidth)
            .arg(kColumns, c.where(QStringLiteral(":P")));
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
        QString text;
        const std::size_t to = std::min(ids.size(), from + std::size_t(kIdsPerStatement));
        text.reserve(static_cast<qsizetype>((to - from) * kIdWidth));
        for (std::size_t i = from; i < to; ++i)
            text += QStringLiteral("%1").arg(ids[i], kIdWidth);
        auto rows = m_db.exec(sql, {text, c.pattern});
        if (!rows)
            return failure(rows.error().text());
        while (rows.value().next())
            page.rows.push_back(readRow(rows.value()));
        if (stopped(stop))
            return failure({});
    }
    sortRows(page.rows, q.order);
    return page;
}

PatientSearchPage PatientSearchEngine::startCursor(const Condition& c, const PatientSearchQuery& q)
{
    const bool navigate = q.order.isByName();
    m_plan = navigate ? Plan::Navigation : Plan::Scan;
    const QString select = QStringLiteral("SELECT %1 FROM CADASTRO WHERE %2").arg(kColumns, c.where());
    const QString order = QStringLiteral(" ORDER BY ") + q.order.sql();
    // Walking the name index gives the first rows at once, whatever the size of the list;
    // the cursor stays open for the rows that follow.
    m_cursor = std::make_unique<QSqlQuery>(m_db.connection());
    m_cursor->setForwardOnly(true);
    bool ready =
        navigate && m_cursor->prepare(select + QStringLiteral(" PLAN (CADASTRO ORDER IDX_CADASTRO_NOME)") + order);
    if (!ready)
        ready = m_cursor->prepare(select + order); // not by name, or a database without that index
    if (!ready)
        return failure(Database::describeError(m_cursor->lastError()).text());
    m_cursor->addBindValue(c.pattern);
    if (!m_cursor->exec())
        return failure(Database::describeError(m_cursor->lastError()).text());
    return readCursor(kFirstRows);
}

PatientSearchPage PatientSearchEngine::readCursor(int count)
{
    PatientSearchPage page;
    if (!m_cursor)
        return page;
    page.complete = false;
    while (page.rows.size() < count) {
        if (!m_cursor->next()) {
            page.complete = true;
            if (m_cursor->lastError().isValid())
                page.error = Database::describeError(m_cursor->lastError()).text();
            close(); // the whole list is read: its transaction ends
            break;
        }
        page.rows.push_back(readRow(*m_cursor));
    }
    return page;
}

PatientSearchPage PatientSearchEngine::more(int count)
{
    return readCursor(count); // a list read whole has nothing more
}

void PatientSearchEngine::sortRows(QVector<PatientSearchRow>& rows, const PatientSearchOrder& order)
{
    // The database's order: names by their Windows-1252 bytes, a missing birth date
    // before every date.
    QStringEncoder win1252("windows-1252");
    QHash<int, QByteArray> keys;
    if (order.fields().contains(PatientSearchOrder::kNome))
        for (const PatientSearchRow& r : rows)
            keys.insert(r.nomeId, win1252.encode(r.nome));
    const bool desc = order.descending();
    auto compare = [&](const PatientSearchRow& a, const PatientSearchRow& b) {
        for (const QString& f : order.fields()) {
            int c = 0;
            if (f == PatientSearchOrder::kNome) {
                const QByteArray& ka = keys[a.nomeId];
                const QByteArray& kb = keys[b.nomeId];
                c = ka < kb ? -1 : (kb < ka ? 1 : 0);
            } else if (f == PatientSearchOrder::kNascimento) {
                if (a.nascimento.isValid() != b.nascimento.isValid())
                    c = a.nascimento.isValid() ? 1 : -1;
                else
                    c = a.nascimento < b.nascimento ? -1 : (b.nascimento < a.nascimento ? 1 : 0);
            } else if (f == PatientSearchOrder::kNomeId) {
                c = a.nomeId < b.nomeId ? -1 : (b.nomeId < a.nomeId ? 1 : 0);
            }
            if (c != 0)
                return desc ? c > 0 : c < 0;
        }
        return a.nomeId < b.nomeId;
    };
    std::stable_sort(rows.begin(), rows.end(), compare);
}

int PatientSearchEngine::packPending(Database& db, const StopFn& stop)
{
    NameIndex index(db);
    int packed = 0;
    while (!m_toPack.isEmpty() && !stopped(stop)) {
        const auto piece = *m_toPack.begin();
        m_toPack.erase(m_toPack.begin());
        const auto kind = NameIndex::Kind(piece.first);
        if (index.pack(kind, piece.second))
            ++packed;
    }
    return packed;
}

} // namespace quelvo
