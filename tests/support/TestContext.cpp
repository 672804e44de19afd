/*
 * Wires a fresh fixture: the AppContext gets the temporary home folder, the scripted prompts and,
 * only when the database copy was made, an open connection. run, scalar and count send statements
 * through that connection and log each failure together with its SQL.
 */
#include "support/TestContext.h"

#include <QtGlobal>

namespace quelvo::test {

TestContext::TestContext() : context(HomePaths(home.path()))
{
    context.prompts = &prompts;
    // Without a valid copy, db and context.database stay null, and isValid() reports false.
    if (testDb.isValid())
        db = testDb.connect();
    context.database = db.get();
}

bool TestContext::run(const QString& sql, const QVariantList& values)
{
    auto q = db->exec(sql, values);
    if (!q)
        qWarning("%s\n%s", qPrintable(q.error().text()), qPrintable(sql));
    return q.ok();
}

QVariant TestContext::scalar(const QString& sql, const QVariantList& values)
{
    auto v = db->scalar(sql, values);
    if (!v) {
        qWarning("%s\n%s", qPrintable(v.error().text()), qPrintable(sql));
        return {};
    }
    return v.value();
}

int TestContext::count(const QString& sql, const QVariantList& values)
{
    const QVariant v = scalar(sql, values);
    // An invalid QVariant is what scalar returns on error, so -1 is kept apart from a real count
    // of 0.
    return v.isValid() ? v.toInt() : -1;
}

void TestContext::fixClock(const QDateTime& now)
{
    context.clock = [now] { return now; };
}

} // namespace quelvo::test
