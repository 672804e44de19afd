#include "exam/ConductsCompletion.h"

#include "data/Database.h"

#include <QList>
#include <QSqlQuery>

#include <algorithm>

namespace quelvo {

namespace {

const QString kMissing = QStringLiteral("FROM TRABALHO T WHERE NOT EXISTS "
                                        "(SELECT 1 FROM CONDUTAS C WHERE C.TRABALHOID = T.TRABALHOID)");

} // namespace

Result<int> ConductsCompletion::run(const Progress& progress)
{
    // The jobs without a row, found once; then written a range of keys at a time (through the
    // primary key), so that the progress moves without scanning every job again.
    auto missing = m_db.exec(QStringLiteral("SELECT T.TRABALHOID ") + kMissing + QStringLiteral(" ORDER BY 1"));
    if (!missing)
        return missing.error();
    QList<QVariant> keys;
    QSqlQuery& q = missing.value();
    while (q.next())
        keys << q.value(0);
    const int total = static_cast<int>(keys.size());
    if (progress)
        progress(0, total);
    if (total == 0)
        return 0;

    QString flags;
    QString columns;
    for (int i = 1; i <= 15; ++i) {
        columns += QStringLiteral(", CB%1").arg(i);
        flags += QStringLiteral(", 'N'");
    }
    // One statement per batch names its jobs by key (found through the primary key), so no
    // job is looked at twice; a row another workstation wrote meanwhile is not written again.
    const auto insertFor = [&columns, &flags](qsizetype count) {
        QStringList marks(count, QStringLiteral("?"));
        return QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID%1) SELECT T.TRABALHOID%2 FROM TRABALHO T "
                              "WHERE T.TRABALHOID IN (%3) AND NOT EXISTS "
                              "(SELECT 1 FROM CONDUTAS C WHERE C.TRABALHOID = T.TRABALHOID)")
            .arg(columns, flags, marks.join(QStringLiteral(", ")));
    };
    if (Status st = m_db.beginTransaction(); !st)
        return st.error();
    int done = 0;
    const QString fullBatch = insertFor(kBatch);
    for (int first = 0; first < total; first += kBatch) {
        const int count = std::min(total - first, kBatch);
        const QVariantList batch(keys.begin() + first, keys.begin() + first + count);
        auto written = m_db.exec(count == kBatch ? fullBatch : insertFor(count), batch);
        if (!written) {
            m_db.rollback();
            return written.error();
        }
        // Another workstation may have completed some meanwhile: what this one wrote counts.
        done += std::max(0, written.value().numRowsAffected());
        if (progress)
            progress(first + count, total);
    }
    if (Status st = m_db.commit(); !st)
        return st.error();
    return done;
}

} // namespace quelvo
