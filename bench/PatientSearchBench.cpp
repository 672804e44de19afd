// quelvo-bench-search: the search window's answer to each keystroke, next to the window's
// bare SELECT run by the Firebird client library.
//
//   quelvo-bench-search <database> [passes]
//
// Types "MARIA DA SILVA", "SOUZA" and "JOSE CARLOS" letter by letter (the mode of each
// text as the window chooses it, the list by name) and times, per keystroke, the search
// engine's first answer (the rows the grid shows first) on its own connection, as the
// window's worker thread runs it. Between two keystrokes the rest of the list is read, as
// the worker thread sends it after the first rows, for at most the time between two keys of
// a quick typist (kTypingIntervalMs); it is not counted. Pass 1 is the first typing on the database as it comes
// (after a bulk load the index pieces are still loose rows); between passes the engine
// packs what it found loose, as the worker does while the user is idle. Then the same
// keystrokes through the worker thread, and the bare figure: the same SELECT
// (kNomeSelect / kFonemaSelect with the value written in), every row fetched.
//
// The engine is warmed up first, as the worker thread does when the window opens (its
// time is shown apart). A database without the name index, or without the index of the
// names in Portuguese order, is brought up to date first (the schema upgrade builds them;
// this writes to the database).

#include "BareFirebird.h"
#include "Measurement.h"
#include "core/InstallationSettings.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "registry/PatientSearchEngine.h"
#include "registry/PatientSearchService.h"
#include "registry/PatientSearchWindow.h"
#include "registry/PatientSearchWorker.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace quelvo;
using namespace quelvo::bench;

namespace {

constexpr int kTypingIntervalMs = 150;

void out(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double rank = p * double(v.size() - 1);
    const auto lo = static_cast<std::size_t>(rank);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
}

QString summary(const std::vector<double>& v)
{
    return QStringLiteral("median %1 ms   p90 %2 ms   max %3 ms   (%4 keystrokes)")
        .arg(percentile(v, 0.5), 7, 'f', 2)
        .arg(percentile(v, 0.9), 7, 'f', 2)
        .arg(percentile(v, 1.0), 7, 'f', 2)
        .arg(v.size());
}

QString planName(PatientSearchEngine::Plan p)
{
    switch (p) {
    case PatientSearchEngine::Plan::Candidates:
        return QStringLiteral("candidates");
    case PatientSearchEngine::Plan::Navigation:
        return QStringLiteral("name walk");
    case PatientSearchEngine::Plan::Scan:
        return QStringLiteral("scan");
    case PatientSearchEngine::Plan::Narrowed:
        return QStringLiteral("last list narrowed");
    case PatientSearchEngine::Plan::None:
        break;
    }
    return QStringLiteral("-");
}

// The window's SELECT with its value written in, for the bare client library.
QByteArray bareSelect(const PatientSearchQuery& q)
{
    QString value = q.parameter();
    value.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString sql =
        q.mode == PatientSearchQuery::Mode::Nome ? PatientSearchQuery::kNomeSelect : PatientSearchQuery::kFonemaSelect;
    sql.replace(QStringLiteral(":NOME"), QLatin1Char('\'') + value + QLatin1Char('\''));
    return sql.toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: quelvo-bench-search <database> [passes]\n");
        return 2;
    }
    const QString path = args.at(1);
    const int passes = args.size() > 2 ? std::max(2, args.at(2).toInt()) : 3;
    DatabaseSettings settings;
    settings.caminho = path;
    settings.usuario = QStringLiteral("SYSDBA");
    settings.password = qEnvironmentVariable("QUELVO_SYSDBA_PASSWORD");

