/*
 * Drives the catalogue dialog: it builds the A–Z letter buttons, shows the ExamCatalogue's record
 * set through an ExamCatalogueModel, and routes buttons, title clicks, the search box and grid row
 * changes to the catalogue. The set's currentChanged, dataReset and stateChanged signals keep the
 * grid's current row and the enabled commands in step, and m_selecting separates row changes made
 * by the code from the user's. Every returned Status goes through showStatus. Closing saves a
 * pending edit, publishes the local copy and stores the placement.
 */
#include "exam/ExamCatalogueWindow.h"

#include "ui_ExamCatalogueWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/ExamCatalogue.h"
#include "exam/ExamCatalogueModel.h"
#include "reference/LocalTables.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusTipEvent>

namespace quelvo {

ExamCatalogueWindow::ExamCatalogueWindow(AppContext& context, LocalTables* tables, AddExam add, QWidget* parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::ExamCatalogueWindow>()), m_add(std::move(add))
{
    m_ui->setupUi(this);
    setObjectName(kWindowName);
    setWindowTitle(kCaption);
    buildLetterButtons();

    // The catalogue is created before the model, which needs its record set; both are children of
    // the dialog.
    m_catalogue = new ExamCatalogue(context, tables, this);
    RecordSet* set = m_catalogue->cdsExame();

    m_model = new ExamCatalogueModel(set, this);
    QTableView* grid = m_ui->examesTableView;
    grid->setModel(m_model);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    // Indexes 0, 1 and 2 follow the model's field order: the name stretches, button and key fit
    // their contents.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ExamCatalogueWindow::titleClicked);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            gridRowChanged(current.row());
    });

    connect(set, &RecordSet::currentChanged, this, [this] {
        selectCurrentRow();
        updateActions();
    });
    connect(set, &RecordSet::dataReset, this, [this] {
        selectCurrentRow();
        updateActions();
    });
    connect(set, &RecordSet::stateChanged, this, &ExamCatalogueWindow::updateActions);
    // Errors the record set raises on its own are shown like any returned status.
    connect(set, &RecordSet::failed, this, [this](const Error& error) { showStatus(Status(error)); });

    connect(m_ui->primeiroPushButton, &QPushButton::clicked, set, &RecordSet::first);
    connect(m_ui->anteriorPushButton, &QPushButton::clicked, set, &RecordSet::prior);
    connect(m_ui->proximoPushButton, &QPushButton::clicked, set, &RecordSet::next);
    connect(m_ui->ultimoPushButton, &QPushButton::clicked, set, &RecordSet::last);
    connect(m_ui->novoPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::newExam);
    connect(m_ui->gravarPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::saveExam);
    connect(m_ui->cancelarPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::cancelEdit);
    connect(m_ui->deletarPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::deleteExam);
    connect(m_ui->adicionarPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::addExam);
    connect(m_ui->sairPushButton, &QPushButton::clicked, this, &ExamCatalogueWindow::reject);
    connect(m_ui->pesquisaLineEdit, &QLineEdit::textEdited, this, &ExamCatalogueWindow::searchTyped);

    // Opened only after every connection exists, then synced by hand; a failed open is shown and
    // the commands follow whatever state the set is left in.
    const Status opened = m_catalogue->open();
    selectCurrentRow();
    updateActions();
    showStatus(opened);
}

ExamCatalogueWindow::~ExamCatalogueWindow() = default;

void ExamCatalogueWindow::buildLetterButtons()
{
    auto* layout = new QHBoxLayout(m_ui->letrasWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // One button per letter, named letraAPushButton to letraZPushButton; they take no focus, so a
    // click does not pull focus from the grid or the search box.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString letter(QLatin1Char{c});
        auto* button = new QPushButton(letter, m_ui->letrasWidget);
        button->setObjectName(QStringLiteral("letra%1PushButton").arg(letter));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(18);
        button->setMaximumWidth(26);
        connect(button, &QPushButton::clicked, this, [this, letter] { letterClicked(letter); });
        layout->addWidget(button);
        m_letterButtons << button;
    }
}

void ExamCatalogueWindow::updateActions()
{
    RecordSet* set = m_catalogue->cdsExame();
    const bool active = set->isActive();
    const bool editing = set->isEditing();
    // browsing means open and not editing; moving also needs an entry. Navigation, letters and
    // search need moving, "Novo" needs browsing, "Gravar" and "Cancelar" need an edit, "Deletar" a
    // current row, and "Adicionar" also the callback.
    const bool browsing = active && !editing;
    const bool hasRow = active && set->recNo() >= 0;
    const bool moving = browsing && !set->isEmpty();

    for (QPushButton* b :
         {m_ui->primeiroPushButton, m_ui->anteriorPushButton, m_ui->proximoPushButton, m_ui->ultimoPushButton})
        b->setEnabled(moving);
    for (QPushButton* b : std::as_const(m_letterButtons))
        b->setEnabled(moving);
    m_ui->pesquisaLineEdit->setEnabled(moving);
    m_ui->novoPushButton->setEnabled(browsing);
    m_ui->gravarPushButton->setEnabled(editing);
    m_ui->cancelarPushButton->setEnabled(editing);
    m_ui->deletarPushButton->setEnabled(browsing && hasRow);
    m_ui->adicionarPushButton->setEnabled(browsing && hasRow && static_cast<bool>(m_add));
}

void ExamCatalogueWindow::selectCurrentRow()
{
    RecordSet* set = m_catalogue->cdsExame();
    QTableView* grid = m_ui->examesTableView;
    // A closed set or a row outside the model leaves the grid alone, as does a grid already on
    // that row, which stops a currentRowChanged/moveTo round trip.
    const int row = set->isActive() ? set->recNo() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // m_selecting makes gridRowChanged ignore this move; the user's column is kept, or column 0
    // when there is no current index.
    m_selecting = true;
    const int column = current.isValid() ? current.column() : 0;
    grid->setCurrentIndex(m_model->index(row, column));
    grid->scrollTo(m_model->index(row, column));
    m_selecting = false;
}

