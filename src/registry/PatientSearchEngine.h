#pragma once

#include "registry/NameIndex.h"
#include "registry/PatientSearchPage.h"
#include "registry/PatientSearchQuery.h"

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
// that can hold the text; the SELECT's own condition is then tested on those workers alone
// and they are ordered here. A text whose pieces are too common to narrow anything is
// answered by the SELECT itself, walking the names in order so that the first rows come
// at once and the rest as the list scrolls.
class PatientSearchEngine
{
public:
    // How a search was answered.
    enum class Plan { None, Candidates, Navigation, Scan };

    static constexpr int kFirstRows = 40; // rows of a large list read before the answer (a screenful and more)

    // Where the engine changes its way (the defaults suit a register of any size).
    struct Limits
    {
        int looseLimit = 1000;  // loose index rows read for one piece
        int fetchLimit = 5000;  // at most this many candidates are tested and ordered here
        int narrowEnough = 300; // candidates below which no further piece is read
        int packThreshold = 64; // loose rows that make a piece worth packing
    };

    explicit PatientSearchEngine(Database& db);
    PatientSearchEngine(Database& db, const Limits& limits);
    ~PatientSearchEngine();
    PatientSearchEngine(const PatientSearchEngine&) = delete;
    PatientSearchEngine& operator=(const PatientSearchEngine&) = delete;

    using StopFn = std::function<bool()>;

    // The first rows of the list of a query (all of them when the candidates were few);
    // the rest come from more(). `stop` is asked between the steps: once it says true the search
    // ends at once with an empty page that nobody will show.
    PatientSearchPage start(const PatientSearchQuery& query, const StopFn& stop = {});
    // The next rows of the list the last start() opened.
    PatientSearchPage more(int count);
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
    PatientSearchPage startCandidates(const Condition& c, const std::vector<int>& ids, const PatientSearchQuery& q,
                                      const StopFn& stop);
    PatientSearchPage startCursor(const Condition& c, const PatientSearchQuery& q);
    PatientSearchPage readCursor(int count);
    PatientSearchPage failure(const QString& text);
    static void sortRows(QVector<PatientSearchRow>& rows, const PatientSearchOrder& order);
    static PatientSearchRow readRow(const QSqlQuery& q);

    Database& m_db;
    Limits m_limits;
    NameIndex m_index;
    std::unique_ptr<QSqlQuery> m_cursor; // the open list of a walk or scan
    Plan m_plan = Plan::None;
    int m_candidateCount = -1;
    QSet<QPair<int, QString>> m_toPack;
};

} // namespace quelvo
