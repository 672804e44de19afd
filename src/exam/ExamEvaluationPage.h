#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quelvo {

class AppContext;
class ExamConductsPanel;
class ExamRecord;
class ExamWindowRegistry;
class JobModule;
class PatientRecord;
class ScreenCustomizer;

// The exam window's evaluation page, "   Avaliação   ": the pathologies (three pages), the
// conducts (three pages, the first with the worker's deletion protection), the evaluation
// text, the audiometry report, and the conclusion, condition and return with the date of the
// next exam.
class ExamEvaluationPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("   Avaliação   ");
    static inline const QString kValidityTitle = QStringLiteral("VALIDADE DO ASO");
    static inline const QString kValidityQuestion =
        QStringLiteral("Existem riscos ocupacionais nesta função.\nAlterar o retorno?");
    static inline const QStringList kValidityButtons = {QStringLiteral("Anual    "), QStringLiteral("Semestral"),
                                                        QStringLiteral("Manter   ")};
    static constexpr int kMaxTextLines = 9;
    enum class Face { Smiling, Neutral, Sad, None };

    ExamEvaluationPage(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                       const ExamWindowRegistry& registry, ScreenCustomizer* customizer, QWidget* parent = nullptr);
    ~ExamEvaluationPage() override;

    ExamConductsPanel* conducts() const { return m_conducts; }
    QAbstractButton* expressButton() const;
    Face face() const { return m_face; }

    // The page became current: the worker's protection row exists, the first pathology and
    // conduct pages are shown, the date of the next exam previewed.
    void showing();
    // The page is being left: what is being typed is posted.
    Status leaving();
    void refresh();
    // "Novo" and "Editar" on this page: the evaluation row (and the job's conducts) in edit.
    Status startEditing();
    // Writes the evaluation text being typed into its row.
    Status commit();

    // "Não deletar dados".
    bool deletionGuardOn() const;
    // Ticks "Não deletar dados" again (when it was off).
    Status restoreGuard();
    // "Incluir no PCA", or "Excluir do PCA" for a dismissal exam.
    void captionPca(const QString& type);

    int pathologyPage() const;
    void showPathologyPage(int page);
    int conductPage() const;
    void showConductPage(int page);

Q_SIGNALS:
    // The express button or the arrows went past the last conduct page.
    void conductsDone();
    // "Não deletar dados" was ticked or unticked.
    void guardChanged(bool on);

private:
    QWidget* buildPathologies();
    QWidget* buildConclusion();
    QGroupBox* radioGroup(const QString& title, const QString& name, const QStringList& captions, QButtonGroup*& group);
    void stepPathology(int delta);
    void showEvaluation();
    void showText();
    void showFace();
    void showWorkerPathologies();
    void pcaTicked();
    Status beginEvaluation();
    bool evaluationStarted();
    Status beginNested(const QString& setName);
    void conclusionClicked(int index);
    void conditionClicked(int index);
    void returnClicked(int index);
    void returnDatePicked();
    void pathologyClicked(int page, int number, bool checked);
    void textEdited();
    void show(const Status& status);

    AppContext& m_context;
    ExamRecord& m_record;
    JobModule& m_jobs;
    PatientRecord& m_patient;
    const ExamWindowRegistry& m_registry;
    ScreenCustomizer* m_customizer = nullptr;
    QStackedWidget* m_pathologies = nullptr;
    QLabel* m_pathologyTitle = nullptr;
    QList<QList<QCheckBox*>> m_pathologyBoxes;
    QPlainTextEdit* m_text = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QButtonGroup* m_conclusion = nullptr;
    QButtonGroup* m_condition = nullptr;
    QButtonGroup* m_return = nullptr;
    QDateEdit* m_returnDate = nullptr;
    QLabel* m_returnPreview = nullptr;
    ExamConductsPanel* m_conducts = nullptr;
    Face m_face = Face::None;
    bool m_showing = false;
    bool m_writingText = false;
};

} // namespace quelvo
