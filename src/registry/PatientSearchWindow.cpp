/*
 * Runs the worker search dialog. Each key released in the search line goes to evaluate(), which
 * sets the mode from the text length and starts a search through PatientSearchService; its answers
 * fill PatientSearchModel, and scrolling to the end asks for more rows. Digits typed also build a
 * record-number buffer that is emitted at once and shrinks the window to its search line. Clicks
 * on column titles change the PatientSearchOrder and search again. A hidden panel, revealed by
 * Ctrl+Shift over the list and opened with a coordinator password, lists the highlighted worker's
 * jobs and moves a job to a neighbouring row.
 */
#include "registry/PatientSearchWindow.h"
#include "ui_PatientSearchWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/Database.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "reference/LocalTables.h"
#include "registry/PatientSearchJobs.h"
#include "registry/PatientSearchModel.h"
#include "registry/PatientSearchService.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace quelvo {

PatientSearchWindow::PatientSearchWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::PatientSearchWindow>())
{
    m_ui->setupUi(this);
    setObjectName(kWindowName);
    m_ui->repairPushButton->setToolTip(m_ui->repairPushButton->statusTip());
    // The repair button stays hidden until a Ctrl+Shift mouse move over the list reveals it. The
    // jobs panel stays hidden until that button opens it.
    m_ui->repairPushButton->hide();
    m_ui->jobsGroupBox->hide();

    m_model = new PatientSearchModel(this);
    m_ui->patientTableView->setModel(m_model);
    m_ui->patientTableView->verticalHeader()->hide();
    m_ui->patientTableView->horizontalHeader()->setSectionsClickable(true);
    m_ui->patientTableView->horizontalHeader()->setSectionResizeMode(PatientSearchModel::NomeColumn,
                                                                     QHeaderView::Stretch);
    // Mouse tracking makes MouseMove reach the filter without a button held, which the Ctrl+Shift
    // check needs.
    m_ui->patientTableView->viewport()->setMouseTracking(true);
    m_ui->patientTableView->viewport()->installEventFilter(this);
    m_ui->searchLineEdit->installEventFilter(this);

    m_jobs = new PatientSearchJobs(context, this);
    m_ui->jobsTableView->setModel(m_jobs->model());
    m_ui->jobsTableView->verticalHeader()->hide();
    m_ui->jobsTableView->horizontalHeader()->setStretchLastSection(true);

    // Without a database there is no service. runSearch() then returns at once, and the list stays
    // empty.
    if (context.database) {
        // The search connection is named after this window: two windows open at once (a test,
        // a second window of the program) never share one.
        m_service = std::make_unique<PatientSearchService>(
            context.database->settings(), QStringLiteral("QVX_PESQUISA_%1").arg(quintptr(this), 0, 16));
        connect(m_service.get(), &PatientSearchService::resultsReady, this, &PatientSearchWindow::showResults);
        connect(m_service.get(), &PatientSearchService::moreRowsReady, this, &PatientSearchWindow::showMoreRows);
        connect(m_model, &PatientSearchModel::moreWanted, this, [this] { m_service->fetchMore(); });
    }

    // textEdited fires only on user edits, so the setText below does not re-enter this handler.
    // upper() maps one character to one, so the length is unchanged and the saved cursor position
    // stays valid after setText moves the cursor to the end.
    connect(m_ui->searchLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = PatientSearchQuery::upper(text);
        if (upper != text) {
            const int at = m_ui->searchLineEdit->cursorPosition();
            m_ui->searchLineEdit->setText(upper);
            m_ui->searchLineEdit->setCursorPosition(at);
        }
    });
    connect(m_ui->modePushButton, &QPushButton::clicked, this, &PatientSearchWindow::toggleMode);
    connect(m_ui->okPushButton, &QPushButton::clicked, this, &PatientSearchWindow::confirm);
    connect(m_ui->patientTableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PatientSearchWindow::headerClicked);
    connect(m_ui->patientTableView, &QTableView::clicked, this, &PatientSearchWindow::rowClicked);
    connect(m_ui->patientTableView, &QTableView::doubleClicked, this, &PatientSearchWindow::confirm);
    connect(m_ui->patientTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PatientSearchWindow::currentRowChanged);
    connect(m_ui->jobsTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_jobs->set()->moveTo(current.row());
            });
    connect(m_ui->repairPushButton, &QPushButton::clicked, this, &PatientSearchWindow::repairPressed);
    connect(m_ui->moveUpPushButton, &QPushButton::clicked, this, [this] { moveJob(true); });
    connect(m_ui->moveDownPushButton, &QPushButton::clicked, this, [this] { moveJob(false); });

    // The order label is filled before the first search runs.
    showOrder();
    WindowPlacement::restore(this, kWindowName);
    m_ui->searchLineEdit->setFocus(Qt::OtherFocusReason);
}

