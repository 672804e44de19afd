/*
 * Runs the "Exames" tab of the exam window: three stacked pages of numbered exam buttons, a date
 * for new rows, buttons for the programmed lists, and a grid over the exam record's cdsExLab rows.
 * A button click goes through examButtonClicked and addExam, which edit a result row in
 * ExamRecord, let AudiometryResult fill it and post it. Grid edits post the current row, and
 * applyRows then writes the whole exam. FunctionExamProgramming, built over the same record, must
 * be opened for the job (showing, programFunction) before its lists decide which programmed
 * buttons show. Each failure goes to report, which shows it through the context's prompts if there
 * are any.
 */
#include "exam/ExamTestsPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "exam/AudiometryResult.h"
#include "exam/DateCellDelegate.h"
#include "exam/ExamCatalogue.h"
#include "exam/ExamCatalogueWindow.h"
#include "exam/ExamRecord.h"
#include "exam/FlagCellDelegate.h"
#include "exam/FunctionExamProgramming.h"
#include "ui/PickerDelegate.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {

using Target = FunctionExamProgramming::Target;

// Catalogue key column: the grid shows it through a name picker, and ordering by it falls back to
// kRowKey.
const QString kTipoExId = QStringLiteral("TIPOEXID");
const QString kData = QStringLiteral("DATA");
const QString kGravidade = QStringLiteral("GRAVIDADE");
// Row key the grid falls back to when the row-number or exam-name title is clicked.
const QString kRowKey = QStringLiteral("EXAMEID");
// The columns of the grid, in order.
const QStringList kColumns = {QStringLiteral("RecNO"),     kTipoExId,
                              QStringLiteral("MATERIAL"),  kData,
                              QStringLiteral("AVALIACAO"), QStringLiteral("RESULTADO"),
                              QStringLiteral("ORIGEM"),    kGravidade};

// A hint written as "short|long": the short part as the tool tip, the long part in the
// status bar; without a short part the long one is the tool tip as well.
void setHint(QWidget* widget, const QString& hint)
{
    // For "Imprimir|Imprimir a requisição de exames" bar is 8, so the tool tip is "Imprimir" and
    // the status tip is the rest. For "|Quelvo Express..." the short part is empty, so both tips
    // get the long part.
    const int bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    widget->setToolTip(shortHint.isEmpty() ? longHint : shortHint);
    widget->setStatusTip(longHint);
}

// Page 0 starts at ExamButtons::kFirst; later pages start just past the previous page's end. With
// kPageEnds {35, 70, 82}, page 1 starts at 36 and page 2 at 71.
int firstButtonOf(int page)
{
    return page == 0 ? ExamButtons::kFirst : ExamTestsPage::kPageEnds[page - 1] + 1;
}

} // namespace

ExamTestsPage::ExamTestsPage(AppContext& context, ExamRecord& record, QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record),
      m_programming(std::make_unique<FunctionExamProgramming>(record)),
      m_runDialog([](QDialog& dialog) { dialog.exec(); })
{
    setObjectName(QStringLiteral("examesPage"));
    auto* layout = new QVBoxLayout(this);
    // The button panel must exist before loadCaptions, which writes into every button of
    // m_examButtons.
    layout->addWidget(buildButtonPanel());
    layout->addWidget(buildGridPanel(), 1);
    // Nothing is shown while the page is being built: showing() reads the captions again.
    static_cast<void>(loadCaptions());
    // The page opens on the second button page, "EXAMES CLÍNICOS".
    showButtonPage(1);
}

ExamTestsPage::~ExamTestsPage() = default;

// ---------------------------------------------------------------------------------------
// Panels

