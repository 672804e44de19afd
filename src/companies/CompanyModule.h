#pragma once

#include "core/Prompts.h"
#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace quelvo {

class AppContext;
class CompanyCoordinator;
class EmailContacts;
class LocalTables;
class RecordSet;

// DMFirmas: the client companies and everything kept per company.
//
//   cdsEmpresas (FIRMA, by name in Portuguese order) + nested cdsEmp2 (EMPRESA_DOIS)
//   cdsSetores  (SETOR of the current company)       + nested cdsMRisco (MP_ESR)
//   cdsFuncao   (FUNCAO of the current sector)        + nested cdsMFuncao (MP_FUNCAO),
//               cdsExameFunc, cdsExamePer, cdsExameDem (the three programmed-exam lists)
//   cdsCoordenador (FCOORDENADOR of the current company)
//
// The sectors follow the current company and the functions the current sector (read again
// whenever the key changes). New rows carry negative keys until their apply, which draws each
// table's generator; nested rows follow their master's new key. A post of a company, sector
// or function applies that set with its nested rows at once (apply or discard: a refusal
// discards every pending change of the set and returns the database's message). Programmed
// exams and risk rows are written with their function or sector.
//
// Risk and exam names come from the workstation's local tables when they are given (lookup
// fields RISCO, AGENTE and EXAME). Nothing here asks the user anything: every operation
// returns its status, and deletions say first what the window must ask (planDeletion).
class CompanyModule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString functionHeading READ functionHeading NOTIFY functionHeadingChanged)
    Q_PROPERTY(int totalSetor READ totalSetor NOTIFY totalSetorChanged)
