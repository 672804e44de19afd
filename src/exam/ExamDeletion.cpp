/*
 * Runs the deletion of one exam inside a single write transaction: the procedure call, then a
 * count of the job's listed exams left, then the job's conducts row only when that count is zero.
 */
#include "exam/ExamDeletion.h"

#include "data/Database.h"
#include "data/WriteTransaction.h"
#include "exam/ExamProviders.h"

namespace quelvo {

Status ExamDeletion::deleteExam(Database& db, int emoId, int trabalhoId)
{
    return WriteTransaction::run(db, [emoId, trabalhoId](WriteTransaction& t) -> Status {
        if (Status st = t.exec(QStringLiteral("EXECUTE PROCEDURE PROC_DEL_EMO(?, 'N')"), {emoId}); !st)
            return st;
        // The exams the lists show: the same condition as the exam record's.
        auto remaining =
            t.count(QStringLiteral("SELECT COUNT(*) FROM EMO WHERE TRABALHOID = ? AND ") + ExamProviders::kListed,
                    {trabalhoId});
        if (!remaining)
            return remaining.error();
        // One or more listed exams left keep the conducts row; a count of 2 returns success here.
        if (remaining.value() > 0)
            return {};
        return t.exec(QStringLiteral("DELETE FROM CONDUTAS WHERE TRABALHOID = ?"), {trabalhoId});
    });
}

} // namespace quelvo