QWidget* ExamTestsPage::buildButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("botoesPanel"));
    auto* layout = new QVBoxLayout(panel);

    auto* header = new QHBoxLayout;
    auto* prior = new QToolButton(panel);
    prior->setObjectName(QStringLiteral("paginaAnteriorToolButton"));
    prior->setArrowType(Qt::LeftArrow);
    // Steps back with wrap-around: from page 0, (0 + 2) % 3 gives page 2.
    connect(prior, &QToolButton::clicked, this, [this] { showButtonPage((buttonPage() + 2) % 3); });
    auto* next = new QToolButton(panel);
    next->setObjectName(QStringLiteral("proximaPaginaToolButton"));
    next->setArrowType(Qt::RightArrow);
    // Steps forward with wrap-around: from page 2, (2 + 1) % 3 gives page 0.
    connect(next, &QToolButton::clicked, this, [this] { showButtonPage((buttonPage() + 1) % 3); });
    m_pageNumber = new QLabel(panel);
    m_pageNumber->setObjectName(QStringLiteral("paginaLabel"));
    // Starts with the first title; showButtonPage in the constructor replaces it.
    m_pageTitle = titleLabel(kPageTitles.first(), QStringLiteral("tituloBotoesLabel"), panel);
    header->addWidget(prior);
    header->addWidget(m_pageNumber);
    header->addWidget(next);
    header->addWidget(m_pageTitle, 1);
    layout->addLayout(header);

    m_buttonStack = new QStackedWidget(panel);
    m_buttonStack->setObjectName(QStringLiteral("botoesStackedWidget"));
    for (int page = 0; page < 3; ++page) {
        auto* grid = new QWidget(m_buttonStack);
        grid->setObjectName(QStringLiteral("botoes%1Page").arg(page + 1));
        auto* gridLayout = new QGridLayout(grid);
        gridLayout->setSpacing(2);
        const int first = firstButtonOf(page);
        // Buttons are appended in number order across all pages. examButton and loadCaptions index
        // this list as number - kFirst, so the pages must cover the numbers without gaps.
        for (int number = first; number <= kPageEnds[page]; ++number) {
            auto* button = new QPushButton(QString::number(number), grid);
            button->setObjectName(QStringLiteral("exame%1PushButton").arg(number));
            // The page watches every exam button so eventFilter can record the modifiers held
            // during its click.
            button->installEventFilter(this);
            const int index = number - first;
            // Five buttons per row: the eighth button of a page (index 7) goes to row 1, column 2.
            gridLayout->addWidget(button, index / 5, index % 5);
            // number is captured by value, so each button reports its own number.
            connect(button, &QPushButton::clicked, this, [this, number] { examButtonClicked(number); });
            m_examButtons << button;
        }
        m_buttonStack->addWidget(grid);
    }
    layout->addWidget(m_buttonStack);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Data dos exames:"), panel);
    // New rows are dated with this field, which starts at the context's current date.
    m_date = new QDateEdit(m_context.today(), panel);
    m_date->setObjectName(QStringLiteral("dataExamesDateEdit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dateLabel->setBuddy(m_date);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);

    auto* commands = new QHBoxLayout;
    // The button is passed by pointer reference, so each call sets the member named in it.
    auto addCommand = [&](QPushButton*& button, const QString& caption, const QString& name) {
        button = new QPushButton(caption, panel);
        button->setObjectName(name);
        commands->addWidget(button);
    };
    addCommand(m_admission, QStringLiteral("Admissional"), QStringLiteral("admissionalPushButton"));
    addCommand(m_others, QStringLiteral("Outros"), QStringLiteral("outrosPushButton"));
    addCommand(m_dismissal, QStringLiteral("Demissional"), QStringLiteral("demissionalPushButton"));
    addCommand(m_pcmso, QStringLiteral("PCMSO"), QStringLiteral("pcmsoPushButton"));
    addCommand(m_express, QStringLiteral("Expresso"), QStringLiteral("expressoPushButton"));
    addCommand(m_print, QStringLiteral("Imprimir"), QStringLiteral("imprimirPushButton"));
    setHint(m_admission, kAdmissionHint);
    setHint(m_others, kOthersHint);
    setHint(m_dismissal, kDismissalHint);
    setHint(m_pcmso, kPcmsoHint);
    setHint(m_express, QStringLiteral("|Quelvo Express..."));
    setHint(m_print, QStringLiteral("Imprimir|Imprimir a requisição de exames"));
    // The target goes through int and back to Target in addProgrammed.
    connect(m_admission, &QPushButton::clicked, this, [this] { addProgrammed(int(Target::Admission)); });
    connect(m_others, &QPushButton::clicked, this, [this] { addProgrammed(int(Target::Other)); });
    connect(m_dismissal, &QPushButton::clicked, this, [this] { addProgrammed(int(Target::Dismissal)); });
    connect(m_pcmso, &QPushButton::clicked, this, &ExamTestsPage::programFunction);
    // The page only re-emits the click; whoever connects to expressClicked does the work.
    connect(m_express, &QPushButton::clicked, this, &ExamTestsPage::expressClicked);
    // Visibility comes from the programming object's current state; showing() reopens the lists
    // for the job and calls this again.
    updateProgrammedButtons();
    commands->addStretch(1);
    layout->addLayout(commands);
    return panel;
}

QWidget* ExamTestsPage::buildGridPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("examesGridPanel"));
    auto* layout = new QVBoxLayout(panel);
    m_grid = new RecordGrid(QStringLiteral("examesTableView"), panel);
    // Headers follow kColumns in order; "ASO" is the caption of GRAVIDADE.
    m_grid->setRecordSet(m_record.cdsExLab(), kColumns,
                         {QStringLiteral("N#"), QStringLiteral("Exame"), QStringLiteral("Material"),
                          QStringLiteral("Data"), QStringLiteral("AVALIAÇÃO"), QStringLiteral("Resultado"),
                          QStringLiteral("Origem"), QStringLiteral("ASO")});
    // The exam column holds the catalogue key and shows its name; its picker lists by name.
    auto* picker = new PickerDelegate([this](const QModelIndex&) { return m_buttons.names(); },
                                      [this](const QVariant& key) { return m_buttons.nameOf(key); }, m_grid);
    // indexOf places each delegate by field name, so reordering kColumns keeps it on the right
    // column.
    m_grid->setItemDelegateForColumn(kColumns.indexOf(kTipoExId), picker);
    m_dateDelegate = new DateCellDelegate(m_grid);
    m_grid->setItemDelegateForColumn(kColumns.indexOf(kData), m_dateDelegate);
    m_asoDelegate = new FlagCellDelegate(QStringLiteral("S"), m_grid);
    // The ASO column is drawn as a flag for the value "S"; gridClicked toggles it.
    m_grid->setItemDelegateForColumn(kColumns.indexOf(kGravidade), m_asoDelegate);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // A title click orders the rows; see titleClicked.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ExamTestsPage::titleClicked);
    connect(m_grid, &QAbstractItemView::clicked, this, &ExamTestsPage::gridClicked);
    // Entering a cell, not only clicking it, can open the date editor.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &ExamTestsPage::gridCellEntered);
    // A date written by the delegate is posted and applied at once.
    connect(m_dateDelegate, &DateCellDelegate::dateStored, this, &ExamTestsPage::gridDateStored);
    layout->addWidget(m_grid, 1);

    m_navigator = new RecordNavigator(QStringLiteral("exames"), panel);
    m_navigator->setRecordSet(m_record.cdsExLab());
    // Only the delete command is offered; rows are moved through the grid itself.
    m_navigator->button(RecordNavigator::Prior)->hide();
    m_navigator->button(RecordNavigator::Next)->hide();
    // Deletion goes through removeRow, which checks the exam and asks for confirmation.
    m_navigator->setCommand(RecordNavigator::Delete, QStringLiteral("Apagar este exame complementar"),
                            [this] { removeRow(); });
    layout->addWidget(m_navigator);
    return panel;
}

