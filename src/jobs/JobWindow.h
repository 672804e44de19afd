#pragma once

#include "core/Result.h"
#include "ui/RecordWindow.h"

#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quelvo {

class FieldBinder;
class JobModule;
class LocalTables;
class RecordGrid;
class RecordSet;
class ScreenCustomizer;

// frmTrabalho, "Quelvo\Trabalho": the current worker's jobs on three pages chosen by the
// buttons above them — "Atividade" (earlier jobs, the activity description, the job's
// exams), "  FUNÇÃO" (the job, its current function, its risk list and its function
// history) and "Profissografia(PPP)" (the exposure data of the current risk and the
// company's persons responsible for environmental records). It opens on "  FUNÇÃO".
//
// Everything is read and written by the job module; the window asks what must be asked
// and shows what the module returns.
class JobWindow : public RecordWindow
{
    Q_OBJECT
public:
    enum class Page { Activity, Function, Exposure };

    static inline const QString kCaption = QStringLiteral("Quelvo\\Trabalho");
    static inline const QString kConfirmationTitle = QStringLiteral("Confirmação");
    static inline const QString kHideTitle = QStringLiteral("QuelvoMax\\Trabalho");
    static inline const QString kPreviousJobsTitle = QStringLiteral("T R A B A L H O S    A N T E R I O R E S");
    static inline const QString kHistoryTitle = QStringLiteral("F U N Ç Õ E S   N E S T A    E M P R E S A");
    static inline const QString kExposureTitle =
        QStringLiteral("E X P O S I Ç Ã O   A O S   A G E N T E S   L E S I V O S");
    static inline const QString kResponsiblesTitle = QStringLiteral("Responsável pelos registros ambientais");
    static inline const QString kTodayHint = QStringLiteral("|Data de hoje");
    static inline const QString kImportHint = QStringLiteral("Riscos|Importar riscos do mapa de risco ");
    static inline const QString kProgramHint =
        QStringLiteral("|Programar estes riscos no Mapa de Riscos do PCMSO desta Empresa e Função.");
    static inline const QString kComingSoon = QStringLiteral("Disponível em breve");
    // Screen ids of the panel colours.
    static constexpr int kJobColourId = 154;
    static constexpr int kFunctionColourId = 156;

    JobWindow(AppContext& context, JobModule& module, LocalTables* tables, QWidget* parent = nullptr);
    ~JobWindow() override;

    JobModule& module() const { return m_module; }
    Page page() const { return m_page; }
    void showPage(Page page);

    // The hidden commands that move an exam to the job above or below: shown once the user
    // held Ctrl and Shift over the tool strip and then chose the exam list, after the
    // coordinator's password (asked once per opening of the window).
    bool examMoveShown() const;
    void revealExamMove();
    void moveExam(int direction); // 0 up, 1 down

    // F9 goes to the exam window of the job; without an opener the command stays off.
    void setExamOpener(std::function<void()> opener);

    // The risk import and the program-back commands (also run by their buttons).
    void importRisks();
    void programRisks();

protected:
    void search() override {}
    void newRecord() override;
    void editRecord() override;
    void cancelEdit() override;
    void saveRecord() override;
    void deleteRecord() override;
    void refineActions() override;
    bool queryClose() override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildActivityPage();
    QWidget* buildFunctionPage();
    QWidget* buildExposurePage();
    QComboBox* pickerFor(FieldBinder* binder, const QString& field, const QString& name);
    QLineEdit* lineFor(FieldBinder* binder, const QString& field, const QString& name, int maxLength);
    QLineEdit* dateFor(FieldBinder* binder, const QString& field, const QString& name);
    void beginOnTyping(QWidget* control, std::function<Status()> begin, FieldBinder* binder);
    void fillPickers();
    void fillFunctionPicker();
    void updateCounts();
    bool saveJob();
    void show(const Status& status);
    void showModuleError(const Error& error);
    int askThree(const QString& question);

    JobModule& m_module;
    LocalTables* m_tables = nullptr;
    Page m_page = Page::Function;
    QStackedWidget* m_pages = nullptr;
    QList<QPushButton*> m_pageButtons;
    FieldBinder* m_historyBinder = nullptr;
    FieldBinder* m_activityBinder = nullptr;
    FieldBinder* m_exposureBinder = nullptr;
    QComboBox* m_company = nullptr;
    QComboBox* m_shift = nullptr;
    QComboBox* m_sector = nullptr;
    QComboBox* m_function = nullptr;
    QComboBox* m_occupation = nullptr;
    RecordGrid* m_jobs = nullptr;
    RecordGrid* m_history = nullptr;
    RecordGrid* m_risks = nullptr;
    RecordGrid* m_exams = nullptr;
    RecordGrid* m_responsibles = nullptr;
    QLabel* m_riskCount = nullptr;
    QLabel* m_examCount = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_program = nullptr;
    QPushButton* m_examListButton = nullptr;
    QToolButton* m_examUp = nullptr;
    QToolButton* m_examDown = nullptr;
    QAction* m_actGoExam = nullptr;
    std::function<void()> m_examOpener;
    QList<QWidget*> m_jobPanels;
    QList<QWidget*> m_functionPanels;
    ScreenCustomizer* m_customizer = nullptr;
    bool m_secretGesture = false;   // Ctrl+Shift seen over the tool strip
    bool m_examMoveAllowed = false; // the coordinator's password given in this opening
};

} // namespace quelvo
