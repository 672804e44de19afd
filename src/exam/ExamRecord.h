#pragma once

#include "core/Result.h"
#include "exam/BodyMassIndex.h"

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace quelvo {

class AppContext;
class RecordSet;
struct ApplyRow;

// dmEMO: the occupational exams of the current job.
//
//   cdsEMO (EMO of the job, not deleted, by DATA then EMOID; the last exam current)
//     + nested cdsExLab (LAB2, with the catalogue's EXAME and BOTAO), cdsCAT, cdsRegCAT (CATREG),
//       cdsAvaliacao, cdsAvaliaTxt (AVALIATEXTO), cdsAdquiridas, cdsAtestado, cdsReceita,
//       cdsQuestionario, cdsQuestionario2, cdsQ1 ... cdsQ6 (QUEST1 ... QUEST6), cdsCondutas24,
//       cdsAcuidade
//   cdsCondutas (CONDUTAS of the job, one row; every post applies at once)
//   cdsExameFunc, cdsExamePer, cdsExameDem (the programmed exams of a function, by FUNCAOID)
//
// One apply writes the exam with every nested row in one transaction. New exams, result rows
// and prescription lines carry provisional negative keys until the apply, which draws
// SEQ_EMO_EMOID, SEQ_EXLAB and SEQ_RECEITAID; the nested rows follow the exam's new key. A
// refused apply discards the pending changes and returns the database's message, once: a
// refused row is never posted again.
//
// Saving an exam completes its conclusion and the job's conducts first (ExamConclusion), then
// computes the next-exam date (NextExamDate). Nothing here asks the user anything: the
// questions and notices of the exam window come from its own checks, and every operation
// returns its status.
class ExamRecord : public QObject
{
    Q_OBJECT
public:
    // Exam types (EMO.TIPO).
    static inline const QString kAdm = QStringLiteral("Adm");
    static inline const QString kPer = QStringLiteral("Per");
    static inline const QString kDem = QStringLiteral("Dem");

    // The dialog shown after a new exam of a worker who already left the job.
    static inline const QString kDismissedTitle = QStringLiteral("NOVO EXAME MÉDICO OCUPACIONAL");
    static inline const QStringList kDismissedLines = {
        QStringLiteral("ESTE FUNCIONÁRIO JÁ FOI DEMITIDO!"),
        QStringLiteral("Você poderá acrescentar novas consultas neste emprego"),
        QStringLiteral("se o retorno do funcionário for no MESMO Setor e Função."),
        QStringLiteral("Caso contrário, CRIE NOVO SETOR E FUNÇÃO.")};
    static inline const QStringList kDismissedButtons = {QStringLiteral("Mesmo   "), QStringLiteral("Outro   "),
                                                         QStringLiteral("Cancelar")};
    enum class DismissedAnswer { Same, Other, Cancel };

    // The line kept in the evaluation text while the return date is chosen by hand.
    static inline const QString kReturnLinePrefix = QStringLiteral("Retornar à consulta no dia ");

    static inline const QString kNoJob = QStringLiteral("Selecione um trabalho antes.");
    static inline const QString kNoExam = QStringLiteral("Selecione um exame antes.");
    static inline const QString kOlderExam = QStringLiteral("Não é possivel editar Exames complementares neste EMO.");
    static inline const QString kExamToday = QStringLiteral("Já existe um exame ocupacional com a data de hoje.");

    explicit ExamRecord(AppContext& context, QObject* parent = nullptr);
    ~ExamRecord() override;

    AppContext& context() const { return m_context; }

    RecordSet* cdsEMO() const { return m_emo; }
    RecordSet* cdsExLab() const { return m_exLab; }
    RecordSet* cdsAvaliacao() const { return m_avaliacao; }
    RecordSet* cdsAvaliaTxt() const { return m_avaliaTxt; }
    RecordSet* cdsAdquiridas() const { return m_adquiridas; }
    RecordSet* cdsCAT() const { return m_cat; }
    RecordSet* cdsRegCAT() const { return m_regCat; }
    RecordSet* cdsAtestado() const { return m_atestado; }
    RecordSet* cdsReceita() const { return m_receita; }
    RecordSet* cdsQuestionario() const { return m_questionario; }
    RecordSet* cdsQuestionario2() const { return m_questionario2; }
    // cdsQ1 ... cdsQ6, n from 1 to 6.
    RecordSet* cdsQ(int n) const;
    RecordSet* cdsCondutas24() const { return m_condutas24; }
    RecordSet* cdsAcuidade() const { return m_acuidade; }
    RecordSet* cdsCondutas() const { return m_condutas; }
    RecordSet* cdsExameFunc() const { return m_exameFunc; }
    RecordSet* cdsExamePer() const { return m_examePer; }
    RecordSet* cdsExameDem() const { return m_exameDem; }

    // --- opening --------------------------------------------------------------------------
    // Opens the exams and the conducts of that job (a null key: none); the last exam becomes
    // current. Pending changes of the previous job are discarded.
    Status openJob(const QVariant& trabalhoId);
    // Follows the current job of the job module (connected to its currentJobChanged).
    void followJob(const QVariant& trabalhoId);
    // Reads the job's exams again; the exam with that key stays current when still listed.
    Status reopen(const QVariant& emoId = {});
    // Reads the three programmed-exam lists of that function.
    Status openProgrammedExams(const QVariant& funcaoId);

    QVariant jobId() const { return m_trabalhoId; }
    bool hasExam() const;
    // The current exam's key (negative while new); null without one.
    QVariant currentExamId() const;
    // The current exam's stored key, for a record keyed by its exam (audiometry, spirometry):
    // an exam still on its provisional key is saved first, since a row keyed by it would break
    // the link to the exam. kNoExam without an exam.
    Result<int> storedExamId();
    // Whether the current exam is the job's most recent one (the last of the list).
    bool isLastExam() const;
    // Whether an exam of the job (not deleted) is dated today.
    Result<bool> hasExamToday() const;

    // While the exam window is open its "Retirar do PCMSO" box counts for a new exam as well.
    void setFormOpen(bool open) { m_formOpen = open; }
    bool isFormOpen() const { return m_formOpen; }

    // --- state ------------------------------------------------------------------------------
    bool isEditing() const;
    bool hasPendingChanges() const;

    // --- new exam ------------------------------------------------------------------------------
    // Whether the worker already left the job: the last exam concluded "Apto para o
    // desligamento", or, with the exam window open, the conduct "Retirar do PCMSO" ticked.
    bool workerLeftJob() const;
    // Appends a new exam: provisional key, the job, today, EMO_APAGADO 'N', TIPO Adm for the
    // job's first exam and Per after it. Afterwards newExamNeedsAnswer() says whether the
    // window must ask the dismissed-worker question.
    Status newExam();
    bool newExamNeedsAnswer() const { return m_askDismissed; }
    // The answer to that question: Same makes the exam an admission exam, Cancel abandons it,
    // Other saves it as it stands (the window then opens the job window).
    Status answerDismissed(DismissedAnswer answer);

    // --- saving -----------------------------------------------------------------------------
    // Posts what is being edited, completes the conclusion and the conducts, computes the
    // next-exam date, keeps the return line of a date chosen by hand, and writes the exam
    // with every nested row. The first exam of a job moves the job's admission date to its
    // date. A refusal is returned once and every pending change of the exam discarded.
    Status save();
    // Writes the pending changes of the exam (apply or discard).
    Status applyExam();
    // Discards every pending change of the exam.
    void cancel();
    // Deletes the current exam (ExamDeletion) and reads the job's exams again; a new exam not
    // saved yet is only discarded. The window asks first and checks the worker's protection.
    Status deleteCurrentExam();

    // The next-exam date shown beside the conclusion: " Retorno: " and the date of the
    // evaluation row, the same date a save stores; empty without one.
    QString returnPreview() const;
    // The next-exam date the current evaluation row gets when saved.
    QDate nextExamDate() const;

    // The body-mass index of the current exam (PESO, ALTURA); also the calculated field IMC
    // of cdsEMO ("IMC: 22,86", empty when it cannot be computed).
    BodyMassIndex::Reading bodyMassIndex() const;

    // --- result rows ------------------------------------------------------------------------------
    // The row of cdsExLab for that catalogue exam (TIPOEXID), or -1.
    int resultRowOf(const QVariant& tipoExId) const;
    // Makes the row of that catalogue exam current and puts it in edit, appended with its
    // defaults when the exam has none; DATA becomes `date`. Refused on an older exam.
    Status editResultRow(const QVariant& tipoExId, const QDate& date);
    // Posts the result row being edited (refused rows are cancelled, the rows read again).
    Status postResultRow();
    // Deletes the current result row: written at once on the job's last exam, undone on an
    // older one.
    Status removeResultRow();

    // --- conducts --------------------------------------------------------------------------------
    // Sets one conduct of the job (CB1 ... CB15) and writes the conducts row; the row is
    // created with every conduct 'N' when the job has none.
    Status setConduct(int number, bool on);
    bool conduct(int number) const;

    // Books the worker on the appointment book when a new exam is appended (the program
    // connects the book); `contato` is where he goes first: "Enfermagem" with the exam window
    // open and no blood pressure yet, "Audiometria" with one, empty with the window closed.
    // Then the job's conduct "Manter agendado" (CB6) is ticked.
    std::function<Status(const QString& contato)> bookWorker;
    static constexpr int kKeepBookedConduct = 6;

    // The change log attaches here: called after each applied row of the exam and of the
    // conducts, with the table's change packet, only while the session's exam audit is on.
    std::function<void(const QString& tabela, const QJsonObject& packet)> changeLogHook;

Q_SIGNALS:
    // Another exam became current (or none).
    void currentExamChanged(const QVariant& emoId);
    // The first exam of a job moved the job's admission date: the job module reads it again.
    void admissionMoved(const QVariant& trabalhoId);
    // The worker's deletion protection was switched on by a new evaluation row.
    void workerProtected(const QVariant& trabalhoId);
    // An error met where no call returns it (rows that could not be read while scrolling).
    void failed(const quelvo::Error& error);

private:
    void buildSets();
    Status beforeUpdate(RecordSet& level, ApplyRow& row);
    Status postDetails();
    Status prepareEvaluation(bool& created);
    Status prepareConducts();
    void applyConclusion();
    void keepReturnLine();
    // Whether the current exam stands where the list's order (date, key) puts it.
    bool examInPlace() const;
    Status moveAdmission();
    Status protectWorker();
    Status openConducts();
    void examScrolled(bool always);

    AppContext& m_context;
    RecordSet* m_emo = nullptr;
    RecordSet* m_exLab = nullptr;
    RecordSet* m_cat = nullptr;
    RecordSet* m_regCat = nullptr;
    RecordSet* m_avaliacao = nullptr;
    RecordSet* m_avaliaTxt = nullptr;
    RecordSet* m_adquiridas = nullptr;
    RecordSet* m_atestado = nullptr;
    RecordSet* m_receita = nullptr;
    RecordSet* m_questionario = nullptr;
    RecordSet* m_questionario2 = nullptr;
    RecordSet* m_q[6] = {};
    RecordSet* m_condutas24 = nullptr;
    RecordSet* m_acuidade = nullptr;
    RecordSet* m_condutas = nullptr;
    RecordSet* m_exameFunc = nullptr;
    RecordSet* m_examePer = nullptr;
    RecordSet* m_exameDem = nullptr;

    QVariant m_trabalhoId;
    QVariant m_lastExamSignal;
    bool m_formOpen = false;
    bool m_askDismissed = false;
    bool m_opening = false;
};

} // namespace quelvo