// ---------------------------------------------------------------------------------------
// Button pages

int ExamTestsPage::buttonPage() const
{
    return m_buttonStack->currentIndex();
}

void ExamTestsPage::showButtonPage(int page)
{
    // Indexes outside 0 to 2 are ignored, leaving the page as it was.
    if (page < 0 || page > 2)
        return;
    m_buttonStack->setCurrentIndex(page);
    // The label shows the page 1-based: index 2 reads "3".
    m_pageNumber->setText(QString::number(page + 1));
    m_pageTitle->setText(kPageTitles.at(page));
}

QAbstractButton* ExamTestsPage::examButton(int number) const
{
    // Numbers outside the catalogue's range give a null pointer instead of indexing past the list.
    if (number < ExamButtons::kFirst || number > ExamButtons::kLast)
        return nullptr;
    return m_examButtons.at(number - ExamButtons::kFirst);
}

void ExamTestsPage::reloadCaptions()
{
    report(loadCaptions());
}

Status ExamTestsPage::loadCaptions()
{
    // Captions are rewritten even when the load fails, from whatever m_buttons then holds; the
    // status is still returned.
    const Status st = m_buttons.load(m_context.database);
    for (int number = ExamButtons::kFirst; number <= ExamButtons::kLast; ++number)
        m_examButtons.at(number - ExamButtons::kFirst)->setText(m_buttons.caption(number));
    return st;
}

