#pragma once

#include "core/Result.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace quelvo {

class AppContext;
class LocalTables;
class RecordSet;
struct ApplyRow;

// DMTrabalho: the jobs of the current worker.
//
//   cdsTrabalho (TRABALHO of the worker, not deleted, by ADMISSAO; the last current)
//     + nested cdsFuncAnt  (FUNCAOANT, SETOR and FUNCAO names by left joins)
//                          + nested cdsFuncao2 (FUNCAO2, the activity description)
//     + nested cdsFuncRisco (FUNCRISCO, lookup names Risco and Agente)
//                          + nested cdsExpo (EXPOPPP2, the PPP exposure data)
//     + nested cdsResp     (RESPONSAVEL of the job's company; follows the company)
//     + nested cdsEMO      (the job's exams: key, date, type; read-only, the last current)
//   cdsEmpresa2, cdsCoordenador: the job company's other data and coordinator, read-only.
//
// One apply writes the job with every nested row in one transaction; provisional negative
// keys become SEQ_TRABALHO_TRABALHOID, SEQ_FUNCANT_FUNCANTID (passed to FUNCAO2),
// SEQ_FUNCRISCO (passed to EXPOPPP2) and SEQ_RESPONSAVELID values. A refused apply discards
// the pending changes. Nothing here asks the user anything: every operation returns its
// status, and the questions the window asks first have their own methods.
class JobModule : public QObject
{
    Q_OBJECT
public:
    using Choice = QPair<QVariant, QString>; // key, name
    enum class Direction { Up, Down };

    // Errors of this code are shown as warnings, the others as errors.
    static constexpr int kWarningCode = 1;

    // Defaults and offered values.
    static inline const QString kDefaultShift = QStringLiteral("Diurno");
    static inline const QStringList kShifts = {QStringLiteral("alternados"), QStringLiteral("diurno"),
                                               QStringLiteral("não"), QStringLiteral("noturno"), QStringLiteral("sim")};
    static inline const QStringList kIntensities = {QStringLiteral("Ausente"), QStringLiteral("Irrelevante"),
                                                    QStringLiteral("Atenção"), QStringLiteral("Moderado"),
                                                    QStringLiteral("Crítico"), QStringLiteral("Emergencial")};
    static inline const QStringList kYesNo = {QStringLiteral("Sim"), QStringLiteral("Não")};

    // Questions the window asks.
    static inline const QString kNewQuestion = QStringLiteral("Acrescentar novo TRABALHO ou FUNÇÃO?");
    static inline const QString kDeleteQuestion = QStringLiteral("Deletar TRABALHO ou a última FUNÇÃO?");
    static inline const QString kCloseQuestion = QStringLiteral("Gravar as alterações efetuadas?");
    static inline const QString kHideQuestion = QStringLiteral("Grave as alterações efetuadas?");
    static inline const QString kProgramRisksPrefix = QStringLiteral("Adicionar estes riscos na função ");
    static inline const QString kDeleteEmptyJobQuestion =
        QStringLiteral("Sem mais registros. Deseja apagar este Trabalho?");

    // Messages.
    static inline const QString kCompanyMissing = QStringLiteral("O campo EMPRESA não pode estar em branco.");
    static inline const QString kSelectCompany = QStringLiteral("Selecione a Empresa.");
    static inline const QString kWorkedHereBefore = QStringLiteral("Este funcionário já trabalhou nesta Empresa!");
    static inline const QString kCannotDeleteFunction = QStringLiteral("ERRO! Não é possível apagar esta função.");
    static inline const QString kJobHasExams = QStringLiteral("ERRO! Existem consultas neste emprego.");
    static inline const QString kNoRiskPlanned = QStringLiteral("Nenhum risco foi previsto no PCMSO");
    static inline const QString kNoJobs = QStringLiteral("Não existem trabalhos registrados.");
    static inline const QString kOnlyJob = QStringLiteral("Só existe este trabalho");
    static inline const QString kFirstJob = QStringLiteral("Você está no primeiro trabalho.");
    static inline const QString kLastJob = QStringLiteral("Você está no último trabalho.");
    static inline const QString kOtherCompany = QStringLiteral("Impossível mover dados entre empresas diferentes.");
    static inline const QString kNoWorker = QStringLiteral("Selecione um funcionário antes.");
    static inline const QString kNoJob = QStringLiteral("Selecione um trabalho antes.");
    static inline const QString kNoFunction = QStringLiteral("Este trabalho não tem função registrada.");
    static inline const QString kNoExam = QStringLiteral("Selecione o exame a mover.");
    static inline const QString kSaveFirst = QStringLiteral("Grave ou cancele as alterações deste trabalho antes.");
    static inline const QString kEndBeforeStart = QStringLiteral("A data final não pode ser anterior à data inicial.");
    static inline const QString kSectorOfOtherCompany =
        QStringLiteral("O setor escolhido não pertence à empresa deste trabalho.");
    static inline const QString kFunctionOfOtherSector =
        QStringLiteral("A função escolhida não pertence ao setor escolhido.");
    static inline const QString kBadDate = QStringLiteral("Data inválida. Digite a data como dd/mm/aa.");

