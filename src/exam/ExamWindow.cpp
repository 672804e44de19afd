/*
 * Hosts the occupational-exam editor for the current worker's job: four tab pages over one exam
 * record, beside a column of print and tool buttons. The constructor wires page signals,
 * record-set changes and registry hooks. A tab switch first asks the page being left whether it
 * may be left and puts the old tab back if it refuses. refineActions enables commands from the
 * busy state and from which documents and tools the registry has. queryClose runs its closing
 * steps in a fixed order, and the destructor undoes what the constructor opened.
 */
#include "exam/ExamWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/ExamAnamnesisPage.h"
#include "exam/ExamEvaluationPage.h"
#include "exam/ExamRecord.h"
#include "exam/ExamTestsPage.h"
#include "exam/ExamVaccinesPage.h"
#include "exam/WorkerFlags.h"
#include "jobs/JobModule.h"
#include "reference/LocalTables.h"
#include "reference/ScreenCustomizer.h"
#include "registry/PatientRecord.h"
#include "ui/CursorHelper.h"
#include "ui/DatabaseErrorPrompt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// Types that print a certificate, and those after the accident in the type list.
const QStringList kAsoTypes = {QStringLiteral("Adm"), QStringLiteral("Per"), QStringLiteral("Dem"),
                               QStringLiteral("Ret"), QStringLiteral("Mud"), QStringLiteral("Aud")};
// The same list as kAsoTypes without "Aud". After a save, pointAfterSave sends the cursor to the
// A.S.O. button only for these types.
const QStringList kProgrammeTypes = {QStringLiteral("Adm"), QStringLiteral("Per"), QStringLiteral("Dem"),
                                     QStringLiteral("Ret"), QStringLiteral("Mud")};
// Compared with the trimmed TIPO field. It selects the CAT question in printExamSheet, the E.M.O.
// button after a save, and the printExamSheet path in print.
const QString kAci = QStringLiteral("Aci");

} // namespace