public:
    // The sub-pages of the company page, in their order.
    enum class Page { List, Sectors, Exams, OtherData, Coordinator };
    // The three programmed-exam lists of a function.
    enum class ExamList { Admission, Other, Dismissal };

    static inline const QString kFunctionHeadingPrefix = QStringLiteral("FUNÇÕES DO SETOR ");
    static inline const QString kHabitualExposure = QStringLiteral("Habitual \\ Permanente");
    static inline const QString kOccasionalExposure = QStringLiteral("Ocasional \\ Intermitente");
    static inline const QString kNoExposure = QStringLiteral("Sem exposição");
    static inline const QString kConfirmCompanyDeletion = QStringLiteral("Quer mesmo apagar esta empresa?");
    static inline const QString kConfirmSectorDeletion =
        QStringLiteral("Quer mesmo apagar este setor com todas as suas funções, riscos e exames programados?");
    static inline const QString kConfirmExamListDeletion =
        QStringLiteral("Quer mesmo apagar todos os exames desta lista da função?");

    // Messages of the checks made at post.
    static inline const QString kCompanyNameMissing = QStringLiteral("Informe o nome da empresa.");
    static inline const QString kSectorNameMissing = QStringLiteral("Informe o nome do setor.");
    static inline const QString kFunctionNameMissing = QStringLiteral("Informe o nome da função.");
    static inline const QString kNegativeHeadCount =
        QStringLiteral("O número de funcionários da função não pode ser negativo.");
    static inline const QString kRiskIncomplete = QStringLiteral("Informe o risco e o agente.");
    static inline const QString kExamMissing = QStringLiteral("Escolha o exame.");
    static inline const QString kExamRepeated = QStringLiteral("Este exame já está programado nesta lista.");
    static inline const QString kExamUnknown = QStringLiteral("Exame não encontrado no catálogo.");

    // What a deletion needs before it runs: nothing to delete, a refusal to show (its box is
    // deletionErrorBox(refusal)), a question to confirm (the OK/Cancel confirmation), or
    // nothing to ask.
    struct DeletionPlan
    {
        enum class Action { Nothing, Refuse, Confirm, Delete };
        Action action = Action::Nothing;
        QString question;
        Error refusal;
    };

    // `localTables` gives the names of risks, agents and exams; it may be null.
    CompanyModule(AppContext& context, LocalTables* localTables, QObject* parent = nullptr);
    ~CompanyModule() override;

    RecordSet* cdsEmpresas() const { return m_empresas; }
    RecordSet* cdsEmp2() const { return m_emp2; }
    RecordSet* cdsSetores() const { return m_setores; }
    RecordSet* cdsMRisco() const { return m_mRisco; }
    RecordSet* cdsFuncao() const { return m_funcao; }
    RecordSet* cdsMFuncao() const { return m_mFuncao; }
    RecordSet* cdsExameFunc() const { return m_exameFunc; }
    RecordSet* cdsExamePer() const { return m_examePer; }
    RecordSet* cdsExameDem() const { return m_exameDem; }
    RecordSet* cdsCoordenador() const;
    // The company's e-mail contacts, read while the other-data page is shown (openContacts).
    EmailContacts* contacts() const { return m_contacts; }
    RecordSet* cdsEmail() const;
    RecordSet* examList(ExamList list) const;
    // The list the exams page shows ("Admissional" at first); its delete clears this one.
    ExamList shownExamList() const { return m_shownList; }
    void setShownExamList(ExamList list) { m_shownList = list; }

    // Opens the companies; the sectors, functions and coordinator of the first follow.
    Status open();
    void close();
    bool isOpen() const;

    // "FUNÇÕES DO SETOR " + the current sector's name in upper case.
    QString functionHeading() const { return m_functionHeading; }
    // The sector's head count: the sum of NFUNC over its functions (null counts 0), as edited.
    int totalSetor() const;

    // Any of the company, sector, function or coordinator sets being edited or holding changes.
    bool hasPendingChanges() const;
    // Whether any of them (or a set nested in them) is being edited.
    bool isEditing() const;

    // --- names and pick lists from the workstation's local tables --------------------------
    using Choice = QPair<QVariant, QString>; // key, name
    QList<Choice> riskChoices() const;
    // The agents of one risk type, by name: what a risk row's agent picker offers.
    QList<Choice> agentChoices(const QVariant& riscoId);
    // The catalogue, by name.
    QList<Choice> examChoices() const;
    QString riskName(const QVariant& riscoId) const;
    QString agentName(const QVariant& agenteId) const;
    QString examName(const QVariant& exameId) const;
    // The risk degree of an economic activity (CNAE key), empty when unknown.
    QString activityRisk(const QVariant& cnaeId) const;

    // The first row of the set whose field starts with the text, case ignored; -1 when none.
    static int findRow(const RecordSet* set, const QString& field, const QString& prefix);

    // --- moving --------------------------------------------------------------------------
    // Another company (sector) becomes current. What is being typed in the sets that follow
    // it is written first; when that is refused the cursor stays where it is and the refusal
    // comes back, the user's text still in its row.
    Status moveCompanyTo(int row);
    Status moveSectorTo(int row);

    // --- new rows ------------------------------------------------------------------------
    Status newCompany();
    // Posts a pending company edit first; the sector belongs to the current company.
    Status newSector();
    // Posts a pending sector edit first; the function belongs to the current sector.
    Status newFunction();
    Status newSectorRisk();
    Status newFunctionRisk();
    // A row of the list for the current function with that exam, written with the function at once.
    Status addProgrammedExam(ExamList list, int exameId);

    // --- saving --------------------------------------------------------------------------
    // Each posts the editing rows of the set and its nested sets and applies (apply or discard).
    Status saveCompany();
    Status saveSector();
    Status saveFunction();
    // The edited row of an exam list is written with its function.
    Status saveProgrammedExam(ExamList list);
    // The other-data row: posted and applied with its company, as when its page is left.
    Status saveOtherData();
    // Typing in the other data: edits the company's row, or starts it when there is none.
    Status beginOtherDataEdit();
    // Whatever is being edited or pending in the company, sector and function sets.
    Status save();
    // Discards every pending change of the company, sector and function sets.
    void cancel();
    // After a save: the workstation's company, sector, function and risk-map files are written
    // again and stored for the other workstations (rows 6, 7, 11, 16 and 19).
    Status publishTables();
    // Discards what is pending in the sector (with its risk rows and its functions) or in the function.
    void cancelSector();
    void cancelFunction();
    // Takes the current risk row out of its sector (function); written with it.
    Status removeSectorRisk();
    Status removeFunctionRisk();
    // Deletes the current row of a programmed-exam list, written with its function at once.
    Status removeProgrammedExam(ExamList list);
    void cancelProgrammedExam(ExamList list);

    // --- company coordinator --------------------------------------------------------------
    // Reads the current company's coordinator again.
    Status openCoordinator();
    // A coordinator row for the current company (saved first when it is new), IMPRIME 'N'. When
    // `practiceCoordinator` and the session's coordinator record exists, it takes NOME in upper
    // case, CRM, FONE as FONE1, FONE1 as FONE2 and EMAIL from it.
    Status newCoordinator(bool practiceCoordinator);
    Status saveCoordinator();
    void cancelCoordinator();
    Status deleteCoordinator();

    // --- e-mail contacts of the current company ---------------------------------------------
    Status openContacts();
    void closeContacts();

    // --- deletions -----------------------------------------------------------------------------
    // What the page's delete command must show or ask first.
    Result<DeletionPlan> planDeletion(Page page);
    // The page's delete command, after the window asked what the plan said. One transaction.
    Status deleteOnPage(Page page);
    // The sector panel's delete: refused while the sector has functions.
    Status deleteSectorFromPanel();
    // The function panel's delete.
    Status deleteFunctionFromPanel();

    // The box of a failed deletion: "Exclusão não permitida, registro presente em outro arquivo"
    // under the title "TRABALHO" with the error icon, the other refusals as warnings.
    static MessageRequest deletionErrorBox(const Error& error);