// ---------------------------------------------------------------------------------------
// Page

void ExamTestsPage::showing()
{
    // Captions and programmed lists are read again each time the tab becomes current, so catalogue
    // changes made elsewhere appear.
    reloadCaptions();
    reloadProgrammedLists();
    m_grid->showCurrent();
}

void ExamTestsPage::reloadProgrammedLists()
{
    // A failed open is reported, but the buttons are still updated from the programming object's
    // state.
    report(m_programming->openFor(m_record.jobId()));
    updateProgrammedButtons();
}

void ExamTestsPage::updateProgrammedButtons()
{
    // "Admissional" and "Outros" appear only with a list to add; "Demissional" stays in
    // place, enabled only with one.
    m_admission->setVisible(m_programming->hasRows(Target::Admission));
    m_others->setVisible(m_programming->hasRows(Target::Other));
    m_dismissal->setEnabled(m_programming->hasRows(Target::Dismissal));
}

Status ExamTestsPage::leaving()
{
    // A row still in edit is posted first; if that fails, the exam is not applied.
    if (Status st = m_record.postResultRow(); !st)
        return st;
    return applyRows();
}

Status ExamTestsPage::applyRows()
{
    RecordSet* rows = m_record.cdsExLab();
    // Returns an empty Status without writing when there is no exam, no open row set, a row still
    // in edit, or nothing changed.
    if (!m_record.hasExam() || !rows->isActive() || rows->isEditing() || !rows->hasChanges())
        return {};
    // The rows of an exam not saved yet are written with it, under its key.
    const QVariant exam = m_record.currentExamId();
    // With a null or negative exam id, for example -3, the rows are left pending.
    if (exam.isNull() || exam.toLongLong() < 0)
        return {};
    return m_record.applyExam();
}

QDate ExamTestsPage::examDate() const
{
    return m_date->date();
}

void ExamTestsPage::setExamDate(const QDate& date)
{
    m_date->setDate(date);
}

QAbstractButton* ExamTestsPage::programmedButtonFor(const QString& tipo) const
{
    // The express path adds the dismissal list for a dismissal exam, the admission list for
    // an admission exam and the other list for every other type.
    const QString t = tipo.trimmed();
    if (t == ExamRecord::kDem)
        return m_dismissal;
    if (t == ExamRecord::kAdm)
        return m_admission;
    return m_others;
}

QAbstractButton* ExamTestsPage::expressButton() const
{
    return m_express;
}

QAbstractButton* ExamTestsPage::printButton() const
{
    return m_print;
}

// ---------------------------------------------------------------------------------------
// Exam buttons