// Pages are built after the customizer because the anamnesis and evaluation pages receive it. With
// no tables, m_customizer stays null and that null is what both pages get.
ExamWindow::ExamWindow(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                       LocalTables* tables, const ExamWindowRegistry& registry, QWidget* parent)
    : RecordWindow(context, parent), m_record(record), m_jobs(jobs), m_patient(patient), m_tables(tables),
      m_registry(registry)
{
    setObjectName(QStringLiteral("frmEMO"));
    setWindowTitle(kCaption);
    actPesquisa()->setVisible(false);
    actNovo()->setStatusTip(QStringLiteral("Novo exame médico ocupacional."));
    actSalva()->setStatusTip(QStringLiteral("Gravar o exame."));
    actDeleta()->setStatusTip(QStringLiteral("Deletar o exame."));
    if (m_tables)
        m_customizer = new ScreenCustomizer(m_tables->screenTable(), context.prompts, this);

    auto* layout = new QHBoxLayout(contentArea());
    m_tabs = new QTabWidget(contentArea());
    m_tabs->setObjectName(QStringLiteral("paginasTabWidget"));
    m_anamnesis = new ExamAnamnesisPage(context, m_record, m_jobs, m_patient, m_customizer, m_tabs);
    m_anamnesis->setLocalTables(m_tables);
    m_evaluation = new ExamEvaluationPage(context, m_record, m_jobs, m_patient, m_registry, m_customizer, m_tabs);
    m_tests = new ExamTestsPage(context, m_record, m_tabs);
    m_tests->setLocalTables(m_tables);
    m_tests->setExamDate(context.today());
    // The vaccines page is given the patient but not the exam record, so its edits go to the
    // worker, not the exam.
    m_vaccines = new ExamVaccinesPage(context, m_patient, m_tabs);
    // Tab order differs from creation order. m_currentPage starts at the anamnesis because it is
    // tab 0 and so is current once added.
    m_tabs->addTab(m_anamnesis, ExamAnamnesisPage::kCaption);
    m_tabs->addTab(m_tests, QStringLiteral("Exames"));
    m_tabs->addTab(m_vaccines, QStringLiteral("Vacinas"));
    m_tabs->addTab(m_evaluation, ExamEvaluationPage::kCaption);
    m_currentPage = m_anamnesis;
    layout->addWidget(m_tabs, 1);

    auto* side = new QVBoxLayout;
    // Each side button keeps its hint both as tooltip and as the "hint" property. refineActions
    // swaps the tooltip for kComingSoon when the registry lacks the document or tool, and restores
    // it from the property.
    m_aso = toolButton(QStringLiteral("asoPushButton"), QStringLiteral("A.S.O."), kAsoHint);
    m_emo = toolButton(QStringLiteral("emoPushButton"), QStringLiteral("E.M.O."), kEmoHint);
    m_prescription = toolButton(QStringLiteral("receitaPushButton"), QStringLiteral("Receita"),
                                QStringLiteral("|Quelvo express... --> RECEITA \\ ATESTADO"));
    m_questionnaires = toolButton(QStringLiteral("questionariosPushButton"), QStringLiteral("Questionários"),
                                  QStringLiteral("|Quelvo express... --> QUESTIONÁRIOS"));
    m_audiometry = toolButton(QStringLiteral("audiometriaPushButton"), QStringLiteral("Audiometria"), QString());
    m_spirometry = toolButton(QStringLiteral("espirometriaPushButton"), QStringLiteral("Espirometria"), QString());
    m_vision = toolButton(QStringLiteral("acuidadePushButton"), QStringLiteral("Acuidade"), QString());
    for (QPushButton* b : {m_aso, m_emo, m_prescription, m_questionnaires, m_audiometry, m_spirometry, m_vision})
        side->addWidget(b);
    side->addStretch(1);
    layout->addLayout(side);

    connect(m_aso, &QPushButton::clicked, this, &ExamWindow::printAso);
    connect(m_emo, &QPushButton::clicked, this, &ExamWindow::printExamSheet);
    // Prescription and questionnaires pass true, so openTool saves pending changes and requires an
    // exam type. Audiometry, spirometry and vision open without either step.
    connect(m_prescription, &QPushButton::clicked, this,
            [this] { openTool(ExamWindowRegistry::Tool::Prescription, true); });
    connect(m_questionnaires, &QPushButton::clicked, this,
            [this] { openTool(ExamWindowRegistry::Tool::Questionnaires, true); });
    connect(m_audiometry, &QPushButton::clicked, this,
            [this] { openTool(ExamWindowRegistry::Tool::Audiometry, false); });
    connect(m_spirometry, &QPushButton::clicked, this,
            [this] { openTool(ExamWindowRegistry::Tool::Spirometry, false); });
    connect(m_vision, &QPushButton::clicked, this, [this] { openTool(ExamWindowRegistry::Tool::Vision, false); });

    // Connected after the tabs exist, so the current-index change made by the first addTab never
    // runs the leaving rules.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ExamWindow::tabChanged);
    // The express buttons walk the pages, the vaccinations skipped.
    connect(m_anamnesis, &ExamAnamnesisPage::expressClicked, this, [this] {
        // showPage is false when the page being left refused. The cursor then stays where it is.
        if (showPage(m_tests))
            pointTo(m_tests->programmedButtonFor(examType()));
    });
    connect(m_tests, &ExamTestsPage::expressClicked, this, [this] {
        if (showPage(m_evaluation))
            pointTo(m_evaluation->expressButton());
    });
    // The tests page may have no print button. Its tooltip is copied into "hint" for the same
    // restore as the side buttons.
    if (QAbstractButton* request = m_tests->printButton()) {
        request->setProperty("hint", request->toolTip());
        connect(request, &QAbstractButton::clicked, this, &ExamWindow::printExamRequest);
    }
    connect(m_anamnesis, &ExamAnamnesisPage::typeChosen, m_evaluation, &ExamEvaluationPage::captionPca);
    // After the conducts, the cursor goes to Save while anything is still unsaved, otherwise to
    // A.S.O.
    connect(m_evaluation, &ExamEvaluationPage::conductsDone, this,
            [this] { pointTo(busy() ? buttonFor(actSalva()) : m_aso); });
    connect(m_evaluation, &ExamEvaluationPage::guardChanged, this, &RecordWindow::updateActions);
    // Errors the record raises outside a command go through show, which stays silent for those
    // with no message.
    connect(&m_record, &ExamRecord::failed, this, [this](const Error& error) { show(error); });

    // Nested sets only refresh the actions on state changes. cdsCondutas and cdsEMO also refresh
    // them on reloads and row moves.
    setRecordSet(m_record.cdsEMO());
    for (RecordSet* set : m_record.cdsEMO()->nestedSets())
        connect(set, &RecordSet::stateChanged, this, &RecordWindow::updateActions);
    for (RecordSet* set : {m_record.cdsCondutas(), m_record.cdsEMO()}) {
        connect(set, &RecordSet::stateChanged, this, &RecordWindow::updateActions);
        connect(set, &RecordSet::dataReset, this, &RecordWindow::updateActions);
        connect(set, &RecordSet::currentChanged, this, &RecordWindow::updateActions);
    }

    // Opening: the exams of the current job, the book out of the way.
    m_record.setFormOpen(true);
    // The exam set follows the job module's current job before the evaluation caption is set from
    // the resulting exam type.
    m_record.followJob(m_jobs.currentJobId());
    if (m_registry.bookOpen() && m_registry.book().minimise)
        m_registry.book().minimise();
    m_evaluation->captionPca(examType());
    installFieldNavigation();
    updateActions();
}

