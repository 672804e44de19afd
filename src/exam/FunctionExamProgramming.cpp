/*
 * Connects an exam record to the exam lists programmed for a job's current function. `openFor`
 * must come first: it reads the function id, function name and company of the job's latest history
 * row, then asks the record to open its programmed sets for that id. `list` maps a target to one
 * of those sets. `addToExam` turns each exam of a set into a result row of the exam shown, and
 * `program` replaces a set's rows with the exam types of the exam's result rows. The message texts
 * use the company and function names that `openFor` stored.
 */
#include "exam/FunctionExamProgramming.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "exam/AudiometryResult.h"
#include "exam/ExamRecord.h"

#include <QSqlQuery>

namespace quelvo {

namespace {

// Column names shared by the programmed sets and the exam's result rows.
const QString kExameId = QStringLiteral("EXAMEID");
const QString kTipoExId = QStringLiteral("TIPOEXID");
const QString kFuncaoId = QStringLiteral("FUNCAOID");

} // namespace

FunctionExamProgramming::FunctionExamProgramming(ExamRecord& record) : m_record(record) {}

FunctionExamProgramming::Target FunctionExamProgramming::targetFor(const QString& tipo)
{
    // Trimmed so that padded stored types still match; the comparison is case-sensitive.
    const QString t = tipo.trimmed();
    if (t == ExamRecord::kDem)
        return Target::Dismissal;
    if (t == ExamRecord::kAdm || t == QStringLiteral("Mud"))
        return Target::Admission;
    return Target::Other;
}

Status FunctionExamProgramming::openFor(const QVariant& trabalhoId)
{
    // Cleared first so a failed or empty lookup never leaves the previous job's function behind.
    m_funcaoId = QVariant();
    m_company.clear();
    m_function.clear();
    Database* db = m_record.context().database;
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    // A null or non-positive job id skips the lookup, and the sets are opened with a null function
    // id.
    if (!trabalhoId.isNull() && trabalhoId.toLongLong() > 0) {
        // Takes the history row with the latest start date, with undated rows only when none has a
        // date and ties going to the highest FUNCAOANTID: rows 10 and 12 both dated the same day
        // and 11 undated give row 12.
        auto q = db->exec(QStringLiteral("SELECT FIRST 1 H.FUNCAOID, F.FUNCAO, E.FIRMA FROM TRABALHO T "
                                         "JOIN FUNCAOANT H ON H.TRABALHOID = T.TRABALHOID "
                                         "LEFT JOIN FUNCAO F ON F.FUNCAOID = H.FUNCAOID "
                                         "LEFT JOIN FIRMA E ON E.FIRMAID = T.FIRMAID "
                                         "WHERE T.TRABALHOID = ? ORDER BY H.DINICIO DESC NULLS LAST, "
                                         "H.FUNCAOANTID DESC"),
                          {trabalhoId.toInt()});
        if (!q)
            return q.error();
        QSqlQuery& rows = q.value();
        if (rows.next()) {
            // A null function id stays null, so `program` later refuses with `kNoFunction`.
            m_funcaoId = rows.value(0).isNull() ? QVariant() : QVariant(rows.value(0).toInt());
            m_function = rows.value(1).toString().trimmed();
            m_company = rows.value(2).toString().trimmed();
        }
    }
    return m_record.openProgrammedExams(m_funcaoId);
}

RecordSet* FunctionExamProgramming::list(Target target) const
{
    switch (target) {
    case Target::Admission:
        return m_record.cdsExameFunc();
    case Target::Other:
        return m_record.cdsExamePer();
    case Target::Dismissal:
        break;
    }
    // Dismissal is handled after the switch, so every target returns a set.
    return m_record.cdsExameDem();
}

bool FunctionExamProgramming::hasRows(Target target) const
{
    RecordSet* set = list(target);
    // An unopened set counts as having no rows.
    return set->isActive() && !set->isEmpty();
}

Status FunctionExamProgramming::addToExam(Target target, const QDate& date)
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    if (!m_record.isLastExam())
        return makeError(QStringLiteral("Não é possivel editar os exames complementares deste EMO."));
    RecordSet* programmed = list(target);
    // An unopened list is success with nothing added.
    if (!programmed->isActive())
        return {};
    QVariantList exams;
    const int column = programmed->fieldIndex(kExameId);
    // All exam ids are read before any result row is edited.
    for (int r = 0; r < programmed->count(); ++r)
        exams << programmed->valueAt(r, column);
    for (const QVariant& exam : exams) {
        if (exam.isNull())
            continue;
        // Stops at the first failure; rows already posted by earlier passes stay posted.
        if (Status st = m_record.editResultRow(exam, date); !st)
            return st;
        // Each row goes through the audiometry filling between its edit and its post.
        if (Status st = AudiometryResult::fillRow(m_record); !st)
            return st;
        if (Status st = m_record.postResultRow(); !st)
            return st;
    }
    return {};
}

