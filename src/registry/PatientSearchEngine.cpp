#include "registry/PatientSearchEngine.h"

#include "core/TextCheck.h"
#include "data/Database.h"

#include <QSqlError>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace quelvo {

namespace {

constexpr int kTextBytes = 32000; // one parameter of candidate ids
constexpr int kMaxTexts = 4;      // parameters per statement
constexpr int kChunkIds = 100;    // ids the statement cuts out of a parameter at a time
constexpr int kMaxChunks = 100;   // pieces of ids per statement

bool stopped(const PatientSearchEngine::StopFn& stop)
{
    return stop && stop();
}

// Characters of the widest id of a list, sign included.
int idWidth(const std::vector<int>& ids)
{
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    return static_cast<int>(std::max(QString::number(*lo).size(), QString::number(*hi).size()));
}

// The text between the leading and trailing % of a search pattern.
QStringView body(const QString& pattern)
{
    QStringView v(pattern);
    if (v.startsWith(QLatin1Char('%')))
        v = v.mid(1);
    if (v.endsWith(QLatin1Char('%')))
        v.chop(1);
    return v;
}

} // namespace

// The search condition of one query, as the database tests it.
struct PatientSearchEngine::Condition
{
    NameIndex::Kind kind = NameIndex::Kind::Nome;
    QString pattern; // the LIKE pattern bound to the condition

    // The SELECT's condition on the columns of `alias` (none: the table's own).
    QString where(const QString& alias = {}) const
    {
        const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        return (kind == NameIndex::Kind::Nome ? QStringLiteral("Upper(%1Nome) like ? and %1CADASTRO_APAGADO <> 'S'")
                                              : QStringLiteral("%1FONEMA_NOME LIKE ? and %1CADASTRO_APAGADO <> 'S'"))
            .arg(p);
    }
    // The list's columns, then what the condition tests (a narrower text tests it again).
    QString columns(const QString& alias = {}) const
    {
        const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        const QString tested =
            kind == NameIndex::Kind::Nome ? QStringLiteral("UPPER(%1NOME)").arg(p) : p + QStringLiteral("FONEMA_NOME");
        return QStringLiteral("%1NOME, %1DNASCIMENTO, %1NOMEID, %1FONEMA_NOME, %1CADASTRO_APAGADO, ").arg(p) + tested;
    }
};

PatientSearchEngine::PatientSearchEngine(Database& db) : PatientSearchEngine(db, Limits()) {}

PatientSearchEngine::PatientSearchEngine(Database& db, const Limits& limits, std::shared_ptr<NamePieceCounts> counts)
    : m_db(db), m_limits(limits), m_counts(counts ? std::move(counts) : std::make_shared<NamePieceCounts>()),
      m_index(db)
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

Status PatientSearchEngine::warmUp()
{
    // Each statement a search runs, once: the index lists, the register by its keys and by
    // the order of its names, the phonetic function. Nothing is listed.
    Status st = m_db.beginTransaction();
    if (st) {
        auto listed = m_index.postings(NameIndex::Kind::Nome, QStringLiteral("QQQ"), 1);
        if (!listed)
            st = listed.error();
    }
    if (st) {
        auto code = m_db.scalar(QStringLiteral("SELECT FCodiFONPT_BR(?) FROM RDB$DATABASE"), {QStringLiteral("QQQ")});
        if (!code)
            st = code.error();
    }
    for (const auto kind : {NameIndex::Kind::Nome, NameIndex::Kind::Fonema}) {
        if (!st)
            break;
        Condition c;
        c.kind = kind;
        c.pattern = QStringLiteral("%QQQQQQQQQ%");
        PatientSearchQuery q;
        QElapsedTimer now;
        now.start();
        beginSource(c, q, now);
        PatientSearchPage page = startCandidates(c, {0}, q);
        if (page.error.isEmpty()) {
            // The walk of the names, to its first name: the start of the walk every common
            // text begins with.
            QSqlQuery walk(m_db.connection());
            walk.setForwardOnly(true);
            if (!walk.prepare(QStringLiteral("SELECT %1 FROM CADASTRO WHERE %2 PLAN (CADASTRO ORDER "
                                             "IDX_CADASTRO_NOME_PTBR) ORDER BY %3")
                                  .arg(c.columns(), c.where(), q.order.sql()))) {
                page.error = Database::describeError(walk.lastError()).text();
            } else {
                walk.addBindValue(QStringLiteral("%"));
                if (!walk.exec())
                    page.error = Database::describeError(walk.lastError()).text();
                else
                    walk.next();
            }
        }
        if (!page.error.isEmpty())
            st = makeError(page.error);
    }
    close();
    m_source = Source();
    m_view = View();
    return st;
}