// Closes audiometry, which queryClose's tool list leaves open, and gives the book back its window
// through the restore hook when one is set.
ExamWindow::~ExamWindow()
{
    m_record.setFormOpen(false);
    m_registry.closeTool(ExamWindowRegistry::Tool::Audiometry);
    if (m_registry.bookOpen() && m_registry.book().restore)
        m_registry.book().restore();
}

QPushButton* ExamWindow::toolButton(const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, contentArea());
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setProperty("hint", hint);
    return b;
}

QString ExamWindow::examType() const
{
    // Empty when there is no exam. Then no type list or kAci comparison matches, and openTool
    // warns.
    return m_record.hasExam() ? m_record.cdsEMO()->text(QStringLiteral("TIPO")).trimmed() : QString();
}

bool ExamWindow::busy() const
{
    // True while the exam record or the worker has unsaved edits. It drives most of refineActions
    // and the cursor target after conducts.
    return m_record.hasPendingChanges() || m_patient.isEditing();
}

void ExamWindow::show(const Status& status)
{
    // A failure without a message was shown where it happened (a printing).
    if (!status && !status.error().message.isEmpty())
        DatabaseErrorPrompt::show(context(), status.error());
}

void ExamWindow::pointTo(QWidget* control)
{
    if (control)
        CursorHelper::cursorToControl(control);
}

// ---------------------------------------------------------------------------------------
// Pages

bool ExamWindow::showPage(QWidget* page)
{
    // Already current: returns at once, so no currentChanged is emitted and no leaving rules run.
    if (m_tabs->currentWidget() == page)
        return true;
    m_tabs->setCurrentWidget(page);
    // setCurrentWidget emits currentChanged synchronously into tabChanged, which may put the old
    // page back. Reading the current widget afterwards tells whether the switch held.
    return m_tabs->currentWidget() == page;
}

// Hands the decision to the page's own leaving(); each page judges whether it may be left.
Status ExamWindow::leavePage(QWidget* page)
{
    if (page == m_anamnesis)
        return m_anamnesis->leaving();
    if (page == m_tests)
        return m_tests->leaving();
    if (page == m_vaccines)
        return m_vaccines->leaving();
    if (page == m_evaluation)
        return m_evaluation->leaving();
    return {};
}

