#pragma once

#include "registry/PatientSearchOrder.h"
#include "registry/PatientSearchPage.h"
#include "registry/PatientSearchQuery.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class PatientSearchWindow;
}

namespace quelvo {

class AppContext;
class LocalTables;
class PatientSearchJobs;
class PatientSearchModel;
class PatientSearchService;
struct PatientSearchRow;

// frmPesquisaCliente, "Pesquisar Funcionários": finds a worker by a piece of his name, by
// the sound of it (FONEMA) or by his record number, shown modally by the patient window.
//
//   PatientSearchWindow search(context);
//   connect(&search, &PatientSearchWindow::recordNumberTyped, patientWindow, &PatientWindow::showWorker);
//   if (search.exec() == QDialog::Accepted && search.chosenNomeId()) ...
//
// The list is looked up by a worker thread on a connection of its own, so typing never
// waits for the database. Digits typed also make a record number that the patient window
// opens at once (recordNumberTyped); the window then shrinks to its search line.
// A hidden function (Ctrl+Shift over the list, coordinator password) moves a job between
// two records of the same person.
class PatientSearchWindow : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kWindowName = QStringLiteral("frmPesquisaCliente");

    explicit PatientSearchWindow(AppContext& context, QWidget* parent = nullptr);
    ~PatientSearchWindow() override;

    // The companies' names of the job list come from the local companies table.
    void setLocalTables(LocalTables* tables);

    // The worker chosen when the window ended with OK on a listed worker; nothing when it
    // ended otherwise (Esc, OK with an empty text, the list hidden behind a record number).
    std::optional<int> chosenNomeId() const { return m_chosen; }

    // Rows the list asks for first, when it shows fewer at once.
    static constexpr int kMinimumFirstRows = 20;

    // The search as it stands (text, mode, order, the rows the list shows at once) and the
    // digits of the record number.
    PatientSearchQuery query() const;
    QString recordNumberBuffer() const { return m_buffer; }
    bool isShrunk() const { return m_shrunk; }
    const PatientSearchModel& listModel() const { return *m_model; }

Q_SIGNALS:
    // The digits typed so far, as a record number: the worker to show at once.
    void recordNumberTyped(int nomeId);
    // A new list is shown (an answer of the search came).
    void listShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    int visibleRows() const;
    void typedKey(QKeyEvent* event);
    void evaluate();
    void runSearch();
    void showResults(const PatientSearchPage& page);
    void showMoreRows(const PatientSearchPage& page);
    void headerClicked(int section);
    void rowClicked(const QModelIndex& index);
    void confirm();
    void finishWith(const PatientSearchRow* row);
    void currentRowChanged();
    void toggleMode();
    void repairPressed();
    void moveJob(bool up);
    void moveJobBetween(const PatientSearchRow& from, const PatientSearchRow& to, bool up);
    void setBuffer(const QString& digits);
    void shrink(bool shrunk);
    void showOrder();
    void showError(const QString& text);
    int currentRow() const;

    AppContext& m_context;
    std::unique_ptr<Ui::PatientSearchWindow> m_ui;
    PatientSearchModel* m_model = nullptr;
    PatientSearchJobs* m_jobs = nullptr;
    std::unique_ptr<PatientSearchService> m_service;
    PatientSearchQuery::Mode m_mode = PatientSearchQuery::Mode::Nome;
    PatientSearchOrder m_order = PatientSearchOrder::byName();
    std::optional<PatientSearchQuery> m_lastQuery;
    QString m_buffer;
    bool m_shrunk = false;
    int m_fullHeight = 0;
    bool m_repairRevealed = false;
    bool m_repairAuthorised = false; // the coordinator password was given in this opening
    bool m_jobsShown = false;
    std::optional<int> m_chosen;
    QString m_lastError;
};

} // namespace quelvo
