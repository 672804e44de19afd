#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quelvo {

class AppContext;
class CatPanel;
class ExamRecord;
class FieldBinder;
class JobModule;
class LocalTables;
class PatientRecord;
class RecordGrid;
class ScreenCustomizer;

// The exam window's first page, "Anamnese": the job's exams, the exam's date and type, the
// vital signs with the body-mass index, the job's company, sector and function, and a page
// area with the twelve clinical-findings panels, the accident data (CatPanel, for `Aci`
// exams, switched with the findings by the button beside the type) or the worker's
// preliminary questionnaire.
class ExamAnamnesisPage : public QWidget
{
    Q_OBJECT
public:
    enum class Area { Findings, Accident, Questionnaire };

    static inline const QString kCaption = QStringLiteral("Anamnese");
    static inline const QString kSelectType = QStringLiteral("Selecione o tipo de E.M.O.");
    static inline const QString kSelectExam = QStringLiteral("Selecione o EXAME MÉDICO OCUPACIONAL.");
    static inline const QString kHeightTooTall = QStringLiteral("Êrro! Altura maior que a normal.");
    static inline const QString kWeightWrong = QStringLiteral("Êrro! Provávelmente o peso está errado.");
    static inline const QString kTypeTitle = QStringLiteral(" Tipo de Exame Médico Ocupacional ");

    // The ten exam types in the order the page offers them, and their captions.
    static const QStringList& typeCodes();
    static const QStringList& typeCaptions();
    // Types whose findings panels take their captions from screen id 7 on (the others from 19).
    static bool usesFirstCaptions(const QString& type);
    static constexpr int kFirstPanelCaptions = 7;
    static constexpr int kOtherPanelCaptions = 19;
    static constexpr int kFirstQuestion = 239;

    ExamAnamnesisPage(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                      ScreenCustomizer* customizer, QWidget* parent = nullptr);
    ~ExamAnamnesisPage() override;

    FieldBinder* binder() const { return m_binder; }
    QAbstractButton* expressButton() const;
    QWidget* typeGroup() const;
    QWidget* focusTarget() const;
    CatPanel* catPanel() const { return m_cat; }
    // The workstation's reference tables (the accident's CID-10 list).
    void setLocalTables(LocalTables* tables);

    // The page became current: the area and captions follow the exam's type, the job's
    // company, sector and function are shown.
    void showing();
    // The page is being left: an exam needs its type; what is being typed is posted.
    Status leaving();
    // Writes what is being typed into the exam (a save calls it before posting).
    Status commit();
    // Shows the exam and the job again.
    void refresh();

    Area area() const { return m_areaShown; }
    void showArea(Area area);
    // The caption screen id of a findings panel (0 ... 11) for the current type.
    int panelScreenId(int panel) const;

Q_SIGNALS:
    void expressClicked();
    // The user chose another type for the exam.
    void typeChosen(const QString& type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildArea();
    void typeClicked(int index);
    void showType();
    void followType(const QString& type);
    void captionPanels(const QString& type);
    void showBodyMassIndex();
    void showJob();
    void questionClicked(int number, bool checked);
    void showQuestions();
    bool numberKey(QLineEdit* edit, QKeyEvent* key);
    void checkHeight();
    void checkWeight();
    void checkTypeChosen();
    QString currentType() const;

    AppContext& m_context;
    ExamRecord& m_record;
    JobModule& m_jobs;
    PatientRecord& m_patient;
    ScreenCustomizer* m_customizer = nullptr;
    FieldBinder* m_binder = nullptr;
    RecordGrid* m_exams = nullptr;
    QGroupBox* m_typeBox = nullptr;
    QButtonGroup* m_types = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_weight = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_pressure = nullptr;
    QLineEdit* m_pulse = nullptr;
    QLabel* m_imc = nullptr;
    QLabel* m_imcBand = nullptr;
    QLabel* m_company = nullptr;
    QLabel* m_sector = nullptr;
    QLabel* m_function = nullptr;
    QStackedWidget* m_areaStack = nullptr;
    CatPanel* m_cat = nullptr;
    QList<QGroupBox*> m_panels;
    QList<QCheckBox*> m_questions;
    QPushButton* m_accidentSwitch = nullptr;
    QPushButton* m_questionSwitch = nullptr;
    QPushButton* m_express = nullptr;
    Area m_areaShown = Area::Findings;
    bool m_weightWarned = false;
    bool m_checking = false;
    int m_panelBase = kFirstPanelCaptions;
};

} // namespace quelvo
