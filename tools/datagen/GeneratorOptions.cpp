/*
 * Parses the size option into workers, companies and exams; rejected input returns false before
 * any assignment, so the previous values stay.
 */
#include "GeneratorOptions.h"

#include <QStringList>

namespace quelvo::datagen {

bool GeneratorOptions::setSize(const QString& size)
{
    if (size == QLatin1String("small")) {
        workers = 500;
        companies = 20;
        exams = 2500;
        return true;
    }
    if (size == QLatin1String("large")) {
        workers = 200000;
        companies = 1000;
        exams = 1000000;
        return true;
    }
    const QStringList parts = size.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    bool ok3 = false;
    const int w = parts[0].trimmed().toInt(&ok1);
    const int c = parts[1].trimmed().toInt(&ok2);
    const int e = parts[2].trimmed().toInt(&ok3);
    // A custom triple needs at least one worker and one company, allows zero exams and caps each
    // count; "1000, 50, 0" passes because each part is trimmed.
    if (!ok1 || !ok2 || !ok3 || w < 1 || c < 1 || e < 0 || w > 5000000 || c > 100000 || e > 50000000)
        return false;
    workers = w;
    companies = c;
    exams = e;
    return true;
}

} // namespace quelvo::datagen