QString FunctionExamProgramming::existingText(Target target) const
{
    QString text;
    switch (target) {
    case Target::Dismissal:
        text = QStringLiteral("Já existem exames programados no PCMSO da empresa\n");
        break;
    case Target::Admission:
        text = QStringLiteral("Já existem exames programados no PCMSO desta função.");
        break;
    case Target::Other:
        text = QStringLiteral("Existem exames no PCMSO nesta função.");
        break;
    }
    return text + m_company.toUpper() + QStringLiteral(" \\ ") + m_function.toUpper();
}

QString FunctionExamProgramming::question(Target target) const
{
    QString kind;
    switch (target) {
    case Target::Dismissal:
        kind = QStringLiteral("DEMISSIONAL,");
        break;
    case Target::Admission:
        kind = QStringLiteral("ADMISSIONAL,");
        break;
    case Target::Other:
        kind = QStringLiteral("PERIÓDICO,");
        break;
    }
    // Admission for company "abc" and function "xyz" reads "Programar estes exames complementares
    // no ADMISSIONAL," then "da empresa ABC," and "na função de XYZ?" on separate lines.
    return QStringLiteral("Programar estes exames complementares no ") + kind + QStringLiteral("\nda empresa ") +
           m_company.toUpper() + QStringLiteral(",\nna função de ") + m_function.toUpper() + QStringLiteral("?");
}

QString FunctionExamProgramming::failureText(Target target)
{
    return target == Target::Dismissal ? QStringLiteral("Falha na programação dos exames.")
                                       : QStringLiteral("Falha na programação destes exames no PCMSO.");
}

bool FunctionExamProgramming::examHasRows() const
{
    RecordSet* rows = m_record.cdsExLab();
    // False when there is no exam or its result set is closed or empty.
    return m_record.hasExam() && rows->isActive() && !rows->isEmpty();
}

Status FunctionExamProgramming::program(Target target)
{
    // The row being edited is posted first, so its exam type is among those read below; if the
    // post fails nothing else runs.
    if (Status st = m_record.postResultRow(); !st)
        return st;
    if (!examHasRows())
        return makeError(kNoRows);
    if (m_funcaoId.isNull())
        return makeError(kNoFunction);
    RecordSet* rows = m_record.cdsExLab();
    QVariantList exams;
    const int column = rows->fieldIndex(kTipoExId);
    // Result rows without an exam type are skipped; repeated types are kept, one list row each.
    for (int r = 0; r < rows->count(); ++r)
        if (!rows->valueAt(r, column).isNull())
            exams << rows->valueAt(r, column);
    // Rows that all lack a type count as no rows, and the list is not touched.
    if (exams.isEmpty())
        return makeError(kNoRows);

    RecordSet* programmed = list(target);
    if (!programmed->isActive())
        if (Status st = programmed->open(); !st)
            return st;
    Status st;
    // Removes rows one at a time from the first until the set is empty; a failed removal ends the
    // loop, and `st` carries its error.
    while (st && !programmed->isEmpty()) {
        programmed->first();
        st = programmed->remove();
    }
    // After any failure no more rows are appended.
    for (const QVariant& exam : exams) {
        if (!st)
            break;
        st = programmed->append();
        if (st) {
            programmed->setValue(kFuncaoId, m_funcaoId);
            programmed->setValue(kExameId, exam);
            st = programmed->post();
        }
    }
    // The removals and appends reach the database in this single write, and only when every cached
    // step succeeded.
    if (st)
        st = programmed->applyUpdates();
    // On failure a pending append is cancelled and all cached changes are discarded; the error
    // joins `failureText` with the database's message.
    if (!st) {
        if (programmed->isEditing())
            programmed->cancel();
        programmed->cancelUpdates();
        return makeError(failureText(target), st.error().text());
    }
    return {};
}

} // namespace quelvo