// A click on another row while an entry is being edited saves it first, as "Gravar" does;
// when that fails the entry stays where it was.
void ExamCatalogueWindow::gridRowChanged(int row)
{
    RecordSet* set = m_catalogue->cdsExame();
    if (m_selecting || row == set->recNo())
        return;
    if (m_catalogue->isEditing()) {
        // The target's key is read before saving because the save can reorder the rows; a target
        // without a key (null) leaves the cursor on the saved entry.
        const QVariant wanted = set->valueAt(row, set->fieldIndex(QStringLiteral("EXAMEID")));
        const Status st = m_catalogue->save();
        if (!st) {
            showStatus(st);
            selectCurrentRow();
            return;
        }
        // The save may have put the rows in another order.
        if (!wanted.isNull())
            set->locate(QStringLiteral("EXAMEID"), wanted);
        selectCurrentRow();
        return;
    }
    set->moveTo(row);
}

void ExamCatalogueWindow::newExam()
{
    const Status st = m_catalogue->newExam();
    if (!st) {
        showStatus(st);
        return;
    }
    selectCurrentRow();
    QTableView* grid = m_ui->examesTableView;
    // Column 0 is the name, so the editor opens on it at once.
    const QModelIndex name = m_model->index(m_catalogue->cdsExame()->recNo(), 0);
    grid->setCurrentIndex(name);
    grid->setFocus(Qt::OtherFocusReason);
    grid->edit(name);
}

void ExamCatalogueWindow::saveExam()
{
    showStatus(m_catalogue->save());
}

void ExamCatalogueWindow::cancelEdit()
{
    m_catalogue->cancel();
}

void ExamCatalogueWindow::deleteExam()
{
    if (const Status st = m_catalogue->checkDeletable(); !st) {
        showStatus(st);
        return;
    }
    // An entry in Insert state goes to deleteExam without the question. Without a prompt service
    // the answer counts as 1 ("Cancelar"), so only button 0, "OK", deletes.
    if (m_catalogue->cdsExame()->state() != RecordSet::State::Insert) {
        const int answer = m_context.prompts
                               ? m_context.prompts->ask({MessageRequest::Kind::Warning,
                                                         QStringLiteral("Aviso"),
                                                         ExamCatalogue::kDeleteQuestion,
                                                         {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                         0})
                               : 1;
        if (answer != 0)
            return;
    }
    showStatus(m_catalogue->deleteExam());
}

void ExamCatalogueWindow::addExam()
{
    const QVariant id = m_catalogue->currentExamId();
    // An unsaved entry (null key) or a missing callback does nothing.
    if (!m_add || id.isNull())
        return;
    showStatus(m_add(id.toInt()));
}

void ExamCatalogueWindow::titleClicked(int section)
{
    // Ordering is refused while editing; afterwards the same entry is selected again and its title
    // highlighted.
    if (m_catalogue->isEditing())
        return;
    m_catalogue->orderBy(m_model->fieldAt(section));
    m_model->setOrderedColumn(section);
    selectCurrentRow();
}

void ExamCatalogueWindow::searchTyped(const QString& text)
{
    // The false returned when nothing matches is ignored; no message is shown.
    m_catalogue->locateByPrefix(text);
}

void ExamCatalogueWindow::letterClicked(const QString& letter)
{
    // The search box is cleared so it holds no text left from before the letter was chosen.
    m_ui->pesquisaLineEdit->clear();
    m_catalogue->locateByPrefix(letter);
}

void ExamCatalogueWindow::showStatus(const Status& status)
{
    // Check refusals become a plain warning with their own text, an unwritten local file uses the
    // box LocalTables builds, and anything else goes to the database error prompt.
    if (status)
        return;
    const Error& error = status.error();
    if (error.code == ExamCatalogue::CheckRefused) {
        if (m_context.prompts)
            m_context.prompts->ask(
                {MessageRequest::Kind::Warning, QStringLiteral("Aviso"), error.text(), {QStringLiteral("OK")}, 0});
        return;
    }
    if (error.code == LocalTables::kFileNotWritten) {
        if (m_context.prompts)
            m_context.prompts->ask(LocalTables::errorBox(error));
        return;
    }
    DatabaseErrorPrompt::show(m_context, error);
}

void ExamCatalogueWindow::reject()
{
    // If the pending edit is refused, the message is shown and the window stays open.
    if (m_catalogue->isEditing()) {
        const Status st = m_catalogue->save();
        if (!st) {
            showStatus(st);
            return;
        }
    }
    // A publication that failed is shown; the local copy stays written and the window
    // closes all the same.
    showStatus(m_catalogue->publish());
    // Saved before the dialog hides, while isVisible still holds.
    savePlacement();
    QDialog::reject();
}

// The long hints of the buttons go to the window's own status line.
bool ExamCatalogueWindow::event(QEvent* event)
{
    // Returning true consumes the tip, so it reaches only this window's status bar.
    if (event->type() == QEvent::StatusTip) {
        m_ui->hintStatusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void ExamCatalogueWindow::showEvent(QShowEvent* event)
{
    // Restored on the first show only; later shows keep wherever the user put the window.
    if (!m_placementRestored) {
        m_placementRestored = true;
        WindowPlacement::restore(this, kWindowName);
    }
    QDialog::showEvent(event);
}

void ExamCatalogueWindow::savePlacement()
{
    if (isVisible())
        WindowPlacement::save(this, kWindowName);
}

} // namespace quelvo