// m_switching blocks the re-entry caused by restoring the old tab. Example: on the anamnesis with
// no type, clicking "Vacinas" makes leaving fail with kSelectExam. The tab snaps back and a plain
// warning is shown instead of the database error prompt.
void ExamWindow::tabChanged(int index)
{
    if (m_switching)
        return;
    QWidget* next = m_tabs->widget(index);
    if (const Status st = leavePage(m_currentPage); !st) {
        m_switching = true;
        m_tabs->setCurrentWidget(m_currentPage);
        m_switching = false;
        if (st.error().message == ExamAnamnesisPage::kSelectExam && context().prompts)
            context().prompts->warning(st.error().message);
        else
            show(st);
        return;
    }
    // The current page moves only after leaving succeeds. Then the new page's showing runs and the
    // actions follow the new tab.
    m_currentPage = next;
    pageShown(next);
    updateActions();
}

void ExamWindow::pageShown(QWidget* page)
{
    if (page == m_anamnesis)
        m_anamnesis->showing();
    else if (page == m_tests)
        m_tests->showing();
    else if (page == m_vaccines)
        m_vaccines->showing();
    else if (page == m_evaluation)
        m_evaluation->showing();
}

void ExamWindow::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    // Runs on the first non-spontaneous show only. showPage does nothing when the anamnesis is
    // already current, hence the explicit showing call.
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    showPage(m_anamnesis);
    m_anamnesis->showing();
    if (QWidget* type = m_anamnesis->focusTarget())
        type->setFocus();
    pointTo(m_anamnesis->expressButton());
}

// ---------------------------------------------------------------------------------------
// Commands

void ExamWindow::newRecord()
{
    // On the evaluation page, New starts editing the evaluation instead of creating an exam.
    if (m_tabs->currentWidget() == m_evaluation) {
        show(m_evaluation->startEditing());
        updateActions();
        pointTo(buttonFor(actSalva()));
        return;
    }
    // If the current page refuses to be left, no exam is created.
    if (!showPage(m_anamnesis))
        return;
    Prompts* prompts = context().prompts;
    // A failed query is shown. An exam already found for today stops the command with kExamToday.
    const Result<bool> today = m_record.hasExamToday();
    if (!today) {
        show(today.error());
        return;
    }
    if (today.value()) {
        if (prompts)
            prompts->warning(ExamRecord::kExamToday);
        return;
    }
    // Without prompts nothing can be confirmed, so nothing happens. Only button 0, "NOVO", goes
    // on.
    if (!prompts || prompts->ask({MessageRequest::Kind::Confirmation,
                                  Prompts::kConfirmTitle,
                                  kNewQuestion,
                                  {QStringLiteral("NOVO"), QStringLiteral("CANCELAR")},
                                  0}) != 0)
        return;
    if (const Status st = m_record.newExam(); !st) {
        show(st);
        return;
    }
    // prompts is non-null here because of the check above. Answer 0 maps to Same, 1 to Other, and
    // anything else to Cancel. A successful Other closes this window and opens a new function, so
    // nothing after it may touch the window.
    if (m_record.newExamNeedsAnswer()) {
        const int answer =
            prompts->ask({MessageRequest::Kind::Warning, ExamRecord::kDismissedTitle,
                          ExamRecord::kDismissedLines.join(QLatin1Char('\n')), ExamRecord::kDismissedButtons, 2});
        const auto chosen = answer == 0   ? ExamRecord::DismissedAnswer::Same
                            : answer == 1 ? ExamRecord::DismissedAnswer::Other
                                          : ExamRecord::DismissedAnswer::Cancel;
        const Status st = m_record.answerDismissed(chosen);
        show(st);
        if (st && chosen == ExamRecord::DismissedAnswer::Other) {
            closeWindow();
            m_registry.openNewFunction();
            return;
        }
    }
    // Refreshes the anamnesis and focuses its type field.
    m_anamnesis->refresh();
    updateActions();
    if (QWidget* type = m_anamnesis->focusTarget())
        type->setFocus();
}