bool ExamTestsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The modifiers held while a button is released decide what its click does.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)
        m_clickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        m_clickModifiers = Qt::NoModifier;
    // The event always goes on to the button; the filter only observes it.
    return QWidget::eventFilter(watched, event);
}

void ExamTestsPage::examButtonClicked(int number)
{
    // Modifiers are read and cleared at once, so a stale value cannot reach a later click.
    const Qt::KeyboardModifiers modifiers = m_clickModifiers;
    m_clickModifiers = Qt::NoModifier;
    // Ctrl and Shift must both be held; with the shortcut, button kNoCatalogueButton (70) does
    // nothing at all.
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        if (number != kNoCatalogueButton)
            openCatalogue(number);
        return;
    }
    // Without an exam the click is ignored silently, unlike addExam, which returns an error.
    if (!m_record.hasExam())
        return;
    if (!m_record.isLastExam()) {
        report(makeError(ExamRecord::kOlderExam));
        return;
    }
    // A button no catalogue exam holds carries nothing to add.
    const QVariant exam = m_buttons.examOf(number);
    if (exam.isNull())
        return;
    report(addExam(exam));
}

void ExamTestsPage::openCatalogue(int number)
{
    // Exams chosen in the catalogue go through addExam, so they pass the same exam checks.
    // m_tables may be null.
    ExamCatalogueWindow window(
        m_context, m_tables, [this](int exameId) { return addExam(exameId); }, this);
    // The catalogue opens on the entry whose name starts with this button's caption.
    window.catalogue().locateByPrefix(m_buttons.caption(number));
    window.updateActions();
    // The window is a local object and is destroyed after the runner returns; a runner must not
    // keep it.
    m_runDialog(window);
    // Numbers given in the catalogue hold at once.
    reloadCaptions();
}

Status ExamTestsPage::addExam(const QVariant& tipoExId)
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    if (!m_record.isLastExam())
        return makeError(ExamRecord::kOlderExam);
    // The row for this exam type is put in edit with the page's date; ExamRecord decides whether
    // it is a new row or a re-dated one.
    if (Status st = m_record.editResultRow(tipoExId, examDate()); !st)
        return st;
    if (Status st = AudiometryResult::fillRow(m_record); !st) {
        // A failed fill cancels the edit, so no half-filled row is left pending for a later post.
        m_record.cdsExLab()->cancel();
        return st;
    }
    // The row is posted only after the audiometry fill succeeds.
    return m_record.postResultRow();
}

// ---------------------------------------------------------------------------------------
// Programmed exams

void ExamTestsPage::addProgrammed(int target)
{
    if (!m_record.hasExam())
        return;
    if (!m_record.isLastExam()) {
        // Older exams get the list-specific message rather than kOlderExam.
        report(makeError(kOlderExamList));
        return;
    }
    // Rows are dated with the page's date, like single button clicks.
    report(m_programming->addToExam(Target(target), examDate()));
}

