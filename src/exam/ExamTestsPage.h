#pragma once

#include "core/Result.h"
#include "exam/ExamButtons.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QDateEdit;
class QDialog;
class QLabel;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quelvo {

class AppContext;
class DateCellDelegate;
class ExamRecord;
class FlagCellDelegate;
class FunctionExamProgramming;
class LocalTables;
class RecordGrid;
class RecordNavigator;

// The "Exames" page of the exam window: the complementary exams of the exam shown.
//
// Three pages of buttons carry the catalogue exams that hold a button number; a click adds
// that exam to the exam shown (or dates its row again) with the page's date. The programmed
// lists of the worker's function are added with "Admissional", "Outros" and "Demissional",
// and "PCMSO" writes the exam's rows back as one of those lists. Ctrl + Shift on a button
// opens the catalogue at its exam. The grid shows the exam's rows; a title click orders it.
//
// The page writes nothing by itself: the exam record and the module classes do, and what
// they return is shown here, once.
class ExamTestsPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QStringList kPageTitles = {QStringLiteral("EXAMES DAS NORMAS REGULAMENTARES"),
                                                   QStringLiteral("EXAMES CLÍNICOS"), QStringLiteral("PROCEDIMENTOS")};
    // The last button of each button page.
    static constexpr int kPageEnds[3] = {35, 70, 82};
    // The button left out of the catalogue shortcut.
    static constexpr int kNoCatalogueButton = 70;

    static inline const QString kOlderExamList =
        QStringLiteral("Não é possivel editar os exames complementares deste EMO.");
    static inline const QString kAdmissionHint =
        QStringLiteral("Admissional|Adicionar os exames complementares previstos no Admissional");
    static inline const QString kOthersHint =
        QStringLiteral("Outros|Adicionar os exames complementares previstos nos demais EMOs");
    static inline const QString kDismissalHint =
        QStringLiteral("Demissional|Adicionar os exames complementares previstos no Demissional");
    static inline const QString kRemoveQuestion = QStringLiteral("Deseja apagar este exame complementar?");
    static inline const QString kPcmsoHint = QStringLiteral("PCMSO|Programar estes exames no PCMSO dessa função?");

    ExamTestsPage(AppContext& context, ExamRecord& record, QWidget* parent = nullptr);
    ~ExamTestsPage() override;

    void showing();   // the tab became current
    Status leaving(); // posts a pending row, applies the exam

    QDate examDate() const;
    void setExamDate(const QDate& date);

    QAbstractButton* programmedButtonFor(const QString& tipo) const; // Dem/Adm/other
    QAbstractButton* expressButton() const;
    QAbstractButton* printButton() const;

    // The button page shown, 0 to 2.
    int buttonPage() const;
    void showButtonPage(int page);
    QAbstractButton* examButton(int number) const;

    // Reads the button captions again.
    void reloadCaptions();
    // Reads the programmed lists of the job's current function and shows their buttons.
    void reloadProgrammedLists();

    FunctionExamProgramming& programming() const { return *m_programming; }
    RecordGrid* grid() const { return m_grid; }

    // The local tables the catalogue window writes its copy to (none: it writes none).
    void setLocalTables(LocalTables* tables) { m_tables = tables; }
    // How a modal dialog of the page is run; by default exec(). Tests answer it themselves.
    void setDialogRunner(std::function<void(QDialog&)> runner) { m_runDialog = std::move(runner); }

Q_SIGNALS:
    void expressClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildButtonPanel();
    QWidget* buildGridPanel();
    void examButtonClicked(int number);
    void openCatalogue(int number);
    Status addExam(const QVariant& tipoExId);
    void addProgrammed(int target);
    void programFunction();
    void gridClicked(const QModelIndex& index);
    void gridCellEntered(const QModelIndex& index);
    void gridDateStored();
    void titleClicked(int section);
    void removeRow();
    Status loadCaptions();
    Status applyRows();
    void updateProgrammedButtons();
    void report(const Status& status);

    AppContext& m_context;
    ExamRecord& m_record;
    ExamButtons m_buttons;
    std::unique_ptr<FunctionExamProgramming> m_programming;
    LocalTables* m_tables = nullptr;
    std::function<void(QDialog&)> m_runDialog;

    QStackedWidget* m_buttonStack = nullptr;
    QLabel* m_pageTitle = nullptr;
    QLabel* m_pageNumber = nullptr;
    QList<QPushButton*> m_examButtons;
    Qt::KeyboardModifiers m_clickModifiers;
    QDateEdit* m_date = nullptr;
    QPushButton* m_admission = nullptr;
    QPushButton* m_others = nullptr;
    QPushButton* m_dismissal = nullptr;
    QPushButton* m_pcmso = nullptr;
    QPushButton* m_express = nullptr;
    QPushButton* m_print = nullptr;
    RecordGrid* m_grid = nullptr;
    RecordNavigator* m_navigator = nullptr;
    FlagCellDelegate* m_asoDelegate = nullptr;
    DateCellDelegate* m_dateDelegate = nullptr;
};

} // namespace quelvo