PatientSearchWindow::~PatientSearchWindow() = default;

void PatientSearchWindow::setLocalTables(LocalTables* tables)
{
    QHash<int, QString> names;
    // A missing or inactive companies table leaves the map empty. The loop also reads nothing when
    // either field is absent.
    RecordSet* firmas = tables ? tables->cdsFirmas() : nullptr;
    if (firmas && firmas->isActive()) {
        const int id = firmas->fieldIndex(QStringLiteral("FIRMAID"));
        const int name = firmas->fieldIndex(QStringLiteral("FIRMA"));
        for (int row = 0; id >= 0 && name >= 0 && row < firmas->count(); ++row)
            names.insert(firmas->valueAt(row, id).toInt(), firmas->valueAt(row, name).toString());
    }
    m_jobs->setCompanyNames(names);
}

PatientSearchQuery PatientSearchWindow::query() const
{
    PatientSearchQuery q;
    q.text = m_ui->searchLineEdit->text();
    q.mode = m_mode;
    q.order = m_order;
    // The first answer is sized to the list's current height.
    q.firstRows = visibleRows();
    return q;
}

// The rows of the list that fit in its height, and the one partly shown below them.
int PatientSearchWindow::visibleRows() const
{
    const QTableView* view = m_ui->patientTableView;
    // The max with 1 keeps a zero section size from dividing by zero.
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    // Example: a 300 px viewport with 30 px rows gives 11, raised to kMinimumFirstRows (20); a 900
    // px viewport gives 31.
    return std::max(kMinimumFirstRows, view->viewport()->height() / rowHeight + 1);
}

bool PatientSearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->searchLineEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The list is moved from the search line.
                QApplication::sendEvent(m_ui->patientTableView, event);
                return true;
            default:
                // The other keys still reach the line edit after this, since the base filter
                // decides the return value.
                typedKey(key);
                break;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // By the time the key is released the line holds its new text, which is what
            // evaluate() reads.
            evaluate();
        }
    } else if (watched == m_ui->patientTableView->viewport() && event->type() == QEvent::MouseMove) {
        const Qt::KeyboardModifiers mods = static_cast<QMouseEvent*>(event)->modifiers();
        // The reveal happens once per window and is never undone.
        if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier) && !m_repairRevealed) {
            m_repairRevealed = true;
            m_ui->repairPushButton->show();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Digits also make the record number; Backspace takes its last digit away.
void PatientSearchWindow::typedKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace) {
        // Backspace edits the digit buffer by itself, whatever the line edit deletes.
        if (!m_buffer.isEmpty())
            setBuffer(m_buffer.chopped(1));
        return;
    }
    const QString typed = event->text();
    // Only single digits grow the buffer; letters leave it unchanged. Example: typing 1 then 2
    // emits 1, then 12.
    if (typed.size() == 1 && typed.at(0) >= QLatin1Char('0') && typed.at(0) <= QLatin1Char('9'))
        setBuffer(m_buffer + typed);
}

void PatientSearchWindow::setBuffer(const QString& digits)
{
    m_buffer = digits;
    if (!m_buffer.isEmpty()) {
        bool ok = false;
        // Digits beyond int range make toInt fail; no signal goes out, though the window still
        // shrinks.
        const int nomeId = m_buffer.toInt(&ok);
        if (ok)
            Q_EMIT recordNumberTyped(nomeId);
    }
    // Any digits shrink the window, and an empty buffer brings it back to full height.
    shrink(!m_buffer.isEmpty());
}

// Every key released: the mode follows the length of the text, and the list the text.
void PatientSearchWindow::evaluate()
{
    const QString text = m_ui->searchLineEdit->text();
    // This catches the whole line being emptied at once, such as select-all followed by delete.
    if (text.isEmpty() && !m_buffer.isEmpty())
        setBuffer(QString()); // the whole line was cleared
    // Each release overrides a mode set by the button. Example: "SILVA" (5 characters) gives NOME,
    // and "ANTONIO SILVA" (13) gives FONEMA.
    m_mode = PatientSearchQuery::modeFor(text);
    m_ui->modePushButton->setText(PatientSearchQuery::modeCaption(m_mode));
    runSearch();
}