    // `localTables` gives the companies, sectors, functions, risk maps, risks, agents and
    // occupations; it may be null (no names, no pick lists, no import).
    JobModule(AppContext& context, LocalTables* localTables, QObject* parent = nullptr);
    ~JobModule() override;

    AppContext& context() const { return m_context; }

    RecordSet* cdsTrabalho() const { return m_trabalho; }
    RecordSet* cdsFuncAnt() const { return m_funcAnt; }
    RecordSet* cdsFuncao2() const { return m_funcao2; }
    RecordSet* cdsFuncRisco() const { return m_funcRisco; }
    RecordSet* cdsExpo() const { return m_expo; }
    RecordSet* cdsResp() const { return m_resp; }
    RecordSet* cdsEMO() const { return m_emo; }
    RecordSet* cdsEmpresa2() const { return m_empresa2; }
    RecordSet* cdsCoordenador() const { return m_coordenador; }

    // --- opening and moving ------------------------------------------------------------------
    // Opens the jobs of that worker (a null id: none); the last job becomes current, with its
    // current function and its last exam.
    Status openWorker(const QVariant& nomeId);
    // Reads the worker's jobs again; the job with that key stays current when it is still listed.
    Status reopen(const QVariant& trabalhoId = {});
    QVariant workerId() const { return m_nomeId; }
    // The current job's key (negative while new); null when there is none.
    QVariant currentJobId() const;
    bool hasJob() const;
    // Another job of the list becomes current (the grid's mover). Refused while the current
    // job is being edited.
    Status moveToJob(int row);

    // --- state ---------------------------------------------------------------------------------
    // The job or any nested set being edited.
    bool isEditing() const;
    // Being edited or holding changes not yet written.
    bool hasPendingChanges() const;
    // The row of cdsFuncAnt that is the job's current function: the last by DINICIO, then by
    // key (a new row counts after every saved one); -1 when the job has none.
    int currentFunctionRow() const;
    // Makes that row current in cdsFuncAnt.
    void selectCurrentFunction();
    // The current function's name (FUNCAO of the current history row).
    QString currentFunctionName() const;

    // --- editing -------------------------------------------------------------------------------
    // The list is reopened empty and a new job appended: ADMISSAO today, TURNO "Diurno",
    // TRABALHO_APAGADO 'N'. What was pending is saved first. Refused (kNoWorker) without a
    // saved worker.
    Status newJob();
    // Closes the current function (DFIM today when empty) and appends a new history row
    // starting today.
    Status newFunction();
    Status editJob();
    // Puts the current function in edit (made current first).
    Status editFunction();
    // Posts whatever is being edited and writes the job with all its rows; without a company,
    // kCompanyMissing and nothing is written. Afterwards the list is read again with the
    // saved job current.
    Status saveJob();
    // Cancels the edit and discards every pending change; a new job cancelled shows the
    // worker's jobs again.
    void cancel();
    // The two "|Data de hoje" buttons: ADMISSAO (the job is saved when it has a company) and
    // the current history row's DINICIO (posted, written with the job).
    Status setAdmissionToday();
    Status setStartToday();
    // Whether the job's company is already the company of another job of the worker (the
    // window then shows kWorkedHereBefore as information; the job is kept).
    Result<bool> workedHereBefore() const;
    // The exposure row (EXPOPPP2) and the activity row (FUNCAO2) are one row per risk row and
    // history row: these edit it, or start it when there is none.
    Status editExposure();
    Status editActivity();
    Status newRisk();
    Status removeRisk();
    Status newResponsible();
    Status removeResponsible();

    // A date typed as dd/mm/yy (or dd/mm/yyyy): a two-digit year is read in the century that
    // puts it at most 20 years after today ("24" is 2024). Empty text is a null date.
    Result<QVariant> readDate(const QString& text) const;
    static QDate readDate(const QString& text, const QDate& today);

    // --- pick lists ------------------------------------------------------------------------------
    QList<Choice> companyChoices() const;
    // The sectors of the job's company, by name.
    QList<Choice> sectorChoices() const;
    // The functions of the current history row's sector, by name.
    QList<Choice> functionChoices() const;
    // Occupations by title.
    QList<Choice> occupationChoices() const;
    QList<Choice> riskChoices() const;
    // The agents of one risk type, by name.
    QList<Choice> agentChoices(const QVariant& riscoId);
    QString companyName(const QVariant& firmaId) const;
    QString riskName(const QVariant& riscoId) const;
    QString agentName(const QVariant& agenteId) const;
    QString occupationTitle(const QVariant& cboId) const;

