#pragma once

#include "data/Provider.h"

#include <QList>
#include <QString>

namespace quelvo {

// What the exam record reads and writes: the select, table, key and key scheme of each of
// its sets.
class ExamProviders
{
public:
    // A nested table with one row per exam, keyed by the exam's EMOID.
    struct OneRowDetail
    {
        QString setName;
        QString table;
        QString columns; // every column but EMOID
    };

    // EMO of the job (:TRABALHOID): not deleted, by date then key; keys from SEQ_EMO_EMOID.
    static Provider exams();
    // LAB2 of the exam (:EMOID) with the catalogue's EXAME and BOTAO; keys from SEQ_EXLAB.
    static Provider results();
    // RECEITA of the exam (:EMOID); keys from SEQ_RECEITAID.
    static Provider prescriptions();
    // CAT, CATREG, AVALIACAO, AVALIATEXTO, ADQUIRIDAS, ATESTADO, QUESTIONARIO, QUESTIONARIO2,
    // QUEST1 ... QUEST6, CONDUTAS24 and ACUIDADE, with the names of their sets.
    static QList<OneRowDetail> oneRowDetails();
    static Provider oneRow(const OneRowDetail& detail);
    // CONDUTAS of the job (:TRABALHOID), applied at every post (apply or discard).
    static Provider conducts();
    // A function's programmed exams (:FUNCAOID): MP_EXAMEFUNC, MP_EXAMEPER or MP_EXAMEDEM.
    static Provider programmedList(const QString& table, const QString& generator);

    // "CB1, CB2, ..." from `from` to `to`, the numbers padded to `width` digits.
    static QString numbered(const QString& prefix, int from, int to, int width = 0);

    static constexpr int kConducts = 15;
    // The filter every list of a job's exams uses: a deleted exam, or one whose flag is null,
    // is not listed.
    static inline const QString kListed = QStringLiteral("EMO_APAGADO <> 'S'");
};

} // namespace quelvo
