#pragma once

#include "core/Result.h"
#include "exam/ExamWindowRegistry.h"
#include "ui/RecordWindow.h"

class QPushButton;
class QTabWidget;

namespace quelvo {

class ExamAnamnesisPage;
class ExamEvaluationPage;
class ExamRecord;
class ExamTestsPage;
class ExamVaccinesPage;
class JobModule;
class LocalTables;
class PatientRecord;
class ScreenCustomizer;

// frmEMO, "QUELVO\Anamnese": the occupational exams of the current worker's current job,
// from the type and vital signs to the conclusion, conducts and next-exam date. The exam
// record (dmEMO) does the work; the window asks what must be asked, checks what the
// physician typed, and reaches the tests and documents of an exam through the registry.
class ExamWindow : public RecordWindow
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("QUELVO\\Anamnese");
    static inline const QString kNewQuestion = QStringLiteral("Novo Exame Médico Ocupacional?");
    static inline const QString kAsoMissing =
        QStringLiteral("Estão faltando dados para emissão do ASO.\nVerifique Setor, Função, EMO ou Avaliação.");
    static inline const QString kNoAso = QStringLiteral("Este EMO não emite ASO.");
    static inline const QString kOlderFunction =
        QStringLiteral("Este não é a função mais recente deste funcionário.\nDeseja imprimir o ASO desta função?");
    static inline const QString kOlderExam =
        QStringLiteral("Este não é o Exame Médico Ocupacional mais recente.\nDeseja mesmo emitir este ASO?");
    static inline const QString kEvaluationMissing = QStringLiteral("Faltam dados da Avaliação.");
    static inline const QString kEvaluationMissingTitle = QStringLiteral("QUELVO\\Exame Médico");
    static inline const QString kCatQuestion = QStringLiteral("Imprimir o formulário da CAT?");
    static inline const QString kCloseTitle = QStringLiteral("AVISO\\Anamnese");
    static inline const QString kCloseQuestion = QStringLiteral("Salvar as alterações efetuadas?");
    static inline const QString kBookTitle = QStringLiteral("AVISO\\AGENDA");
    static inline const QString kBookQuestion = QStringLiteral("Retirar da agenda?");
    static inline const QString kBookMessage = QStringLiteral("Existe uma mensagem na Agenda!");
    static inline const QString kDeleteQuestion =
        QStringLiteral("Deseja apagar este Exame Médico Ocupacional\nCONTRARIANDO O ARTIGO 7.4.5.1 DA NR-7?\n"
                       "(... manter por 20 anos os arquivos ...)");
    static inline const QString kAsoHint = QStringLiteral("Imprimir ASO em duas vias.");
    static inline const QString kEmoHint = QStringLiteral("Imprime Anamnese");

    ExamWindow(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient, LocalTables* tables,
               const ExamWindowRegistry& registry, QWidget* parent = nullptr);
    ~ExamWindow() override;

    ExamRecord& record() const { return m_record; }
    ExamAnamnesisPage* anamnesisPage() const { return m_anamnesis; }
    ExamTestsPage* testsPage() const { return m_tests; }
    ExamVaccinesPage* vaccinesPage() const { return m_vaccines; }
    ExamEvaluationPage* evaluationPage() const { return m_evaluation; }
    QTabWidget* pages() const { return m_tabs; }
    // Shows a page through the rules of leaving the current one; false when it stays.
    bool showPage(QWidget* page);

    // The commands of the buttons beside the pages.
    void printAso();
    void printExamSheet();
    // The exam request of the exams page, then the evaluation page.
    void printExamRequest();

Q_SIGNALS:
    // The window closed through its close rules (the job window closes with it).
    void closed();

protected:
    void search() override {}
    void newRecord() override;
    void editRecord() override;
    void cancelEdit() override;
    void saveRecord() override;
    void deleteRecord() override;
    void print() override;
    void refineActions() override;
    bool queryClose() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* toolButton(const QString& name, const QString& text, const QString& hint);
    void openTool(ExamWindowRegistry::Tool tool, bool needsType);
    void tabChanged(int index);
    void pageShown(QWidget* page);
    Status leavePage(QWidget* page);
    bool evaluationComplete() const;
    bool printDocument(ExamWindowRegistry::Document document, const QVariant& historyRowId = {});
    void closeBookEntry();
    void pointAfterSave();
    void pointTo(QWidget* control);
    bool busy() const;
    QString examType() const;
    void show(const Status& status);

    ExamRecord& m_record;
    JobModule& m_jobs;
    PatientRecord& m_patient;
    LocalTables* m_tables = nullptr;
    const ExamWindowRegistry& m_registry;
    ScreenCustomizer* m_customizer = nullptr;
    QTabWidget* m_tabs = nullptr;
    ExamAnamnesisPage* m_anamnesis = nullptr;
    ExamTestsPage* m_tests = nullptr;
    ExamVaccinesPage* m_vaccines = nullptr;
    ExamEvaluationPage* m_evaluation = nullptr;
    QWidget* m_currentPage = nullptr;
    QPushButton* m_aso = nullptr;
    QPushButton* m_emo = nullptr;
    QPushButton* m_prescription = nullptr;
    QPushButton* m_questionnaires = nullptr;
    QPushButton* m_audiometry = nullptr;
    QPushButton* m_spirometry = nullptr;
    QPushButton* m_vision = nullptr;
    bool m_switching = false;
    bool m_shownOnce = false;
};

} // namespace quelvo
