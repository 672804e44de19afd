#include "registry/PatientSearchWorker.h"

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "registry/PatientSearchEngine.h"

#include <QTimer>

namespace quelvo {

PatientSearchWorker::PatientSearchWorker(const DatabaseSettings& settings, const QString& connectionName,
                                         std::shared_ptr<std::atomic<int>> latest,
                                         std::shared_ptr<NamePieceCounts> counts)
    : m_settings(settings), m_connectionName(connectionName), m_latest(std::move(latest)), m_counts(std::move(counts))
{
}

PatientSearchWorker::~PatientSearchWorker()
{
    m_engine.reset();
    m_packDb.reset();
    m_db.reset();
}

void PatientSearchWorker::open()
{
    m_db = std::make_unique<Database>(m_connectionName);
    if (Status st = m_db->open(m_settings); !st) {
        m_openError = st.error().text();
        return;
    }
    m_engine = std::make_unique<PatientSearchEngine>(*m_db, PatientSearchEngine::Limits(), m_counts);
    // While the user types the first letters. A failure here is no search's failure: the
    // searches report whatever the database says.
    static_cast<void>(m_engine->warmUp());
}

bool PatientSearchWorker::superseded(int generation) const
{
    return m_latest->load() != generation;
}

// A connection lost under an earlier search (the server restarted, the network dropped) is
// opened again on the next one; so is a connection that could not be opened before.
void PatientSearchWorker::reconnectIfLost()
{
    if (m_engine && !m_connectionLost && !m_db->connectionLost())
        return;
    m_engine.reset(); // its list and cursor belonged to the connection that is gone
    m_packDb.reset();
    m_listGeneration = -1;
    m_connectionLost = false;
    if (!m_db) {
        open();
        return;
    }
    if (Status st = m_db->reconnect(); !st) {
        m_openError = st.error().text();
        return;
    }
    m_openError.clear();
    m_engine = std::make_unique<PatientSearchEngine>(*m_db, PatientSearchEngine::Limits(), m_counts);
}

void PatientSearchWorker::search(int generation, const PatientSearchQuery& query)
{
    if (superseded(generation))
        return;
    PatientSearchPage page;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reconnectIfLost();
        if (!m_engine) {
            page = PatientSearchPage();
            page.error = m_openError;
            break;
        }
        page = m_engine->start(query, [this, generation] { return superseded(generation); });
        m_listGeneration = generation;
        if (!DatabaseError::isConnectionLostText(page.error))
            break;
        m_connectionLost = true; // and once more on a new connection
    }
    if (superseded(generation))
        return;
    page.generation = generation;
    Q_EMIT answered(page);
    if (!page.complete)
        QTimer::singleShot(0, this, [this, generation] { streamRest(generation); });
    else
        QTimer::singleShot(0, this, &PatientSearchWorker::packWhileIdle);
}

// One page of the rest of the list at a time, each from the event loop, so that a newer
// request waits at most one page.
void PatientSearchWorker::streamRest(int generation)
{
    const std::optional<bool> complete = sendMore(generation, kStreamRows);
    if (!complete)
        return;
    if (!*complete)
        QTimer::singleShot(0, this, [this, generation] { streamRest(generation); });
    else
        QTimer::singleShot(0, this, &PatientSearchWorker::packWhileIdle);
}

void PatientSearchWorker::fetchMore(int generation, int count)
{
    static_cast<void>(sendMore(generation, count)); // the window asks again when it needs more
}

// The next rows of the list of `generation`, sent as moreRows; whether the list is complete,
// or nothing when the list is no longer the one asked for.
std::optional<bool> PatientSearchWorker::sendMore(int generation, int count)
{
    if (!m_engine || superseded(generation) || m_listGeneration != generation)
        return std::nullopt;
    PatientSearchPage page = m_engine->more(count, [this, generation] { return superseded(generation); });
    if (DatabaseError::isConnectionLostText(page.error))
        m_connectionLost = true;
    if (superseded(generation))
        return std::nullopt;
    page.generation = generation;
    Q_EMIT moreRows(page);
    return page.complete;
}

// Packing writes, in transactions of its own: it has a connection of its own, so that the
// list being shown keeps its cursor.
void PatientSearchWorker::packWhileIdle()
{
    if (!m_engine || !m_engine->hasPending())
        return;
    if (!m_packDb) {
        m_packDb = std::make_unique<Database>(m_connectionName + QStringLiteral("_PACK"));
        if (!m_packDb->open(m_settings)) {
            m_packDb.reset();
            return;
        }
    }
    const int generation = m_latest->load();
    m_engine->packPending(*m_packDb, [this, generation] { return superseded(generation); });
}

} // namespace quelvo