void PatientSearchWindow::toggleMode()
{
    m_mode =
        m_mode == PatientSearchQuery::Mode::Nome ? PatientSearchQuery::Mode::Fonema : PatientSearchQuery::Mode::Nome;
    m_ui->modePushButton->setText(PatientSearchQuery::modeCaption(m_mode));
    runSearch();
    m_ui->searchLineEdit->setFocus(Qt::OtherFocusReason);
}

void PatientSearchWindow::runSearch()
{
    if (!m_service)
        return;
    const PatientSearchQuery q = query();
    // Releases that change nothing, such as Shift or arrows, end here. operator== ignores
    // firstRows, so a resize alone never searches again.
    if (m_lastQuery && *m_lastQuery == q)
        return;
    m_lastQuery = q;
    m_service->search(q);
}

void PatientSearchWindow::showResults(const PatientSearchPage& page)
{
    if (!page.error.isEmpty())
        showError(page.error);
    // The new list replaces the old one, and its first row becomes current so the jobs panel
    // follows it.
    m_model->setRows(page.rows, page.complete);
    if (m_model->rowCount() > 0)
        m_ui->patientTableView->setCurrentIndex(m_model->index(0, PatientSearchModel::NomeColumn));
    else
        currentRowChanged();
    Q_EMIT listShown();
}

void PatientSearchWindow::showMoreRows(const PatientSearchPage& page)
{
    if (!page.error.isEmpty())
        showError(page.error);
    // The next rows are added below those already shown.
    m_model->appendRows(page.rows, page.complete);
}

void PatientSearchWindow::showError(const QString& text)
{
    // A failing database fails every keystroke: its message is shown once.
    if (text == m_lastError || !m_context.prompts)
        return;
    m_lastError = text;
    m_context.prompts->error(text);
}