void ExamTestsPage::programFunction()
{
    // Nothing happens without prompts, since every step below asks or warns through them.
    if (!m_context.prompts || !m_record.hasExam())
        return;
    Prompts& prompts = *m_context.prompts;
    // The pending row is posted first so that examHasRows counts it.
    if (Status st = m_record.postResultRow(); !st) {
        report(st);
        return;
    }
    if (!m_programming->examHasRows()) {
        prompts.error(FunctionExamProgramming::kNoRows);
        return;
    }
    // The exam's TIPO field picks which list is programmed.
    const Target target = FunctionExamProgramming::targetFor(m_record.cdsEMO()->text(QStringLiteral("TIPO")));
    // The lists are reopened for the current job so hasRows and functionId reflect the stored
    // state.
    if (Status st = m_programming->openFor(m_record.jobId()); !st) {
        report(st);
        return;
    }
    updateProgrammedButtons();
    if (m_programming->functionId().isNull()) {
        prompts.error(FunctionExamProgramming::kNoFunction);
        return;
    }
    // Replacing an existing list needs the OK answer (index 0, also the default) and then the
    // delete password.
    if (m_programming->hasRows(target)) {
        const int answer = prompts.ask({MessageRequest::Kind::Error,
                                        QStringLiteral("Erro"),
                                        m_programming->existingText(target),
                                        {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                        0});
        if (answer != 0)
            return;
        // The gate itself tells a refused user "AÇÃO NÃO AUTORIZADA!!!".
        if (PasswordGate::ask(prompts, m_context.session, PasswordGate::Delete) != PasswordGate::Accepted)
            return;
    }
    // Even without an existing list, the user confirms with Sim/Não before anything is written.
    if (!prompts.confirmCustom(m_programming->question(target), Prompts::kConfirmTitle, QStringLiteral("Sim"),
                               QStringLiteral("Não")))
        return;
    report(m_programming->program(target));
    // The buttons are refreshed so a newly programmed list shows its add button at once.
    updateProgrammedButtons();
}

// ---------------------------------------------------------------------------------------
// Grid

void ExamTestsPage::gridClicked(const QModelIndex& index)
{
    RecordSet* rows = m_record.cdsExLab();
    if (!index.isValid() || !rows->isActive())
        return;
    // A click in the ASO column toggles the flag: a value the delegate reads as on becomes "N",
    // anything else becomes "S", and the row is posted.
    if (kColumns.value(index.column()) == kGravidade) {
        // If the clicked row cannot be made current, nothing is toggled or applied.
        if (!rows->moveTo(index.row()))
            return;
        Status st = rows->edit();
        if (st) {
            rows->setValue(kGravidade,
                           m_asoDelegate->isOn(rows->value(kGravidade)) ? QStringLiteral("N") : QStringLiteral("S"));
            st = m_record.postResultRow();
        }
        // On failure the error is shown and applyRows is skipped.
        if (!st) {
            report(st);
            return;
        }
    }
    // Whatever was changed in the grid is written once a click leaves nothing in edit.
    report(applyRows());
}

void ExamTestsPage::gridCellEntered(const QModelIndex& index)
{
    // The date column is edited with its picker as soon as it is entered.
    if (index.isValid() && kColumns.value(index.column()) == kData && m_record.cdsExLab()->isActive())
        m_grid->edit(index);
}

void ExamTestsPage::gridDateStored()
{
    // The row still holds the delegate's date in edit; it is posted before the exam is applied.
    if (Status st = m_record.postResultRow(); !st) {
        report(st);
        return;
    }
    report(applyRows());
}

void ExamTestsPage::removeRow()
{
    RecordSet* rows = m_record.cdsExLab();
    // Needs prompts for the confirmation and a current row to delete.
    if (!m_context.prompts || !rows->isActive() || rows->isEmpty())
        return;
    if (!m_record.isLastExam()) {
        report(makeError(ExamRecord::kOlderExam));
        return;
    }
    if (!m_context.prompts->confirm(kRemoveQuestion))
        return;
    // A pending edit is dropped first so the removal acts on the stored row.
    if (rows->isEditing())
        rows->cancel();
    report(m_record.removeResultRow());
}

void ExamTestsPage::titleClicked(int section)
{
    RecordSet* rows = m_record.cdsExLab();
    // Ordering is refused while a row is in edit.
    if (!rows->isActive() || rows->isEditing())
        return;
    // A section beyond kColumns gives an empty field and is ignored.
    const QString field = kColumns.value(section);
    if (field.isEmpty())
        return;
    // The row number and the exam's name order the rows as they were entered.
    rows->setOrder({field == kTipoExId || field == QStringLiteral("RecNO") ? kRowKey : field});
}

void ExamTestsPage::report(const Status& status)
{
    // Only failures are shown, and only when the context has prompts.
    if (!status && m_context.prompts)
        m_context.prompts->error(status.error().text());
}

} // namespace quelvo
