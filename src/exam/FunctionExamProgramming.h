#pragma once

#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace quelvo {

class ExamRecord;
class RecordSet;

// The exams programmed for the worker's current function (the function's PCMSO lists): added
// to the exam shown, or written back from the exam's result rows.
//
// The current function of a job is the last row of its function history. Each list is one of
// the exam record's programmed sets: the admission list (MP_EXAMEFUNC), the list of the other
// exams (MP_EXAMEPER) and the dismissal list (MP_EXAMEDEM). Nothing is asked here: the page
// asks, this class does and returns what happened.
class FunctionExamProgramming
{
public:
    enum class Target { Admission, Other, Dismissal };

    static inline const QString kNoRows = QStringLiteral("Nenhum exame complementar selecionado");
    static inline const QString kNoFunction = QStringLiteral("Este trabalho não tem função definida.");

    explicit FunctionExamProgramming(ExamRecord& record);

    // The list an exam of that type programs: Dem the dismissal list, Adm and Mud the
    // admission list, any other type the list of the other exams.
    static Target targetFor(const QString& tipo);

    // Reads the job's current function, its company and name, and its three lists.
    Status openFor(const QVariant& trabalhoId);
    QVariant functionId() const { return m_funcaoId; }
    QString companyName() const { return m_company; }
    QString functionName() const { return m_function; }

    RecordSet* list(Target target) const;
    bool hasRows(Target target) const;

    // Adds every exam of the list to the exam shown: its row is dated again when the exam has
    // one, appended otherwise; each dated `date`. Refused on an older exam.
    Status addToExam(Target target, const QDate& date);

    // --- programming the exam's rows into a list ---------------------------------------------
    // The warning shown when the list already has rows, the question asked before it is
    // replaced, and the message of a failed write.
    QString existingText(Target target) const;
    QString question(Target target) const;
    static QString failureText(Target target);

    // Replaces the list with one row per result row of the exam shown, in one write. The
    // exam's row being edited is posted first. Without rows: kNoRows, nothing written. A
    // refused write discards the list's changes and returns failureText with the database's
    // message.
    Status program(Target target);
    // Whether the exam shown has result rows to program.
    bool examHasRows() const;

private:
    ExamRecord& m_record;
    QVariant m_funcaoId;
    QString m_company;
    QString m_function;
};

} // namespace quelvo
