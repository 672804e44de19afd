/*
 * Runs one search through PatientSearchService, then uses a separate connection to kill every
 * other user attachment, which includes the service's connection. A second search must still be
 * answered, with one row and no error text. The worker row is inserted through a connection that
 * is closed when its inner block ends, before the service starts.
 */
#include "data/Database.h"
#include "registry/PatientSearchService.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelvo;
using namespace quelvo::test;

// The search window's worker has a connection of its own: when it is lost (a server restart)
// the next search opens it again and answers on it, without an error for the user.
class PatientSearchReconnectTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lostConnectionReopensOnTheNextSearch()
    {
        TestDatabase file;
        QVERIFY2(file.isValid(), qPrintable(file.error()));
        {
            // This connection exists only inside the block; it ends there and is not among the
            // attachments killed later.
            auto db = file.connect(QStringLiteral("QVX_FILL"));
            QVERIFY(db);
            QVERIFY(db->exec(QStringLiteral("INSERT INTO CADASTRO (NOMEID, NOME) VALUES (1, 'MARIA SOUZA')")));
        }
        PatientSearchService service(file.settings(), QStringLiteral("QVX_SEARCH_RECONNECT"));
        QSignalSpy shown(&service, &PatientSearchService::resultsReady);
        PatientSearchQuery query;
        query.text = QStringLiteral("SOUZA");
        service.search(query);
        // The first answer, up to 20 seconds later, must hold the one inserted worker.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
        QCOMPARE(shown.at(0).at(0).value<PatientSearchPage>().rows.size(), 1);

        auto killer = file.connect(QStringLiteral("QVX_KILLER"));
        QVERIFY(killer);
        // Deletes every non-system attachment except the killer's own, so the service loses its
        // connection.
        QVERIFY(killer->exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS "
                                            "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0")));

        query.text = QStringLiteral("MARIA");
        service.search(query);
        // The second answer must arrive with no error text and still find MARIA SOUZA.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 20000);
        const auto page = shown.at(1).at(0).value<PatientSearchPage>();
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.rows.size(), 1);
    }
};

QTEST_GUILESS_MAIN(PatientSearchReconnectTest)
#include "PatientSearchReconnectTest.moc"
