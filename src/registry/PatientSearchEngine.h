#pragma once

#include "registry/NameIndex.h"
#include "registry/NamePieceCounts.h"
#include "registry/PatientSearchPage.h"
#include "registry/PatientSearchQuery.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>

#include <functional>
#include <memory>
#include <vector>

namespace quelvo {

class Database;

// Answers the searches of the search window on one connection, without threads of its own.
//
// The rows listed are exactly those of the window's two SELECTs (PatientSearchQuery::
// kNomeSelect, kFonemaSelect): the engine only chooses how the database finds them. The
// pieces (trigrams) of the searched text name, through the name index, the few workers
// that can hold the text; the SELECT's own condition is then tested on those workers alone,
// which the database orders. A text whose pieces are too common to narrow anything is
// answered by the SELECT itself, walking the names in order. Either way the answer is one
// database cursor in the list's order: the first rows come at once and the rest follow
// from the same cursor (more()), so they continue the first ones exactly.
//
// A text typed on from the last one lists a part of the last list: when that list was read
// a moment ago (kReuseWithinMs), in the same order and mode, the engine keeps the rows of it
// that meet the new condition, in their order, and goes on reading the last list's cursor
// for the rest, instead of asking the database again from the start. The answer then
// reflects the register as the last list read it. A walk of the names that has not yet
// reached a screenful of the new text reads the new text's candidates at once when they are
// few (Limits::readAtOnce); otherwise it goes on for about as long as reading them would take
// (at least kWalkOnMs), then they are read, or, when too many to read, the walk goes on, as a
// walk from the start would only pass the same names again.
//
// The first answer holds the rows the list shows at once (PatientSearchQuery::firstRows): a
// walk stops as soon as it has found them, and the rest come from more().
class PatientSearchEngine
{
public:
    // How a search was answered.
    enum class Plan { None, Candidates, Navigation, Scan, Narrowed };

    static constexpr int kFirstRows = PatientSearchQuery::kScreenful; // first rows when the query does not say
    // How old the last list may be for a text typed on from its text to be answered from it.
    static constexpr int kReuseWithinMs = 5000;
    // How long a walk of the names goes on for a text typed on before the database is asked.
    static constexpr int kWalkOnMs = 10;

    // Where the engine changes its way (the defaults suit a register of any size).
    struct Limits
    {
        int looseLimit = 1000;  // loose index rows read for one piece
        int fetchLimit = 5000;  // at most this many candidates are tested and ordered by the database
        int narrowEnough = 300; // candidates below which no further piece is read
        int packThreshold = 64; // loose rows that make a piece worth packing
        int readAtOnce = 500;   // candidates read rather than walking on for them (kWalkOnMs)
        // About what reading one candidate by its key and ordering it costs: a walk of the
        // names looks for a screenful of many candidates for as long as reading them would take.
        qint64 candidateReadNs = 25000;
        qint64 walkOnNs = qint64(kWalkOnMs) * 1000000; // the least time a walk looks for them
    };

    // `counts` is shared by the engines of one search service; an engine without one keeps
    // its own.
    explicit PatientSearchEngine(Database& db);
    PatientSearchEngine(Database& db, const Limits& limits, std::shared_ptr<NamePieceCounts> counts = {});
    ~PatientSearchEngine();
    PatientSearchEngine(const PatientSearchEngine&) = delete;
    PatientSearchEngine& operator=(const PatientSearchEngine&) = delete;

    using StopFn = std::function<bool()>;

    // Reads what every search needs once per connection (the statements' tables and indices,
    // the phonetic function), so that the first search typed does not pay for it.
    Status warmUp();

    // The first query.firstRows rows of the list of a query (all of them when there are no more);
    // the rest come from more(). `stop` is asked between the steps: once it says true the search
    // ends at once with an empty page that nobody will show.
    PatientSearchPage start(const PatientSearchQuery& query, const StopFn& stop = {});
    // The next rows of the list the last start() opened; `stop` is asked between rows.
    PatientSearchPage more(int count, const StopFn& stop = {});

    // Whether a LIKE pattern (% any run of characters, _ any one character, everything else
    // itself) matches a text, as the database's LIKE does with the binary collation.
    static bool likeMatches(QStringView text, QStringView pattern);
    // Ends the list: its database cursor and the search's transaction.
    void close();

    // Packs the index pieces the searches found with many loose rows, one at a time, for
    // as long as `stop` says false, each in a transaction of its own on `db` (a connection
    // other than the engine's while a list is open). Returns the number packed.
    int packPending(Database& db, const StopFn& stop = {});
    bool hasPending() const { return !m_toPack.isEmpty(); }

    Plan lastPlan() const { return m_plan; }
    int lastCandidates() const { return m_candidateCount; }

private:
    struct Condition;
    // The rows a database cursor gave so far, in the list's order, with what the condition
    // tests (UPPER(NOME) or FONEMA_NOME) for each; a list is these rows, or those of them that
    // meet a narrower pattern.
    struct Source
    {
        NameIndex::Kind kind = NameIndex::Kind::Nome;
        QString pattern; // the condition the database tested
        PatientSearchOrder order;
        Plan plan = Plan::None;
        QVector<PatientSearchRow> rows;
        QStringList tested;
        std::vector<bool> testedNull;
        bool complete = false; // the cursor came to its end
        bool failed = false;
        QElapsedTimer read; // since its register was read
    };
    struct View
    {
        QString text;             // as typed
        QString pattern;          // empty: every row of the source
        std::vector<int> matched; // rows of the source in the list
        qsizetype scanned = 0;    // rows of the source looked at
        qsizetype served = 0;     // rows of the list handed out
    };
    // The workers the name index lists for a condition.
    struct Candidates
    {
        std::vector<int> ids;  // sorted
        bool narrowed = false; // false: no piece narrowed the register (ids is empty)
        bool read = false;
        bool few(int limit) const { return narrowed && ids.size() <= std::size_t(limit); }
    };
    bool narrows(const Condition& c, const PatientSearchQuery& q) const;
    bool readCandidates(const Condition& c, const StopFn& stop, Candidates& out, QString* error);
    void scanSource();
    bool readSourceRow(QString* error);
    PatientSearchPage serve(int count, const StopFn& stop = {});
    void beginSource(const Condition& c, const PatientSearchQuery& q, const QElapsedTimer& read);
    void serveAhead(int count, const StopFn& stop);
    PatientSearchPage startCandidates(const Condition& c, const std::vector<int>& ids, const PatientSearchQuery& q);
    qint64 walkBudgetNs(const Candidates& found) const;
    PatientSearchPage startCursor(const Condition& c, const PatientSearchQuery& q, const StopFn& stop = {});
    PatientSearchPage openCursor(const QStringList& statements, const QVariantList& values, const StopFn& stop = {});
    PatientSearchPage failure(const QString& text);
    static PatientSearchRow readRow(const QSqlQuery& q);

    Database& m_db;
    Limits m_limits;
    std::shared_ptr<NamePieceCounts> m_counts;
    NameIndex m_index;
    std::unique_ptr<QSqlQuery> m_cursor; // the open source
    Source m_source;
    View m_view;
    Plan m_plan = Plan::None;
    int m_candidateCount = -1;
    int m_firstRows = kFirstRows; // of the search being started
    QSet<QPair<int, QString>> m_toPack;
};

} // namespace quelvo