void ExamWindow::editRecord()
{
    // On the evaluation page only the evaluation goes into editing. Elsewhere the exam row does,
    // when there is one.
    if (m_tabs->currentWidget() == m_evaluation) {
        show(m_evaluation->startEditing());
    } else if (m_record.hasExam()) {
        show(m_record.cdsEMO()->edit());
        if (QWidget* type = m_anamnesis->focusTarget())
            type->setFocus();
    }
    updateActions();
}

void ExamWindow::cancelEdit()
{
    // The worker is cancelled before the record. Both pages then refresh so they show the restored
    // values.
    if (m_patient.isEditing())
        m_patient.cancel();
    m_record.cancel();
    m_anamnesis->refresh();
    m_evaluation->refresh();
    updateActions();
}

void ExamWindow::saveRecord()
{
    // Commit anamnesis, commit evaluation, save exam, save worker. Each step runs only if all
    // earlier ones succeeded, and only the first failure is shown. Pages refresh whatever the
    // outcome.
    Status st = m_anamnesis->commit();
    if (st)
        st = m_evaluation->commit();
    if (st && m_record.hasExam())
        st = m_record.save();
    if (st && m_patient.isEditing())
        st = m_patient.save();
    show(st);
    m_anamnesis->refresh();
    m_evaluation->refresh();
    updateActions();
    if (st)
        pointAfterSave();
}

void ExamWindow::pointAfterSave()
{
    // Example: "Per" off the tests page points to A.S.O., and "Aci" to E.M.O. "Aud" is not in
    // kProgrammeTypes, so it goes to Close.
    const QString type = examType();
    if (m_tabs->currentWidget() == m_tests)
        pointTo(m_tests->printButton());
    else if (type == kAci)
        pointTo(m_emo);
    else if (kProgrammeTypes.contains(type))
        pointTo(m_aso);
    else
        pointTo(buttonFor(actFecha()));
}

void ExamWindow::deleteRecord()
{
    Prompts* prompts = context().prompts;
    if (!prompts || !m_record.hasExam())
        return;
    // Checked when the command runs: the protection may have changed since the button was enabled.
    if (WorkerFlags::value(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard) != QStringLiteral("N")) {
        prompts->notAuthorisedToDelete();
        return;
    }
    // Only answer 0, "Sim", deletes.
    if (prompts->ask({MessageRequest::Kind::Confirmation,
                      Prompts::kConfirmTitle,
                      kDeleteQuestion,
                      {QStringLiteral("Sim"), QStringLiteral("Não")},
                      1}) != 0)
        return;
    show(m_record.deleteCurrentExam());
    m_anamnesis->refresh();
    m_evaluation->refresh();
    updateActions();
}

void ExamWindow::printExamRequest()
{
    if (!m_record.hasExam())
        return;
    // The tests page is left first so its edits are in place before the request prints. After a
    // successful print the evaluation page opens with the cursor on A.S.O.
    if (const Status st = m_tests->leaving(); !st) {
        show(st);
        return;
    }
    if (!printDocument(ExamWindowRegistry::Document::ExamRequest))
        return;
    showPage(m_evaluation);
    pointTo(m_aso);
}

void ExamWindow::print()
{
    // On the tests page this prints the request, and an accident goes through printExamSheet.
    // Otherwise the sheet prints directly, without printExamSheet's evaluation check.
    if (m_tabs->currentWidget() == m_tests) {
        printExamRequest();
        return;
    }
    if (examType() == kAci) {
        printExamSheet();
        return;
    }
    printDocument(ExamWindowRegistry::Document::ExamSheet);
}

bool ExamWindow::printDocument(ExamWindowRegistry::Document document, const QVariant& historyRowId)
{
    ExamWindowRegistry::PrintJob job;
    job.record = &m_record;
    job.historyRowId = historyRowId;
    // Returns whether printing succeeded. A failure without a message is not shown again here.
    const Status st = m_registry.print(document, job, this);
    show(st);
    return st.ok();
}