PatientSearchPage PatientSearchEngine::failure(const QString& text)
{
    close();
    m_source.failed = true;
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

bool PatientSearchEngine::likeMatches(QStringView text, QStringView pattern)
{
    // Greedy with one point to come back to: the last %, which may take one more character.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

PatientSearchPage PatientSearchEngine::start(const PatientSearchQuery& query, const StopFn& stop)
{
    m_plan = Plan::None;
    m_candidateCount = -1;
    m_firstRows = std::max(1, query.firstRows);

    // A character the database cannot hold is in no name: nothing to list.
    const QString parameter = query.parameter();
    if (!TextCheck::invalidWin1252Characters(parameter).isEmpty()) {
        close();
        m_source = Source();
        m_view = View();
        return {};
    }
    Condition c;
    c.kind = query.mode == PatientSearchQuery::Mode::Nome ? NameIndex::Kind::Nome : NameIndex::Kind::Fonema;
    c.pattern = parameter;
    if (c.kind == NameIndex::Kind::Fonema) {
        // In the transaction of the list being read, if one is: it is only a function.
        auto code = m_db.scalar(QStringLiteral("SELECT FCodiFONPT_BR(?) FROM RDB$DATABASE"), {parameter});
        if (!code)
            return failure(code.error().text());
        c.pattern = QLatin1Char('%') + code.value().toString() + QLatin1Char('%');
    }
    // A text typed on from the last one: the part of the last list that meets it. A walk of
    // the names that has not found a screenful of the new text yet goes on a moment, unless
    // the new text has so few candidates that reading them is quicker; the database is asked
    // anew only when that does not do.
    bool walkOn = false;
    Candidates found;
    if (narrows(c, query)) {
        View narrower;
        narrower.pattern = c.pattern;
        narrower.text = query.text;
        const View last = std::exchange(m_view, narrower);
        scanSource();
        const bool walking = m_source.plan == Plan::Navigation || m_source.plan == Plan::Scan;
        if (walking && !m_source.complete && qsizetype(m_view.matched.size()) < m_firstRows) {
            // In the transaction of the walk, as it may go on.
            QString error;
            if (!readCandidates(c, stop, found, &error))
                return failure(error);
            if (!found.few(m_limits.readAtOnce)) {
                const qint64 budgetNs = walkBudgetNs(found);
                QElapsedTimer budget;
                budget.start();
                serveAhead(m_firstRows, [&] { return budget.nsecsElapsed() >= budgetNs || stopped(stop); });
            }
        }
        if (m_source.complete || !walking || qsizetype(m_view.matched.size()) >= m_firstRows) {
            m_plan = Plan::Narrowed;
            return serve(m_firstRows, stop);
        }
        walkOn = !m_source.failed;
        if (!walkOn)
            m_view = last;
    }

    // One transaction for the whole search: every step reads the register as it was when
    // the search began, and the database records one transaction, not one per statement.
    // A walk that may go on keeps its own.
    QElapsedTimer read;
    if (walkOn) {
        read = m_source.read;
    } else {
        close();
        if (Status st = m_db.beginTransaction(); !st)
            return failure(st.error().text());
        read.start();
        found = Candidates();
    }
    if (stopped(stop))
        return failure({});
    if (!found.read) {
        QString error;
        if (!readCandidates(c, stop, found, &error))
            return failure(error);
    }
    const std::vector<int>& candidates = found.ids;
    const bool narrowed = found.narrowed;

    // Candidates are read by their keys and ordered by the database; a longer list comes
    // faster from a walk of the names in order. In any other order the database would sort
    // the whole list, which costs more than many candidates.
    m_candidateCount = narrowed ? static_cast<int>(candidates.size()) : -1;
    const int limit = query.order.isByName() ? m_limits.fetchLimit : 6 * m_limits.fetchLimit;
    const bool fewCandidates = narrowed && candidates.size() <= std::size_t(std::min(limit, kMaxChunks * kChunkIds));
    // A walk from the start would only go over the names the last walk has passed already.
    if (walkOn && !fewCandidates) {
        m_plan = Plan::Narrowed;
        return serve(m_firstRows, stop);
    }
    // In the transaction the candidates were read in.
    m_cursor.reset();
    beginSource(c, query, read);
    if (!walkOn && fewCandidates && !found.few(m_limits.readAtOnce) && query.order.isByName()) {
        // Many candidates: the walk of the names may find a screenful of them sooner than
        // the database reads and orders them all. It walks for as long as that would take;
        // then the candidates are read after all, and at worst the answer took twice as long.
        const qint64 budgetNs = walkBudgetNs(found);
        QElapsedTimer budget;
        budget.start();
        PatientSearchPage page =
            startCursor(c, query, [&] { return budget.nsecsElapsed() >= budgetNs || stopped(stop); });
        if (!page.error.isEmpty() || page.complete || page.rows.size() >= m_firstRows || stopped(stop))
            return page;
        m_cursor.reset();
        beginSource(c, query, read);
    }
    if (fewCandidates)
        return startCandidates(c, candidates, query);
    return startCursor(c, query);
}

// How long a walk of the names may look for a screenful of many candidates: about as long as
// reading and ordering them takes, and at least the walk-on time.
qint64 PatientSearchEngine::walkBudgetNs(const Candidates& found) const
{
    const qint64 reading = found.narrowed ? qint64(found.ids.size()) * m_limits.candidateReadNs : 0;
    return std::max(m_limits.walkOnNs, reading);
}

// A text that holds the last one's (in the same mode and order) lists a part of the last
// list, in its order.
bool PatientSearchEngine::narrows(const Condition& c, const PatientSearchQuery& q) const
{
    if (m_source.failed || m_source.plan == Plan::None || m_source.kind != c.kind || m_source.order != q.order ||
        !m_source.read.isValid() || m_source.read.elapsed() >= kReuseWithinMs)
        return false;
    const QStringView now = body(c.pattern);
    const QStringView before = body(m_view.pattern.isEmpty() ? m_source.pattern : m_view.pattern);
    // Another text that comes to the same condition (the sound of a word not changed by a
    // letter more) lists the same rows; the same text again is a new search.
    if (now == before)
        return q.text != m_view.text;
    return now.size() > before.size() && now.contains(before);
}

// The workers listed under the text's pieces, rarest piece first, until few are left. False
// (with the database's message, or none when `stop` said so) when they could not be read.
bool PatientSearchEngine::readCandidates(const Condition& c, const StopFn& stop, Candidates& out, QString* error)
{
    out = Candidates();
    QStringList pieces = NameIndex::patternTrigrams(c.pattern);
    std::stable_sort(pieces.begin(), pieces.end(), [&](const QString& a, const QString& b) {
        return m_counts->count(c.kind, a) < m_counts->count(c.kind, b);
    });
    for (const QString& piece : pieces) {
        auto listed = m_index.postings(c.kind, piece, m_limits.looseLimit);
        if (!listed) {
            *error = listed.error().text();
            return false;
        }
        if (stopped(stop)) {
            error->clear();
            return false;
        }
        const NameIndex::Postings& p = listed.value();
        if (p.looseRows >= m_limits.packThreshold)
            m_toPack.insert({int(c.kind), piece});
        if (!p.complete)
            continue;
        m_counts->note(c.kind, piece, static_cast<int>(p.ids.size()));
        if (!out.narrowed) {
            out.ids = p.ids;
            out.narrowed = true;
        } else {
            std::vector<int> both;
            both.reserve(std::min(out.ids.size(), p.ids.size()));
            std::set_intersection(out.ids.begin(), out.ids.end(), p.ids.begin(), p.ids.end(), std::back_inserter(both));
            out.ids.swap(both);
        }
        if (out.ids.size() <= std::size_t(m_limits.narrowEnough))
            break;
    }
    out.read = true;
    return true;
}

void PatientSearchEngine::beginSource(const Condition& c, const PatientSearchQuery& q, const QElapsedTimer& read)
{
    m_source = Source();
    m_source.kind = c.kind;
    m_source.pattern = c.pattern;
    m_source.order = q.order;
    m_source.read = read;
    m_view = View();
    m_view.text = q.text;
}

// The rows of the source read so far that the list has not looked at yet.
void PatientSearchEngine::scanSource()
{
    for (; m_view.scanned < m_source.rows.size(); ++m_view.scanned) {
        const auto i = std::size_t(m_view.scanned);
        if (m_view.pattern.isEmpty() ||
            (!m_source.testedNull[i] && likeMatches(m_source.tested.at(m_view.scanned), m_view.pattern)))
            m_view.matched.push_back(static_cast<int>(m_view.scanned));
    }
}

// One more row from the cursor into the source; false at its end or on an error.
bool PatientSearchEngine::readSourceRow(QString* error)
{
    if (!m_cursor || m_source.complete)
        return false;
    if (!m_cursor->next()) {
        if (m_cursor->lastError().isValid()) {
            *error = Database::describeError(m_cursor->lastError()).text();
            m_source.failed = true;
        } else {
            m_source.complete = true;
        }
        close(); // the whole list is read: its transaction ends
        return false;
    }
    m_source.rows.push_back(readRow(*m_cursor));
    const QVariant tested = m_cursor->value(5);
    m_source.tested << tested.toString();
    m_source.testedNull.push_back(tested.isNull());
    return true;
}

void PatientSearchEngine::serveAhead(int count, const StopFn& stop)
{
    QString error;
    scanSource();
    while (qsizetype(m_view.matched.size()) - m_view.served < count && !m_source.complete && !m_source.failed &&
           !stopped(stop) && readSourceRow(&error))
        scanSource();
}

PatientSearchPage PatientSearchEngine::serve(int count, const StopFn& stop)
{
    PatientSearchPage page;
    scanSource();
    while (qsizetype(m_view.matched.size()) - m_view.served < count && !m_source.complete && !m_source.failed) {
        if (stopped(stop))
            break;
        if (!readSourceRow(&page.error))
            break;
        scanSource();
    }
    const qsizetype n = std::min<qsizetype>(count, qsizetype(m_view.matched.size()) - m_view.served);
    page.rows.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        page.rows << m_source.rows.at(m_view.matched[std::size_t(m_view.served + i)]);
    m_view.served += n;
    page.complete = (m_source.complete || m_source.failed) && m_view.served >= qsizetype(m_view.matched.size());
    return page;
}

PatientSearchPage PatientSearchEngine::startCandidates(const Condition& c, const std::vector<int>& ids,
                                                       const PatientSearchQuery& q)
{
    m_plan = m_source.plan = Plan::Candidates;
    if (ids.empty()) {
        close();
        m_source.complete = true;
        return {};
    }
    // The candidates go to the database as texts of fixed-width numbers. The statement cuts
    // each text into pieces of 100 ids (cutting a short text is cheap; the database copies
    // the whole text it cuts from), makes one row per candidate, reads each candidate by his
    // key, keeps him when he meets the SELECT's condition and orders the rest: rows the order
    // holds equal come by NOMEID, so the list is the same however it is read.
    const int width = idWidth(ids);
    const int count = static_cast<int>(ids.size());
    const int chunkBytes = kChunkIds * width;
    const int chunksPerText = kTextBytes / chunkBytes;
    const int idsPerText = chunksPerText * kChunkIds;
    const int chunks = (count + kChunkIds - 1) / kChunkIds;
    const int texts = (count + idsPerText - 1) / idsPerText;
    if (texts > kMaxTexts)
        return startCursor(c, q);
    QVariantList values;
    QStringList textRows;
    for (int t = 0; t < texts; ++t) {
        QString text;
        const int from = t * idsPerText;
        const int to = std::min(count, from + idsPerText);
        text.reserve((to - from) * width);
        for (int i = from; i < to; ++i)
            text += QStringLiteral("%1").arg(ids[std::size_t(i)], width);
        values << text;
        textRows << QStringLiteral("SELECT %1 AS TI, CAST(? AS VARCHAR(%2) CHARACTER SET NONE) AS T FROM RDB$DATABASE")
                        .arg(t)
                        .arg(kTextBytes);
    }
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM "
            "(SELECT B.N AS J, SUBSTRING(P.T FROM MOD(B.N, %2) * %3 + 1 FOR %3) AS CH "
            " FROM (%4) P "
            " LEFT JOIN (WITH RECURSIVE B (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
            "            SELECT N + 1 FROM B WHERE N < %5) SELECT N FROM B) B ON B.N / %2 = P.TI) X "
            "LEFT JOIN (WITH RECURSIVE A (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
            "           SELECT N + 1 FROM A WHERE N < %6) SELECT N FROM A) A ON X.J * %7 + A.N < %8 "
            "LEFT JOIN CADASTRO C ON C.NOMEID = CAST(NULLIF(SUBSTRING(X.CH FROM A.N * %9 + 1 FOR %9), '') AS INTEGER) ")
            .arg(c.columns(QStringLiteral("C")))
            .arg(chunksPerText)
            .arg(chunkBytes)
            .arg(textRows.join(QStringLiteral(" UNION ALL ")))
            .arg(chunks - 1)
            .arg(kChunkIds - 1)
            .arg(kChunkIds)
            .arg(count)
            .arg(width) +
        QStringLiteral("WHERE %1 ORDER BY %2")
            .arg(c.where(QStringLiteral("C")), q.order.sql(QStringLiteral("C"), true));
    values << c.pattern;
    return openCursor({sql}, values);
}

PatientSearchPage PatientSearchEngine::startCursor(const Condition& c, const PatientSearchQuery& q, const StopFn& stop)
{
    const bool navigate = q.order.isByName();
    m_plan = m_source.plan = navigate ? Plan::Navigation : Plan::Scan;
    const QString select = QStringLiteral("SELECT %1 FROM CADASTRO WHERE %2").arg(c.columns(), c.where());
    // Walking the names in order gives the first rows at once, whatever the size of the list;
    // a database without that index (or another order) sorts the list.
    QStringList statements;
    if (navigate)
        statements << select + QStringLiteral(" PLAN (CADASTRO ORDER IDX_CADASTRO_NOME_PTBR) ORDER BY ") +
                          q.order.sql();
    statements << select + QStringLiteral(" ORDER BY ") + q.order.sql({}, true);
    return openCursor(statements, {c.pattern}, stop);
}

// Opens the first of the statements the database accepts as the list's cursor, and reads
// its first rows.
PatientSearchPage PatientSearchEngine::openCursor(const QStringList& statements, const QVariantList& values,
                                                  const StopFn& stop)
{
    m_cursor = std::make_unique<QSqlQuery>(m_db.connection());
    m_cursor->setForwardOnly(true);
    bool ready = false;
    for (const QString& sql : statements)
        if ((ready = m_cursor->prepare(sql)))
            break;
    if (!ready)
        return failure(Database::describeError(m_cursor->lastError()).text());
    for (const QVariant& v : values)
        m_cursor->addBindValue(v);
    if (!m_cursor->exec())
        return failure(Database::describeError(m_cursor->lastError()).text());
    return serve(m_firstRows, stop);
}

PatientSearchPage PatientSearchEngine::more(int count, const StopFn& stop)
{
    return serve(count, stop);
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