    // --- deletion --------------------------------------------------------------------------------
    // Deletes the current function and writes the job; refused (kCannotDeleteFunction) with
    // fewer than two history rows.
    Status deleteFunction();
    // Soft deletion (PROC_DEL_TRABALHO, not definitive): refused with kJobHasExams while the
    // job has exams. The job keeps its rows; the company's responsible persons are untouched.
    // The list is read again.
    Status deleteJob();
    // The same for the job with that key (the source of a move that left it without exams).
    Status deleteJob(const QVariant& trabalhoId);

    // --- risks -------------------------------------------------------------------------------------
    // A sector and a function chosen on the current history row.
    bool canImportRisks() const;
    // The job already has risk rows: the window confirms the replacement first.
    bool importReplacesRows() const;
    // Replaces the job's risk list with the sector's risk map (EPI = its exposure text) and
    // the function's risks whose agent is not listed yet, and writes the job. Both maps
    // empty: kNoRiskPlanned (code kWarningCode), nothing changed.
    Status importRisks();
    // The job has risk rows and a current function.
    bool canProgramRisks() const;
    // kProgramRisksPrefix + the current function's name in upper case.
    QString programRisksQuestion() const;
    // Adds to MP_FUNCAO of the job's current function one row per agent of the risk list that
    // is in neither the sector's map nor the function's list (each agent once, rows without
    // risk or agent skipped), in one transaction; then reads the risk list again and writes
    // the workstation's company files again.
    Status programRisks();

    // --- moving exams between jobs ------------------------------------------------------------------
    // Why the current job's exam cannot move that way (the five messages), or nothing.
    Status checkExamMove(Direction direction) const;
    // Moves the exam with that EMOID to the previous (Up) or next (Down) job, in one
    // transaction. When the source job has no exam left, its current history row goes too:
    // deleted when the other job's current function is the same, else moved there starting
    // on the exam's date. True when the source job has no exam left (the window then asks
    // kDeleteEmptyJobQuestion and calls deleteJob with the source's key). The source job stays
    // current.
    Result<bool> moveExam(Direction direction, const QVariant& emoId);

    // The change log attaches here: called after each applied row of the jobs with the table's
    // change packet, only while the session's "Trabalho" audit switch is on.
    std::function<void(const QString& tabela, const QJsonObject& packet)> changeLogHook;

Q_SIGNALS:
    // Another job became current (or none): the exam record follows.
    void currentJobChanged(const QVariant& trabalhoId);
    // An error met where no call returns it: rows that could not be read while moving.
    void failed(const quelvo::Error& error);

private:
    // A sector (function) of the local files: its company (sector) and name.
    struct Owned
    {
        QVariant owner;
        QString name;
    };
    struct FileStamp
    {
        QDateTime modified;
        qint64 size = -1;
    };
    struct MapRow
    {
        QVariant risk;
        QVariant agent;
        QVariant exposure;
    };

    void buildSets();
    void buildValidations();
    void jobScrolled();
    void signalCurrentJob(bool always);
    void companyChanged();
    void followCompany(const QVariant& firmaId);
    void loadResponsibles(const QVariant& firmaId);
    void rebuildLookups(const QString& setName);
    void rememberLocalFile(const QString& setName);
    void rereadChangedLocalFiles();
    Status beforeUpdate(RecordSet& level, ApplyRow& row);
    Status postNested();
    Status checkHistoryRow(const QVariant& setorId, const QVariant& funcaoId) const;
    Status checkHistoryRows() const;
    Status applyAndReopen();
    Status openList(const QVariant& nomeId, const QVariant& keepJob);
    int otherJobRow(Direction direction) const;
    QVariant functionOfJob(const QVariant& trabalhoId) const;
    QList<MapRow> mapRows(RecordSet* map, const QString& keyField, const QVariant& key) const;

    AppContext& m_context;
    LocalTables* m_localTables = nullptr;
    RecordSet* m_trabalho = nullptr;
    RecordSet* m_funcAnt = nullptr;
    RecordSet* m_funcao2 = nullptr;
    RecordSet* m_funcRisco = nullptr;
    RecordSet* m_expo = nullptr;
    RecordSet* m_resp = nullptr;
    RecordSet* m_emo = nullptr;
    RecordSet* m_empresa2 = nullptr;
    RecordSet* m_coordenador = nullptr;

    QVariant m_nomeId;         // the worker whose jobs are listed
    QVariant m_companyShown;   // FIRMAID cdsEmpresa2 and cdsCoordenador were read for
    QVariant m_lastJobSignal;  // the job key last signalled
    bool m_newJobList = false; // the list holds only a new job
    bool m_opening = false;
    QHash<int, QString> m_companyNames;
    QHash<int, QString> m_riskNames;
    QHash<int, QString> m_agentNames;
    QHash<int, QVariant> m_agentRisk; // agent -> its risk type
    QHash<int, QString> m_occupationTitles;
    QHash<int, Owned> m_sectors;                 // SETORID -> company, name
    QHash<int, Owned> m_functions;               // FUNCAOID -> sector, name
    QHash<QString, FileStamp> m_localFileStamps; // set name (lower case) -> its file as last read
};

} // namespace quelvo
