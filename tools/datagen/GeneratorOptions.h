#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace quelvo::datagen {

// What to generate: the size of the practice, the seed and the reference date every
// generated date is based on (nothing depends on the clock, so a seed always gives the
// same practice).
struct GeneratorOptions
{
    int workers = 500;
    int companies = 20;
    int exams = 2500;
    quint64 seed = 1;
    QDate today = QDate(2026, 12, 14);
    QString municipalitiesPath; // empty: the program's table, then the IBGE file, then a built-in list
    QString statesPath;
    int rowsPerTransaction = 20000;

    // "small" (the demo: 500 workers, 20 companies, about 2,500 exams), "large" (200,000
    // workers, 1,000 companies, about 1,000,000 exams) or "<workers>,<companies>,<exams>".
    bool setSize(const QString& size);
};

} // namespace quelvo::datagen
