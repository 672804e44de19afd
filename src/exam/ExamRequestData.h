#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace quelvo {

// What the complementary-exam request prints, read before drawing (ExamRequestLoader).
struct ExamRequestData
{
    // A complementary exam entered on the exam (LAB2 with the catalogue's name and button).
    struct Row
    {
        int key = 0; // TIPOEXID
        QString name;
        int button = 0; // BOTAO; 0 when the exam has none
    };
    // A catalogue entry (EXAME).
    struct Entry
    {
        int key = 0;
        QString name;
    };

    QString name;         // CADASTRO.NOME
    QString recordNumber; // CADASTRO.PRONTUARIO
    QString company;      // the job's company short name
    QList<Row> rows;
    QList<Entry> catalogue; // in any order: the document walks it by name
    QDate today;
};

} // namespace quelvo
