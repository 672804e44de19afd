#include "exam/ConductsCompletion.h"

#include "data/Database.h"

#include <QSqlQuery>

#include <algorithm>

namespace quelvo {

Result<int> ConductsCompletion::run(const Progress& progress)
{
    // The jobs' keys are cut into ranges; each range's jobs without a row get one through an
    // anti-join over that range alone (a range scan of the primary key), so every job is
    // looked at once and the progress moves range by range.
    auto bounds = m_db.exec(QStringLiteral("SELECT MIN(TRABALHOID), MAX(TRABALHOID) FROM TRABALHO"));
    if (!bounds)
        return bounds.error();
    QSqlQuery& q = bounds.value();
    if (!q.next() || q.value(0).isNull()) {
        if (progress)
            progress(0, 0);
        return 0;
    }
    const qlonglong low = q.value(0).toLongLong();
    const qlonglong high = q.value(1).toLongLong();
    const qlonglong span = high - low + 1;
    const int ranges = static_cast<int>(std::min<qlonglong>(kRanges, span));
    const qlonglong step = (span + ranges - 1) / ranges;
    if (progress)
        progress(0, ranges);

    QString flags;
    QString columns;
    for (int i = 1; i <= 15; ++i) {
        columns += QStringLiteral(", CB%1").arg(i);
        flags += QStringLiteral(", 'N'");
    }
    const QString insert = QStringLiteral("INSERT INTO CONDUTAS (TRABALHOID%1) SELECT T.TRABALHOID%2 FROM TRABALHO T "
                                          "WHERE T.TRABALHOID BETWEEN ? AND ? AND NOT EXISTS "
                                          "(SELECT 1 FROM CONDUTAS C WHERE C.TRABALHOID = T.TRABALHOID)")
                               .arg(columns, flags);
    if (Status st = m_db.beginTransaction(); !st)
        return st.error();
    int done = 0;
    for (int range = 0; range < ranges; ++range) {
        const qlonglong first = low + range * step;
        const qlonglong last = std::min(high, first + step - 1);
        auto written = m_db.exec(insert, {first, last});
        if (!written) {
            m_db.rollback();
            return written.error();
        }
        // Another workstation may have completed some meanwhile: what this one wrote counts.
        done += std::max(0, written.value().numRowsAffected());
        if (progress)
            progress(range + 1, ranges);
    }
    if (Status st = m_db.commit(); !st)
        return st.error();
    return done;
}

} // namespace quelvo
