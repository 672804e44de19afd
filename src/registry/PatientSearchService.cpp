/*
 * Runs the search window's queries on a worker thread and keeps only the answers to the newest
 * request. The constructor starts the thread and queues the worker's open(). search() and
 * fetchMore() queue calls to the worker, and its answers return through queued connections to
 * deliver() and deliverMore(). The shared atomic m_latest tells the worker the newest generation.
 * NamePieceCounts is shared with the worker for as long as both live.
 */
#include "registry/PatientSearchService.h"

#include "registry/NamePieceCounts.h"
#include "registry/PatientSearchWorker.h"

#include <QThread>

namespace quelvo {

PatientSearchService::PatientSearchService(const DatabaseSettings& settings, const QString& connectionName,
                                           QObject* parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<int>>(0)), m_counts(std::make_shared<NamePieceCounts>())
{
    // Registering these types lets the queued connections carry pages and queries between the
    // threads.
    qRegisterMetaType<quelvo::PatientSearchPage>();
    qRegisterMetaType<quelvo::PatientSearchQuery>();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("PatientSearch"));
    auto* worker = new PatientSearchWorker(settings, connectionName, m_latest, m_counts);
    worker->moveToThread(m_thread);
    m_worker = worker;
    // The worker has no parent, since it lives in another thread; it is deleted once the thread's
    // loop has finished.
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &PatientSearchWorker::answered, this, &PatientSearchService::deliver, Qt::QueuedConnection);
    connect(worker, &PatientSearchWorker::moreRows, this, &PatientSearchService::deliverMore, Qt::QueuedConnection);
    m_thread->start();
    QMetaObject::invokeMethod(
        worker, [worker] { worker->open(); }, Qt::QueuedConnection);
}

PatientSearchService::~PatientSearchService()
{
    // Whatever the worker is doing stops at its next step.
    m_latest->store(-1);
    m_thread->quit();
    // wait() blocks until the worker thread has ended, so no worker call runs after the service is
    // gone.
    m_thread->wait();
}

int PatientSearchService::search(const PatientSearchQuery& query)
{
    const int generation = ++m_generation;
    // The generation is stored before the call is queued, so a worker still busy with an older
    // request can see that it is no longer wanted.
    m_latest->store(generation);
    // A new list starts with no fetch pending, so its first moreWanted is not swallowed.
    m_fetching = false;
    if (PatientSearchWorker* worker = m_worker)
        QMetaObject::invokeMethod(
            worker, [worker, generation, query] { worker->search(generation, query); }, Qt::QueuedConnection);
    return generation;
}

void PatientSearchService::fetchMore(int count)
{
    // Only one fetch is outstanding at a time. The flag is cleared by a page of the current
    // generation in deliverMore or by the next search().
    if (m_fetching)
        return;
    m_fetching = true;
    const int generation = m_generation;
    if (PatientSearchWorker* worker = m_worker)
        QMetaObject::invokeMethod(
            worker, [worker, generation, count] { worker->fetchMore(generation, count); }, Qt::QueuedConnection);
}

void PatientSearchService::deliver(const PatientSearchPage& page)
{
    // Example: "SIL" is generation 4 and "SILV" is generation 5; a late answer to 4 arrives after
    // 5 was asked and is dropped here.
    if (page.generation != m_generation)
        return;
    Q_EMIT resultsReady(page);
}

void PatientSearchService::deliverMore(const PatientSearchPage& page)
{
    if (page.generation != m_generation)
        return;
    m_fetching = false;
    Q_EMIT moreRowsReady(page);
}

} // namespace quelvo
