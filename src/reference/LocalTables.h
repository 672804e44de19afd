#pragma once

#include "core/Prompts.h"
#include "core/Result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quelvo {

class AppContext;
class RecordSet;
class ScreenTable;

// The workstation's copies of the reference tables: one file per table in the home
// folder's Tabelas/, each opened as a local record set under its own name (cdsNatural,
// cdsEmissorCP, T_Screen ...), and the refresh actions of the main window that rewrite a
// file from the database and open its set again.
//
// A set whose file is missing stays closed, except the disease codes, the exam catalogue
// and the medications, which then hold the program's own contents. The disease codes are
// read on first use, not at start-up.
//
// Nothing here opens a box: a refresh returns the box its command shows (success and
// failure alike), every other call returns its error.
class LocalTables : public QObject
{
    Q_OBJECT
public:
    // File names in Tabelas/.
    static inline const QString kNatural = QStringLiteral("Natural.cds");
    static inline const QString kEmissorCP = QStringLiteral("EmissorCP.cds");
    static inline const QString kFirmas = QStringLiteral("Firmas.cds");
    static inline const QString kSetores = QStringLiteral("Setores.cds");
    static inline const QString kFuncoes = QStringLiteral("Funcoes.cds");
    static inline const QString kMRiscos = QStringLiteral("MRiscos.cds");
    static inline const QString kMFuncRisco = QStringLiteral("MFuncRisco.cds");
    static inline const QString kRisco = QStringLiteral("Risco.cds");
    static inline const QString kAgente = QStringLiteral("Agente.cds");
    static inline const QString kCBO = QStringLiteral("CBO.cds");
    static inline const QString kCID10 = QStringLiteral("CID10.cds");
    static inline const QString kExames = QStringLiteral("EXAMES.cds");
    static inline const QString kMedicamentos = QStringLiteral("MEDICAMENTOS.cds");
    static inline const QString kTela = QStringLiteral("Tela.cds");
    static inline const QString kCnae = QStringLiteral("Cnae.cds");

    // The warning shown when a refresh could not write its file.
    static inline const QString kTableNotCreated = QStringLiteral("Erro na criação da tabela.");
    // Error code of a refresh or screen-table change whose file could not be written (the
    // message is kTableNotCreated, the detail says why).
    static constexpr int kFileNotWritten = 1;

    // What a refresh reports: the box its command shows when it is done (a box without text
    // when there is nothing to say), or the error that stopped it.
    using Outcome = Result<MessageRequest>;

    // The box that shows an error of this module or of the screen table: the warning
    // "Erro na criação da tabela." when a file could not be written, the error box otherwise.
    static MessageRequest errorBox(const Error& error);
    // The box of a refresh's outcome, success or failure.
    static MessageRequest outcomeBox(const Outcome& outcome);

    // Opens every set whose file exists (and the built-in sets whose file is missing).
    explicit LocalTables(AppContext& context, QObject* parent = nullptr);
    ~LocalTables() override;

    // A set by its name, or nullptr for an unknown name. Asking for cdsCID reads it the
    // first time (writing its file from the database when it is missing).
    RecordSet* set(const QString& name);
    QStringList setNames() const;

    RecordSet* cdsNatural() { return set(QStringLiteral("cdsNatural")); }
    RecordSet* cdsUF() { return set(QStringLiteral("cdsUF")); }
    RecordSet* cdsEmissorCP() { return set(QStringLiteral("cdsEmissorCP")); }
    RecordSet* cdsCloneEmissor() { return set(QStringLiteral("cdsCloneEmissor")); }
    RecordSet* cdsFirmas() { return set(QStringLiteral("cdsFirmas")); }
    RecordSet* cdsSetores() { return set(QStringLiteral("cdsSetores")); }
    RecordSet* cdsFuncoes() { return set(QStringLiteral("cdsFuncoes")); }
    RecordSet* cdsMRiscos() { return set(QStringLiteral("cdsMRiscos")); }
    RecordSet* cdsMFuncRisco() { return set(QStringLiteral("cdsMFuncRisco")); }
    RecordSet* cdsRisco() { return set(QStringLiteral("cdsRisco")); }
    RecordSet* cdsAgente() { return set(QStringLiteral("cdsAgente")); }
    RecordSet* cdsCBO() { return set(QStringLiteral("cdsCBO")); }
    RecordSet* cdsCID() { return set(QStringLiteral("cdsCID")); }
    RecordSet* cdsExLab() { return set(QStringLiteral("cdsExLab")); }
    RecordSet* cdsMedicamentos() { return set(QStringLiteral("cdsMedicamentos")); }
    RecordSet* T_Screen() { return set(QStringLiteral("T_Screen")); }
    RecordSet* cdsCnae() { return set(QStringLiteral("cdsCnae")); }