bool ExamWindow::evaluationComplete() const
{
    RecordSet* eval = m_record.cdsAvaliacao();
    // Needs an exam, an active non-empty evaluation set, and non-blank AVALIACAO and CONDICAO
    // after trimming.
    return m_record.hasExam() && eval->isActive() && !eval->isEmpty() &&
           !eval->text(QStringLiteral("AVALIACAO")).trimmed().isEmpty() &&
           !eval->text(QStringLiteral("CONDICAO")).trimmed().isEmpty();
}

void ExamWindow::printAso()
{
    Prompts* prompts = context().prompts;
    if (!prompts || !m_record.hasExam())
        return;
    RecordSet* history = m_jobs.cdsFuncAnt();
    const int latest = m_jobs.currentFunctionRow();
    // A row or column below zero counts as not filled, so an inactive history (row -1) always
    // fails the check.
    auto filled = [history](int row, const QString& field) {
        const int column = history->fieldIndex(field);
        return row >= 0 && column >= 0 && !history->valueAt(row, column).isNull();
    };
    const int current = history->isActive() ? history->recNo() : -1;
    const bool complete = evaluationComplete() && m_jobs.hasJob() &&
                          !m_jobs.cdsTrabalho()->value(QStringLiteral("FIRMAID")).isNull() &&
                          filled(current, QStringLiteral("SETORID")) && filled(current, QStringLiteral("FUNCAOID"));
    // Any missing piece shows the error and opens the evaluation page.
    if (!complete) {
        prompts->ask({MessageRequest::Kind::Error, QStringLiteral("QUELVO"), kAsoMissing, {QStringLiteral("OK")}, 0});
        showPage(m_evaluation);
        return;
    }
    // Audiometry and spirometry are closed before any question, even if no A.S.O. ends up printed.
    m_registry.closeTool(ExamWindowRegistry::Tool::Audiometry);
    m_registry.closeTool(ExamWindowRegistry::Tool::Spirometry);
    // The function printed: the most recent for the most recent exam; for an older exam the
    // row shown, unless the physician prefers the most recent.
    int row = latest;
    // Example: an older exam with history row 2 shown while the latest is row 4. "Sim" prints row
    // 2, anything else prints row 4. For the last exam neither question is asked.
    if (!m_record.isLastExam() && current != latest &&
        prompts->ask({MessageRequest::Kind::Confirmation,
                      Prompts::kConfirmTitle,
                      kOlderFunction,
                      {QStringLiteral("Sim"), QStringLiteral("Não")},
                      0}) == 0)
        row = current;
    // For an older exam any answer but "Sim" aborts.
    if (!m_record.isLastExam() && prompts->ask({MessageRequest::Kind::Confirmation,
                                                Prompts::kConfirmTitle,
                                                kOlderExam,
                                                {QStringLiteral("Sim"), QStringLiteral("Não")},
                                                1}) != 0)
        return;
    // Only kAsoTypes print. The FUNCAOANTID of the chosen row goes in as the history id, and an
    // empty value is sent when the row is negative.
    if (kAsoTypes.contains(examType())) {
        showPage(m_anamnesis);
        const int column = history->fieldIndex(QStringLiteral("FUNCAOANTID"));
        printDocument(ExamWindowRegistry::Document::Aso, row >= 0 ? history->valueAt(row, column) : QVariant());
    } else {
        prompts->error(kNoAso);
    }
    pointTo(m_emo);
}

void ExamWindow::printExamSheet()
{
    Prompts* prompts = context().prompts;
    if (!prompts || !m_record.hasExam())
        return;
    if (!evaluationComplete()) {
        prompts->ask(
            {MessageRequest::Kind::Error, kEvaluationMissingTitle, kEvaluationMissing, {QStringLiteral("OK")}, 0});
        showPage(m_evaluation);
        return;
    }
    // For an accident, "Sim" prints only the CAT form; any other answer prints the sheet.
    if (examType() == kAci && prompts->ask({MessageRequest::Kind::Confirmation,
                                            Prompts::kConfirmTitle,
                                            kCatQuestion,
                                            {QStringLiteral("Sim"), QStringLiteral("Não")},
                                            0}) == 0) {
        printDocument(ExamWindowRegistry::Document::CatForm);
        return;
    }
    if (!printDocument(ExamWindowRegistry::Document::ExamSheet))
        return;
    // After a printed sheet the book's open hook runs when set, and the cursor moves to Close.
    if (m_registry.book().open)
        m_registry.book().open();
    pointTo(buttonFor(actFecha()));
}

