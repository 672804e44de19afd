#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace quelvo {

class Database;

// Deleting an occupational exam. The exam is only marked deleted (PROC_DEL_EMO with 'N': the
// law keeps its records for twenty years); the job's conducts row goes too, but only when no
// other exam of the job remains, so that "Retirar do PCMSO", the PCA and "EMO incompleto" of
// the remaining exams survive. Both in one transaction.
class ExamDeletion
{
public:
    static inline const QString kNotAuthorised = QStringLiteral("VOCÊ NÃO ESTÁ AUTORIZADO A APAGAR DADOS.");
    static inline const QString kInformationTitle = QStringLiteral("I N F O R M A Ç Ã O");
    static inline const QStringList kQuestion = {QStringLiteral("Deseja apagar este Exame Médico Ocupacional"),
                                                 QStringLiteral("CONTRARIANDO O ARTIGO 7.4.5.1 DA NR-7?"),
                                                 QStringLiteral("(... manter por 20 anos os arquivos ...)")};
    static inline const QString kQuestionTitle = QStringLiteral("C O N F I R M A Ç Ã O");

    // Deletes exam `emoId` of job `trabalhoId`; a refusal returns the database's message.
    static Status deleteExam(Database& db, int emoId, int trabalhoId);
};

} // namespace quelvo