    Database db(QStringLiteral("QVX_BENCH_SEARCH"));
    if (Status st = db.open(settings); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    const bool namesInOrder =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_CADASTRO_NOME_PTBR'"))
            .valueOr(0)
            .toInt() > 0;
    if (!db.hasRelation(QStringLiteral("NOME_TRIGRAMA")) || !namesInOrder) {
        out(QStringLiteral("the database lacks the name index or the names' Portuguese order: schema upgrade..."));
        QTemporaryDir home;
        InstallationSettings installation(home.filePath(QStringLiteral("Instalacao.ini")));
        QElapsedTimer t;
        t.start();
        SchemaUpgrade up(db, installation);
        if (Status st = up.run(QDate::currentDate()); !st) {
            out(QStringLiteral("ERROR: %1").arg(st.error().text()));
            return 1;
        }
        out(QStringLiteral("  upgrade: %1 s").arg(double(t.elapsed()) / 1000, 0, 'f', 1));
    }
    const qint64 workers = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CADASTRO")).valueOr(0).toLongLong();
    out(QStringLiteral("== name search per keystroke, %1 workers (%2)").arg(workers).arg(path));
    const qint64 loose =
        db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT FIRST 1000001 1 AS X FROM NOME_TRIGRAMA)) + "
                                 "(SELECT COUNT(*) FROM (SELECT FIRST 1000001 1 AS X FROM FONEMA_TRIGRAMA)) "
                                 "FROM RDB$DATABASE"))
            .valueOr(0)
            .toLongLong();
    const qint64 packedRows =
        db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM NOME_TRIGRAMA_LISTA) + "
                                 "(SELECT COUNT(*) FROM FONEMA_TRIGRAMA_LISTA) FROM RDB$DATABASE"))
            .valueOr(0)
            .toLongLong();
    out(QStringLiteral("  index at the start: %1%2 loose rows, %3 packed rows")
            .arg(loose > 2000000 ? QStringLiteral("more than ") : QString())
            .arg(std::min<qint64>(loose, 2000000))
            .arg(packedRows));

    const QStringList words{QStringLiteral("MARIA DA SILVA"), QStringLiteral("SOUZA"), QStringLiteral("JOSE CARLOS")};
    QList<PatientSearchQuery> typed;
    for (const QString& w : words)
        for (int n = 1; n <= w.size(); ++n) {
            PatientSearchQuery q;
            q.text = w.left(n);
            q.mode = PatientSearchQuery::modeFor(q.text);
            // What the window asks for at its size when it opens (13 rows shown).
            q.firstRows = PatientSearchWindow::kMinimumFirstRows;
            typed << q;
        }

    // The engine on a connection of its own, as the worker thread has it.
    Database searchDb(QStringLiteral("QVX_BENCH_SEARCH_WORKER"));
    if (Status st = searchDb.open(settings); !st) {
        out(QStringLiteral("ERROR: %1").arg(st.error().text()));
        return 1;
    }
    PatientSearchEngine engine(searchDb);
    {
        Status warm;
        const double ms = Measurement::time([&] { warm = engine.warmUp(); });
        out(QStringLiteral("  warm-up of the search connection (when the window opens): %1 ms%2")
                .arg(ms, 0, 'f', 2)
                .arg(warm ? QString() : QStringLiteral("  ERROR: ") + warm.error().text()));
    }
    std::vector<std::vector<double>> times(static_cast<std::size_t>(passes));
    QStringList detail;
    for (int pass = 0; pass < passes; ++pass) {
        for (const PatientSearchQuery& q : typed) {
            PatientSearchPage page;
            const double ms = Measurement::time([&] { page = engine.start(q); });
            times[std::size_t(pass)].push_back(ms);
            const PatientSearchEngine::Plan plan = engine.lastPlan();
            // The rest of the list, while the next key is not typed yet.
            QElapsedTimer typing;
            typing.start();
            for (PatientSearchPage rest = page; !rest.complete && typing.elapsed() < kTypingIntervalMs;)
                rest = engine.more(PatientSearchWorker::kStreamRows);
            if (!page.error.isEmpty())
                out(QStringLiteral("  ERROR '%1': %2").arg(q.text, page.error));
            if (pass == 0 || pass == passes - 1)
                detail << QStringLiteral("    pass %1 %2 %3 %4 ms  %5 rows%6  %7 (%8 candidates)")
                              .arg(pass + 1)
                              .arg(QLatin1Char('"') + q.text + QLatin1Char('"'), -17)
                              .arg(PatientSearchQuery::modeCaption(q.mode), -6)
                              .arg(ms, 8, 'f', 2)
                              .arg(page.rows.size(), 5)
                              .arg(page.complete ? QStringLiteral(" ") : QStringLiteral("+"))
                              .arg(planName(plan))
                              .arg(engine.lastCandidates());
        }
        engine.close();
        QElapsedTimer t;
        t.start();
        const int packed = engine.packPending(searchDb);
        if (packed > 0)
            out(QStringLiteral("  after pass %1: %2 index pieces packed in %3 s")
                    .arg(pass + 1)
                    .arg(packed)
                    .arg(double(t.elapsed()) / 1000, 0, 'f', 2));
    }
    for (const QString& l : detail)
        out(l);

    // The same keystrokes through the window's worker thread, one every kTypingIntervalMs at
    // the most: the time from the request to the answer on the user-interface thread, and the
    // time the user-interface thread spends.
    std::vector<double> threaded;
    QStringList threadedDetail;
    std::vector<double> uiThread;
    {
        PatientSearchService service(settings, QStringLiteral("QVX_BENCH_SEARCH_THREAD"));
        {
            // The window is open a moment before the first key: its worker connects and warms up.
            QEventLoop opening;
            QTimer::singleShot(1000, &opening, &QEventLoop::quit);
            opening.exec();
        }
        for (const PatientSearchQuery& q : typed) {
            QEventLoop loop;
            QElapsedTimer t;
            QObject::connect(&service, &PatientSearchService::resultsReady, &loop, &QEventLoop::quit);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            t.start();
            service.search(q);
            uiThread.push_back(double(t.nsecsElapsed()) / 1e6);
            loop.exec();
            threaded.push_back(double(t.nsecsElapsed()) / 1e6);
            threadedDetail << QStringLiteral("    thread %1 %2 %3 ms")
                                  .arg(QLatin1Char('"') + q.text + QLatin1Char('"'), -17)
                                  .arg(PatientSearchQuery::modeCaption(q.mode), -6)
                                  .arg(threaded.back(), 8, 'f', 2);
            QEventLoop pause;
            QTimer::singleShot(std::max<qint64>(0, kTypingIntervalMs - t.elapsed()), &pause, &QEventLoop::quit);
            pause.exec();
        }
    }

    for (const QString& l : threadedDetail)
        out(l);

    std::vector<double> bare;
    BareFirebird fb;
    if (!fb.attach(path)) {
        out(QStringLiteral("ERROR: %1").arg(fb.lastError()));
        return 1;
    }
    for (const PatientSearchQuery& q : typed) {
        const QByteArray sql = bareSelect(q);
        bare.push_back(Measurement::time([&] { fb.select(sql); }));
    }

    out(QStringLiteral("  %1 %2").arg(QStringLiteral("first typing"), -44).arg(summary(times.front())));
    for (int pass = 1; pass < passes; ++pass)
        out(QStringLiteral("  %1 %2")
                .arg(QStringLiteral("typing again, pass %1").arg(pass + 1), -44)
                .arg(summary(times[std::size_t(pass)])));
    out(QStringLiteral("  (the rest of each list read for up to %1 ms after its first rows)").arg(kTypingIntervalMs));
    out(QStringLiteral("  %1 %2")
            .arg(QStringLiteral("through the worker thread (request->answer)"), -44)
            .arg(summary(threaded)));
    out(QStringLiteral("  %1 %2")
            .arg(QStringLiteral("user-interface thread per keystroke"), -44)
            .arg(summary(uiThread)));
    out(QStringLiteral("  %1 %2").arg(QStringLiteral("bare: the window's SELECT, all rows"), -44).arg(summary(bare)));
    return 0;
}