    ScreenTable& screenTable() { return *m_screenTable; }
    AppContext& context() { return m_context; }

    QString tablesDir() const;
    QString filePath(const QString& fileName) const;

    // Reads a set's file again (after Setup or the distribution wrote it). A set whose
    // file is missing is closed, or holds the built-in contents when it has them.
    Status reopen(const QString& setName);

    // Start-up: every table whose file is missing gets it written from the database and its
    // set opened from it, so a new workstation has its lists before the first refresh or
    // distribution. Every table is tried; the first failure is returned. The disease codes,
    // read on first use, write their missing file then.
    Status createMissingFiles();

    // --- refresh actions of the main window ----------------------------------------------
    Outcome refreshStates();         // ActAtualizaNatural
    Outcome refreshIssuers();        // acCP
    Outcome refreshCompanies();      // ActTabFirmas
    Outcome refreshRisksAndAgents(); // actRiscoAgente
    Outcome refreshOccupations();    // actCBO
    Outcome refreshDiseaseCodes();   // actCID
    Outcome refreshExams();          // actExamesLab
    Outcome refreshMedications();    // ActTabMedicamentos
    Outcome refreshActivityCodes();  // actCnae
    Outcome refreshScreens();        // ActTelas

    // --- the database-side table module ------------------------------------------------------
    // Setup keeps the database copies of the tables open while it is open. When it is not,
    // a refresh or a screen-table change first does what opening them does (the screen
    // table's maintenance, the function risk map file when it is missing), and the
    // refreshes that say so report their success.
    void setTableModuleOpen(bool open) { m_tableModuleOpen = open; }
    bool isTableModuleOpen() const { return m_tableModuleOpen; }
    Status runTableModuleMaintenance();

    // Writes the file of one table from the database. A file that could not be written is
    // the error kFileNotWritten; a database error keeps its own.
    Status writeSnapshot(const QString& fileName);

    // Writes the rows of a database set (opened over one of these tables) to a file of
    // Tabelas/, creating the folder when needed; a failure is the error kFileNotWritten.
    Status writeFile(const RecordSet& source, const QString& fileName);
    static void copyRows(const RecordSet& source, RecordSet& target);

    // Stores a file of Tabelas/ in its row of the distributed-files table (name, time of
    // last change, bytes), adding the row when it is missing; applied at once.
    Status publish(int handle, const QString& fileName);

    // The SELECT that writes a file, for the files of this module.
    static QString snapshotSql(const QString& fileName);

Q_SIGNALS:
    // A set was read again from its file.
    void setReopened(const QString& setName);

private:
    struct Table;
    static const std::vector<Table>& tables();
    const Table* tableBySet(const QString& setName) const;
    const Table* tableByFile(const QString& fileName) const;
    Status load(const Table& table);
    Status loadBuiltIn(const Table& table, RecordSet& set);
    void ensureDiseaseCodes();
    void linkDetail(RecordSet* master, RecordSet* detail, const QString& field);
    void addLookupNames(RecordSet* set);
    void rebuildLookups();

    enum class Message { None, StatesConfirmation, Issuers, TablesUpdated, Medications };
    enum class When { Always, ModuleCreated };
    Outcome runRefresh(const QStringList& files, const QStringList& setsToReopen, Message message, When when);
    static MessageRequest messageBox(Message message);

    AppContext& m_context;
    QHash<QString, RecordSet*> m_sets;
    std::unique_ptr<ScreenTable> m_screenTable;
    QHash<int, QString> m_riskNames;
    QHash<int, QString> m_agentNames;
    bool m_diseaseCodesRead = false;
    bool m_tableModuleOpen = false;
};

} // namespace quelvo
