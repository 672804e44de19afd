#pragma once

#include "data/DatabaseSettings.h"
#include "registry/PatientSearchEngine.h"
#include "registry/PatientSearchPage.h"
#include "registry/PatientSearchQuery.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QThread;

namespace quelvo {

class NamePieceCounts;
class PatientSearchWorker;

// The search window's side of its worker thread. search() only hands the request over,
// so typing never waits for the database; the answer comes back as resultsReady(), and the
// rest of a long list after it as moreRowsReady(). Each request gets the next generation,
// and an answer is shown only when it belongs to the newest request: a slower answer to an
// older text is dropped. The service owns what its searches learn as they go (how common
// each piece of the name index is).
class PatientSearchService : public QObject
{
    Q_OBJECT
public:
    // Opens, in the worker thread, a connection named `connectionName` with `settings`.
    PatientSearchService(const DatabaseSettings& settings, const QString& connectionName, QObject* parent = nullptr);
    ~PatientSearchService() override;

    // Returns the generation of the request.
    int search(const PatientSearchQuery& query);
    // Asks for the next rows of the list shown (once at a time), ahead of the pages that
    // follow by themselves.
    void fetchMore(int count = PatientSearchEngine::kFirstRows);
    int generation() const { return m_generation; }
    bool isFetching() const { return m_fetching; }

public Q_SLOTS:
    // The worker's answers. A page of another generation than the newest is dropped.
    void deliver(const quelvo::PatientSearchPage& page);
    void deliverMore(const quelvo::PatientSearchPage& page);

Q_SIGNALS:
    void resultsReady(const quelvo::PatientSearchPage& page);
    void moreRowsReady(const quelvo::PatientSearchPage& page);

private:
    std::shared_ptr<std::atomic<int>> m_latest;
    std::shared_ptr<NamePieceCounts> m_counts;
    QThread* m_thread = nullptr;
    QPointer<PatientSearchWorker> m_worker;
    int m_generation = 0;
    bool m_fetching = false;
};

} // namespace quelvo
