#pragma once

#include "data/DatabaseSettings.h"
#include "registry/PatientSearchPage.h"
#include "registry/PatientSearchQuery.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace quelvo {

class Database;
class NamePieceCounts;
class PatientSearchEngine;

// The search engine in the search window's worker thread, on a database connection of its
// own. Every request carries its generation; `latest` holds the newest one the window asked
// for, so work for an older text stops at the next step and is never answered. After the
// first rows of a list the worker sends the rest in pages (moreRows) until the list ends or
// a newer request comes. While no request waits, the worker packs the index pieces its
// searches found loose. A connection that was lost is opened again by the next search,
// which is then run on it.
class PatientSearchWorker : public QObject
{
    Q_OBJECT
public:
    // Rows per page of the rest of a list.
    static constexpr int kStreamRows = 200;

    PatientSearchWorker(const DatabaseSettings& settings, const QString& connectionName,
                        std::shared_ptr<std::atomic<int>> latest, std::shared_ptr<NamePieceCounts> counts);
    ~PatientSearchWorker() override;

    // Run in the worker thread.
    void open();
    void search(int generation, const PatientSearchQuery& query);
    void fetchMore(int generation, int count);

Q_SIGNALS:
    void answered(const quelvo::PatientSearchPage& page);
    void moreRows(const quelvo::PatientSearchPage& page);

private:
    bool superseded(int generation) const;
    void reconnectIfLost();
    void streamRest(int generation);
    std::optional<bool> sendMore(int generation, int count);
    void packWhileIdle();

    DatabaseSettings m_settings;
    QString m_connectionName;
    std::shared_ptr<std::atomic<int>> m_latest;
    std::shared_ptr<NamePieceCounts> m_counts;
    std::unique_ptr<Database> m_db;     // declared before the engine: closed after it
    std::unique_ptr<Database> m_packDb; // opened when there is something to pack
    std::unique_ptr<PatientSearchEngine> m_engine;
    QString m_openError;
    int m_listGeneration = -1; // the generation whose list the engine holds
    bool m_connectionLost = false;
};

} // namespace quelvo