Q_SIGNALS:
    void functionHeadingChanged(const QString& heading);
    void totalSetorChanged(int total);
    // An error met where no call returns it: rows that could not be read while moving.
    void failed(const quelvo::Error& error);

private:
    void buildSets();
    void buildValidations();
    void followCompany();
    void followSector();
    void updateHeading();
    void reportFollowError(const Error& error);
    Status reopenSectors(const QVariant& firmaId);
    Status reopenFunctions(const QVariant& setorId);
    Status postNested(RecordSet* set);
    Status saveSet(RecordSet* set);
    void clearAgentOfOtherType(RecordSet& set);
    Result<QVariant> agentRisk(const QVariant& agentId) const;
    void rebuildLookups();
    Status reopenKeeping(RecordSet* set, int row);
    QVariant currentKey(RecordSet* set, const QString& field) const;

    AppContext& m_context;
    LocalTables* m_localTables = nullptr;
    RecordSet* m_empresas = nullptr;
    RecordSet* m_emp2 = nullptr;
    RecordSet* m_setores = nullptr;
    RecordSet* m_mRisco = nullptr;
    RecordSet* m_funcao = nullptr;
    RecordSet* m_mFuncao = nullptr;
    RecordSet* m_exameFunc = nullptr;
    RecordSet* m_examePer = nullptr;
    RecordSet* m_exameDem = nullptr;
    CompanyCoordinator* m_coordinator = nullptr;
    EmailContacts* m_contacts = nullptr;

    QVariant m_sectorsOf;   // FIRMAID the sectors were read for
    QVariant m_functionsOf; // SETORID the functions were read for
    QString m_functionHeading;
    int m_lastTotal = 0;
    ExamList m_shownList = ExamList::Admission;
    bool m_opening = false;
    std::optional<Error> m_followError;
    QHash<int, QString> m_riskNames;
    QHash<int, QString> m_agentNames;
    QHash<int, QString> m_examNames;
    RecordSet* m_agentPicker = nullptr; // second cursor over the local agents, filtered by type
};

} // namespace quelvo