int PatientSearchWindow::currentRow() const
{
    const QModelIndex current = m_ui->patientTableView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The highlighted worker's jobs follow the highlighted row. They are only shown in the job
// panel, so they are read while it is open (and when it opens): typing a search reads
// nothing on this thread.
void PatientSearchWindow::currentRowChanged()
{
    if (!m_jobsShown)
        return;
    const PatientSearchRow* row = m_model->rowAt(currentRow());
    // With no highlighted row the jobs are loaded with no worker.
    const Status st = m_jobs->load(row ? std::optional<int>(row->nomeId) : std::nullopt);
    if (!st)
        showError(st.error().text());
    if (m_jobs->count() > 0)
        m_ui->jobsTableView->setCurrentIndex(m_jobs->model()->index(m_jobs->set()->recNo(), 0));
}

void PatientSearchWindow::headerClicked(int section)
{
    // Shift is read as it stands when the click is handled.
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    // On refusal the order is unchanged and no search runs.
    if (!m_order.click(PatientSearchModel::fieldOf(section), shift)) {
        if (m_context.prompts)
            m_context.prompts->information(PatientSearchOrder::kTooManyColumns);
        return;
    }
    showOrder();
    runSearch();
}

void PatientSearchWindow::showOrder()
{
    m_ui->orderLabel->setText(m_shrunk ? QStringLiteral("Prontuário") : m_order.label());
}

void PatientSearchWindow::rowClicked(const QModelIndex& index)
{
    const PatientSearchRow* row = m_model->rowAt(index.row());
    if (!row)
        return;
    // setText does not fire textEdited or a key release, so this neither changes case nor
    // searches.
    m_ui->searchLineEdit->setText(row->nome);
    // With the jobs panel open, a click only selects the row; otherwise a single click ends the
    // dialog with that worker.
    if (!m_jobsShown)
        finishWith(row);
}

// OK, Enter or a double click: ends with the highlighted worker, or without a choice when
// nothing was typed.
void PatientSearchWindow::confirm()
{
    // Confirming with an empty line ends without a choice.
    if (m_ui->searchLineEdit->text().isEmpty()) {
        m_chosen.reset();
        QDialog::done(QDialog::Rejected);
        return;
    }
    // While shrunk, the list is hidden behind a record number, so the dialog is accepted without a
    // listed worker.
    finishWith(m_shrunk ? nullptr : m_model->rowAt(currentRow()));
}

void PatientSearchWindow::finishWith(const PatientSearchRow* row)
{
    m_chosen = row ? std::optional<int>(row->nomeId) : std::nullopt;
    QDialog::done(QDialog::Accepted);
}

void PatientSearchWindow::done(int result)
{
    // Any result other than Accepted, such as Esc, clears the choice.
    if (result != QDialog::Accepted)
        m_chosen.reset();
    // The placement is saved only at full height, so a shrunk size is never stored as the
    // window's.
    if (!m_shrunk)
        WindowPlacement::save(this, kWindowName);
    QDialog::done(result);
}

void PatientSearchWindow::shrink(bool shrunk)
{
    if (shrunk == m_shrunk)
        return;
    // The full height is kept so that growing back can restore it.
    if (shrunk)
        m_fullHeight = height();
    m_shrunk = shrunk;
    m_ui->patientTableView->setVisible(!shrunk);
    // The button and the panel come back only if they were revealed or opened before the shrink.
    m_ui->repairPushButton->setVisible(!shrunk && m_repairRevealed);
    m_ui->jobsGroupBox->setVisible(!shrunk && m_jobsShown);
    showOrder();
    if (shrunk) {
        // adjustSize() and then the minimum hint height collapse the window to its search line,
        // keeping the width.
        adjustSize();
        resize(width(), minimumSizeHint().height());
    } else if (m_fullHeight > 0) {
        resize(width(), m_fullHeight);
    }
}

void PatientSearchWindow::repairPressed()
{
    // The password is asked once per window; after that each press only toggles the panel.
    if (!m_repairAuthorised) {
        if (!m_context.prompts || PasswordGate::ask(*m_context.prompts, m_context.session, PasswordGate::Coordinator) !=
                                      PasswordGate::Accepted)
            return;
        m_repairAuthorised = true;
    }
    m_jobsShown = !m_jobsShown;
    m_ui->jobsGroupBox->setVisible(m_jobsShown);
    // Opening the panel loads the highlighted worker's jobs; when closing, currentRowChanged()
    // returns at once.
    currentRowChanged();
}

void PatientSearchWindow::moveJob(bool up)
{
    const int row = currentRow();
    const PatientSearchRow* highlighted = m_model->rowAt(row);
    const PatientSearchRow* neighbour = m_model->rowAt(up ? row - 1 : row + 1);
    if (!highlighted || !neighbour || m_jobs->count() == 0)
        return;
    // The rows are copied, so later changes to the model's rows do not reach them.
    const PatientSearchRow from = *highlighted;
    const PatientSearchRow to = *neighbour;
    moveJobBetween(from, to, up);
    // After the move, the job grid highlights the job set's current record again.
    if (m_jobs->count() > 0)
        m_ui->jobsTableView->setCurrentIndex(m_jobs->model()->index(m_jobs->set()->recNo(), 0));
}

// The duplicate repair: the highlighted worker's current job goes to the same person listed
// next to him, once the user confirms.
void PatientSearchWindow::moveJobBetween(const PatientSearchRow& from, const PatientSearchRow& to, bool up)
{
    Prompts* prompts = m_context.prompts;
    if (!prompts)
        return;
    const Result<PatientSearchJobs::MoveCheck> check = m_jobs->checkMove(from, to);
    if (!check) {
        prompts->error(check.error().text());
        return;
    }
    // Nothing ends quietly, NotSamePerson shows a refusal, and any other outcome goes on to
    // confirmation.
    if (check.value() == PatientSearchJobs::MoveCheck::Nothing)
        return;
    if (check.value() == PatientSearchJobs::MoveCheck::NotSamePerson) {
        // The message follows the direction asked for, and the dialog offers only Cancel.
        prompts->ask({MessageRequest::Kind::Error,
                      QStringLiteral("Erro"),
                      up ? PatientSearchJobs::kNotSameUp : PatientSearchJobs::kNotSameDown,
                      {QStringLiteral("Cancelar")},
                      0});
        return;
    }
    if (!prompts->confirm(PatientSearchJobs::kTransferQuestion))
        return;
    // The job is transferred only after confirmation; a failure is shown as an error.
    if (const Status st = m_jobs->transferCurrentJob(from, to); !st)
        prompts->error(st.error().text());
}

} // namespace quelvo