void ExamWindow::openTool(ExamWindowRegistry::Tool tool, bool needsType)
{
    if (needsType) {
        // Pending changes are saved first so the tool works on the stored exam. A failed save
        // stops the tool from opening.
        if (m_record.hasPendingChanges())
            if (const Status st = m_record.save(); !st) {
                show(st);
                return;
            }
        if (examType().isEmpty()) {
            if (context().prompts)
                context().prompts->warning(ExamAnamnesisPage::kSelectExam);
            return;
        }
    }
    m_registry.openTool(tool, m_record, this);
}

void ExamWindow::refineActions()
{
    const bool editing = busy();
    const bool exam = m_record.hasExam();
    // New needs a job id that is non-null and greater than zero.
    const bool job = !m_record.jobId().isNull() && m_record.jobId().toLongLong() > 0;
    actNovo()->setEnabled(!editing && job);
    actEdita()->setEnabled(!editing && exam);
    actSalva()->setEnabled(editing);
    actCancela()->setEnabled(editing);
    actFecha()->setEnabled(!editing);
    // Only while the worker's "Não deletar dados" is off.
    actDeleta()->setEnabled(!editing && exam && !m_evaluation->deletionGuardOn());
    // An accident prints its communication form or the exam sheet.
    const bool sheetOrCat = m_registry.hasDocument(ExamWindowRegistry::Document::ExamSheet) ||
                            (examType() == kAci && m_registry.hasDocument(ExamWindowRegistry::Document::CatForm));
    // The print action depends on the tab: the tests page needs the exam request registered, the
    // others need the sheet or, for an accident, the CAT form.
    const bool printable = m_tabs->currentWidget() == m_tests
                               ? m_registry.hasDocument(ExamWindowRegistry::Document::ExamRequest)
                               : sheetOrCat;
    actImprimir()->setEnabled(!editing && exam && printable);
    if (QAbstractButton* request = m_tests->printButton()) {
        const bool registered = m_registry.hasDocument(ExamWindowRegistry::Document::ExamRequest);
        // The request button ignores busy. It needs only a registered document and an exam.
        request->setEnabled(registered && exam);
        request->setToolTip(registered ? request->property("hint").toString() : ExamWindowRegistry::kComingSoon);
    }

    // An unregistered entry is disabled and shows kComingSoon. A registered one is enabled only
    // when the given condition holds.
    auto gate = [this](QPushButton* b, bool registered, bool enabled) {
        b->setEnabled(registered && enabled);
        b->setToolTip(registered ? b->property("hint").toString() : ExamWindowRegistry::kComingSoon);
    };
    using Doc = ExamWindowRegistry::Document;
    using Tool = ExamWindowRegistry::Tool;
    // A.S.O. and E.M.O. need nothing unsaved, while the tool buttons need only an exam and stay
    // enabled while editing.
    gate(m_aso, m_registry.hasDocument(Doc::Aso), !editing && exam);
    gate(m_emo, sheetOrCat, !editing && exam);
    gate(m_prescription, m_registry.hasTool(Tool::Prescription), exam);
    gate(m_questionnaires, m_registry.hasTool(Tool::Questionnaires), exam);
    gate(m_audiometry, m_registry.hasTool(Tool::Audiometry), exam);
    gate(m_spirometry, m_registry.hasTool(Tool::Spirometry), exam);
    gate(m_vision, m_registry.hasTool(Tool::Vision), exam);
}

// ---------------------------------------------------------------------------------------
// Closing

void ExamWindow::closeEvent(QCloseEvent* event)
{
    RecordWindow::closeEvent(event);
    // closed is emitted only when the event is still accepted after the base class has handled it.
    if (event->isAccepted())
        Q_EMIT closed();
}

