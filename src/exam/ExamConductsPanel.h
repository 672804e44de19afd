#pragma once

#include "core/Result.h"

#include <QGroupBox>
#include <QList>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace quelvo {

class AppContext;
class ExamRecord;
class PatientRecord;
class ScreenCustomizer;

// The conducts of the evaluation page, on three pages: the job's fixed conducts with the
// worker's deletion protection "Não deletar dados"; the job's user-titled conducts with the
// worker's own (NR1 ... NR8, whose NR6 and NR7 advise); the exam's user-titled conducts.
// Every tick is written at once.
class ExamConductsPanel : public QGroupBox
{
    Q_OBJECT
public:
    static inline const QString kGuardCaption = QStringLiteral("Não deletar dados");
    static inline const QString kGuardHint = QStringLiteral("Checado, não permite deletar dados. (padrão)");
    static constexpr int kPcaConduct = 3;

    ExamConductsPanel(AppContext& context, ExamRecord& record, PatientRecord& patient, ScreenCustomizer* customizer,
                      QWidget* parent = nullptr);

    QAbstractButton* expressButton() const;
    int conductPage() const;
    // Leaving the first page with the protection off (for a saved exam) puts it back on.
    void showConductPage(int page);
    void showConducts();
    // "Incluir no PCA", or "Excluir do PCA" for a dismissal exam.
    void captionPca(const QString& type);

    bool deletionGuardOn() const;
    Status restoreGuard();

Q_SIGNALS:
    // The express button or the arrows went past the last page.
    void conductsDone();
    void guardChanged(bool on);
    // "Incluir no PCA" was ticked.
    void pcaTicked();

private:
    void stepConduct(int delta);
    void jobConductClicked(int number, bool checked);
    void examConductClicked(int number, bool checked);
    void workerConductClicked(int number, bool checked);
    void guardClicked(bool checked);
    void advise(int conduct);
    Status beginExamConducts();
    void show(const Status& status);

    AppContext& m_context;
    ExamRecord& m_record;
    PatientRecord& m_patient;
    ScreenCustomizer* m_customizer = nullptr;
    QStackedWidget* m_conducts = nullptr;
    QLabel* m_conductPageLabel = nullptr;
    QList<QCheckBox*> m_jobConducts;    // CB1 ... CB15
    QList<QCheckBox*> m_examConducts;   // CB35 ... CB42
    QList<QCheckBox*> m_workerConducts; // NR1 ... NR8
    QCheckBox* m_guard = nullptr;
    QPushButton* m_express = nullptr;
};

} // namespace quelvo