// Returning false keeps the window open. A worker save failure stops the close before the exam
// question is even asked.
bool ExamWindow::queryClose()
{
    Prompts* prompts = context().prompts;
    // 1. A saved exam leaves the worker protected: the exam guard set and, whatever was
    //    unticked meanwhile, "Não deletar dados" on again.
    const QVariant id = m_record.currentExamId();
    // Runs only for a stored exam with a positive id while the evaluation's deletion guard is off.
    if (!id.isNull() && id.toLongLong() > 0 && !m_evaluation->deletionGuardOn()) {
        show(WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kExamGuard, QStringLiteral("Y")));
        show(m_evaluation->restoreGuard());
    }
    // 2. The job's conducts being edited.
    if (m_record.cdsCondutas()->isEditing())
        show(m_record.cdsCondutas()->post());
    // The worker's own edits are saved as they stand.
    if (m_patient.isEditing())
        if (const Status st = m_patient.save(); !st) {
            show(st);
            return false;
        }
    // 3. The exam's unsaved edits.
    if (m_record.hasPendingChanges()) {
        // Without prompts the answer is 1, so the edits are cancelled. After "Sim", still being
        // busy means the save failed and the window stays. Any answer other than 0 or 1 keeps it
        // open.
        const int answer = prompts ? prompts->ask({MessageRequest::Kind::Warning,
                                                   kCloseTitle,
                                                   kCloseQuestion,
                                                   {QStringLiteral("Sim"), QStringLiteral("Não")},
                                                   0})
                                   : 1;
        if (answer == 0) {
            saveRecord();
            if (busy())
                return false;
        } else if (answer == 1) {
            cancelEdit();
        } else {
            return false;
        }
    }
    // Job edits are saved without asking. A failure is shown, but closing goes on.
    if (m_jobs.isEditing())
        show(m_jobs.saveJob());
    // 4. The windows of the exam.
    using Tool = ExamWindowRegistry::Tool;
    // Audiometry is not in this list; the destructor closes it.
    for (Tool tool : {Tool::Questionnaires, Tool::Catalogue, Tool::Prescription, Tool::Spirometry, Tool::Vision})
        m_registry.closeTool(tool);
    // 5. The worker's booking of the day.
    closeBookEntry();
    return true;
}

void ExamWindow::closeBookEntry()
{
    const ExamWindowRegistry::BookHooks& book = m_registry.book();
    // Needs the book open with both hooks set.
    if (!m_registry.bookOpen() || !book.currentEntry || !book.removeWorkerEntry)
        return;
    const auto entry = book.currentEntry();
    const QVariant worker = m_patient.currentId();
    RecordSet* jobs = m_jobs.cdsTrabalho();
    // True only when the current job is the last row of the job set by index.
    const bool lastJob = m_jobs.hasJob() && jobs->recNo() == jobs->count() - 1;
    // Each condition must pass: an entry whose trimmed worker key equals the current worker id,
    // the last job, the last exam, conduct 6 off, and prompts present.
    if (!entry || worker.isNull() || entry->workerKey.trimmed() != worker.toString() || !lastJob ||
        !m_record.isLastExam() || m_record.conduct(6) || !context().prompts)
        return;
    Prompts* prompts = context().prompts;
    bool remove = false;
    // Example: an entry with an empty message gets a yes/no question and "Sim" removes it. With a
    // message, the book is restored first, and only "APAGAR" (1) removes it.
    if (entry->message.trimmed().isEmpty()) {
        remove = prompts->ask({MessageRequest::Kind::Confirmation,
                               kBookTitle,
                               kBookQuestion,
                               {QStringLiteral("Sim"), QStringLiteral("Não")},
                               0}) == 0;
    } else {
        if (book.restore)
            book.restore();
        remove = prompts->ask({MessageRequest::Kind::Information,
                               Prompts::kInfoTitle,
                               kBookMessage,
                               {QStringLiteral("MANTER"), QStringLiteral("APAGAR")},
                               0}) == 1;
    }
    if (remove)
        show(book.removeWorkerEntry(worker));
}

} // namespace quelvo
