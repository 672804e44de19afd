/*
 * Builds and runs the jobs window for the current worker on top of JobModule, which owns every
 * record set and rule. The window only lays out three stacked pages (activities and exams, job and
 * function, PPP exposure), binds their controls to the module's sets through four FieldBinders,
 * and turns tool-bar commands into module calls. After a call it shows the returned Status through
 * show(). It also refreshes the pick lists when the job, its company or the history row's sector
 * changes, and keeps the tool-bar actions in step with the edit state of every nested set. Moving
 * an exam between jobs is hidden until a modifier gesture, a click and a coordinator password.
 */
#include "jobs/JobWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "jobs/JobModule.h"
#include "reference/LocalTables.h"
#include "reference/ScreenCustomizer.h"
#include "reference/ScreenTable.h"
#include "ui/ComboPicker.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/PickerDelegate.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace quelvo {

namespace {

// Formats a set's position for the count labels. recNo() is zero-based, so the third row of five
// reads "3 / 5". A missing set, an inactive set or one with no current row reads "0 / 0".
QString countText(const RecordSet* set)
{
    if (!set || !set->isActive() || set->recNo() < 0)
        return QStringLiteral("0 / 0");
    return QStringLiteral("%1 / %2").arg(set->recNo() + 1).arg(set->count());
}

} // namespace

// The order of construction matters. The binders must exist before the pages are built, because
// the page builders bind controls to them. The pages must be built before the screen customizer is
// attached, because building them is what fills m_jobPanels and m_functionPanels.
JobWindow::JobWindow(AppContext& context, JobModule& module, LocalTables* tables, QWidget* parent)
    : RecordWindow(context, parent), m_module(module), m_tables(tables)
{
    setObjectName(QStringLiteral("frmTrabalho"));
    setWindowTitle(kCaption);

    actNovo()->setStatusTip(QStringLiteral("Acrescentar novo trabalho ou função."));
    actEdita()->setStatusTip(QStringLiteral("Editar o trabalho ou a função atual."));
    actSalva()->setStatusTip(QStringLiteral("Gravar o trabalho."));
    actCancela()->setStatusTip(QStringLiteral("Cancelar a edição realizada."));
    actDeleta()->setStatusTip(QStringLiteral("Deletar o trabalho ou a última função."));
    actFecha()->setStatusTip(QStringLiteral("Fechar a janela de trabalhos."));
    actPesquisa()->setVisible(false);
    actImprimir()->setVisible(false);

    // F9 goes to the exam of the job.
    m_actGoExam = new QAction(QStringLiteral("EMO"), this);
    m_actGoExam->setObjectName(QStringLiteral("actGoEMO"));
    // WidgetWithChildrenShortcut limits F9 to this window and its children, so another open
    // window's F9 is not taken over.
    m_actGoExam->setShortcut(QKeySequence(Qt::Key_F9));
    m_actGoExam->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_actGoExam->setToolTip(kComingSoon);
    addAction(m_actGoExam);
    // Repeats the enable rule of refineActions: it needs an exam opener and a job, and the job
    // must be neither in edit nor holding unwritten changes. A shortcut fired while the action's
    // state is stale does nothing.
    connect(m_actGoExam, &QAction::triggered, this, [this] {
        if (m_examOpener && m_module.hasJob() && !(m_module.isEditing() || m_module.hasPendingChanges()))
            m_examOpener();
    });
    toolBar()->addAction(m_actGoExam);
    // Watched in eventFilter for the Ctrl+Shift gesture. Mouse tracking is needed for MouseMove to
    // arrive while no button is pressed.
    toolBar()->installEventFilter(this);
    toolBar()->setMouseTracking(true);

    auto* layout = new QVBoxLayout(contentArea());
    auto* strip = new QHBoxLayout;
    // Button i shows page i. The order here must match the order in which the pages are added to
    // m_pages and the Page enum, since showPage casts between them.
    const QList<QPair<QString, QString>> pages = {
        {QStringLiteral("atividadePushButton"), QStringLiteral("Atividade")},
        {QStringLiteral("funcaoPushButton"), QStringLiteral("  FUNÇÃO")},
        {QStringLiteral("pppPushButton"), QStringLiteral("Profissografia(PPP)")}};
    for (int i = 0; i < pages.size(); ++i) {
        auto* b = new QPushButton(pages[i].second, contentArea());
        b->setObjectName(pages[i].first);
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, i] { showPage(static_cast<Page>(i)); });
        strip->addWidget(b);
        m_pageButtons << b;
    }
    strip->addStretch(1);
    layout->addLayout(strip);

    m_historyBinder = new FieldBinder(m_module.cdsFuncAnt(), this);
    m_activityBinder = new FieldBinder(m_module.cdsFuncao2(), this);
    // The activity and exposure controls start their own edit when typed into (see beginOnTyping).
    // These two binders are therefore set not to manage read-only.
    m_activityBinder->setManageReadOnly(false);
    m_exposureBinder = new FieldBinder(m_module.cdsExpo(), this);
    m_exposureBinder->setManageReadOnly(false);

    m_pages = new QStackedWidget(contentArea());
    m_pages->setObjectName(QStringLiteral("paginasStackedWidget"));
    m_pages->addWidget(buildActivityPage());
    m_pages->addWidget(buildFunctionPage());
    m_pages->addWidget(buildExposurePage());
    layout->addWidget(m_pages, 1);

    setRecordSet(m_module.cdsTrabalho());
    // The tool bar follows every set of the job, not only the job itself.
    for (RecordSet* set : {m_module.cdsFuncAnt(), m_module.cdsFuncao2(), m_module.cdsFuncRisco(), m_module.cdsExpo(),
                           m_module.cdsResp(), m_module.cdsEMO()}) {
        // Save, Cancel and the other actions depend on whether any nested set is editing, not only
        // the job. Every nested set's state change or reset therefore re-runs updateActions, and
        // every move or reset re-runs the risk and exam counters.
        connect(set, &RecordSet::stateChanged, this, &RecordWindow::updateActions);
        connect(set, &RecordSet::dataReset, this, &RecordWindow::updateActions);
        connect(set, &RecordSet::currentChanged, this, &JobWindow::updateCounts);
        connect(set, &RecordSet::dataReset, this, &JobWindow::updateCounts);
    }
    // A reopened job list can change the company, and with it the sector list, so every pick list
    // is rebuilt.
    connect(m_module.cdsTrabalho(), &RecordSet::dataReset, this, &JobWindow::fillPickers);
    // Only a change of FIRMAID matters here: the sector list is filtered by the job's company.
    connect(m_module.cdsTrabalho(), &RecordSet::valueChanged, this, [this](int, int column) {
        if (column == m_module.cdsTrabalho()->fieldIndex(QStringLiteral("FIRMAID")))
            fillPickers();
    });
    // The function list is filtered by the history row's sector. It is rebuilt when another
    // history row becomes current or when SETORID is edited.
    connect(m_module.cdsFuncAnt(), &RecordSet::currentChanged, this, &JobWindow::fillFunctionPicker);
    connect(m_module.cdsFuncAnt(), &RecordSet::valueChanged, this, [this](int, int column) {
        if (column == m_module.cdsFuncAnt()->fieldIndex(QStringLiteral("SETORID")))
            fillFunctionPicker();
    });
    connect(&m_module, &JobModule::currentJobChanged, this, [this] {
        fillPickers();
        updateActions();
    });
    connect(&m_module, &JobModule::failed, this, &JobWindow::showModuleError);
    if (m_tables)
        connect(m_tables, &LocalTables::setReopened, this, &JobWindow::fillPickers);

    // Without local tables there is no screen table, so the panels keep their default colours.
    if (m_tables) {
        m_customizer = new ScreenCustomizer(m_tables->screenTable(), context.prompts, this);
        for (QWidget* w : m_jobPanels)
            m_customizer->attachColour(w, kJobColourId);
        for (QWidget* w : m_functionPanels)
            m_customizer->attachColour(w, kFunctionColourId);
        connect(&m_tables->screenTable(), &ScreenTable::changed, this, [this] { m_customizer->applyAll(); });
    }

    // Fills the combos once before any signal has fired, then opens on the Function page with
    // counters and actions already set.
    fillPickers();
    installFieldNavigation();
    showPage(Page::Function);
    updateCounts();
    updateActions();
}

JobWindow::~JobWindow() = default;

// ---------------------------------------------------------------------------------------
// Pages

QWidget* JobWindow::buildActivityPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("atividadePage"));
    auto* layout = new QVBoxLayout(page);

    layout->addWidget(titleLabel(kPreviousJobsTitle, QStringLiteral("trabalhosAnterioresLabel"), page));
    // The jobs grid is read-only. Its mover asks the module to change the current job and returns
    // false when refused (for example while editing), so the grid keeps its selection on the
    // refused row's predecessor.
    m_jobs = new RecordGrid(QStringLiteral("trabalhosTableView"), page);
    m_jobs->setRecordSet(m_module.cdsTrabalho(), {QStringLiteral("Empresa"), QStringLiteral("ADMISSAO")},
                         {QStringLiteral("Empresa"), QStringLiteral("Admissão")});
    m_jobs->setReadOnly(true);
    m_jobs->setMover([this](int row) {
        const Status st = m_module.moveToJob(row);
        show(st);
        return st.ok();
    });
    layout->addWidget(m_jobs, 2);

    auto* activity = new QGroupBox(QStringLiteral("Descrição das Atividades"), page);
    activity->setObjectName(QStringLiteral("atividadesGroupBox"));
    auto* activityLayout = new QVBoxLayout(activity);
    // Four lines, REQUISITOS1 to REQUISITOS4, each capped at 86 characters. The first keystroke
    // calls editActivity, which edits the FUNCAO2 row of the current history row or starts it.
    for (int i = 1; i <= 4; ++i) {
        const QString field = QStringLiteral("REQUISITOS%1").arg(i);
        auto* edit = new QLineEdit(activity);
        edit->setObjectName(QStringLiteral("requisitos%1LineEdit").arg(i));
        edit->setMaxLength(86);
        beginOnTyping(
            edit, [this] { return m_module.editActivity(); }, m_activityBinder);
        m_activityBinder->bind(edit, field);
        activityLayout->addWidget(edit);
    }
    layout->addWidget(activity);

    auto* exams = new QGroupBox(QStringLiteral("Exames deste trabalho"), page);
    exams->setObjectName(QStringLiteral("examesGroupBox"));
    auto* examLayout = new QVBoxLayout(exams);
    // Exam list of the current job (cdsEMO), read-only. Its current row is the exam that moveExam
    // sends to another job.
    m_exams = new RecordGrid(QStringLiteral("examesTableView"), exams);
    m_exams->setRecordSet(m_module.cdsEMO(), {QStringLiteral("DATA"), QStringLiteral("TIPO")},
                          {QStringLiteral("Data"), QStringLiteral("Tipo")});
    m_exams->setReadOnly(true);
    examLayout->addWidget(m_exams);
    auto* examRow = new QHBoxLayout;
    m_examListButton = new QPushButton(QStringLiteral("Exames"), exams);
    m_examListButton->setObjectName(QStringLiteral("listaExamesPushButton"));
    m_examListButton->setFlat(true);
    // A plain click does nothing. The move buttons are offered only after the Ctrl+Shift gesture
    // over the tool bar has set m_secretGesture.
    connect(m_examListButton, &QPushButton::clicked, this, [this] {
        if (m_secretGesture)
            revealExamMove();
    });
    examRow->addWidget(m_examListButton);
    m_examUp = new QToolButton(exams);
    m_examUp->setObjectName(QStringLiteral("moverExameAcimaToolButton"));
    m_examUp->setText(QStringLiteral("▲"));
    m_examUp->setToolTip(QStringLiteral("Mover este exame para o trabalho anterior"));
    m_examDown = new QToolButton(exams);
    m_examDown->setObjectName(QStringLiteral("moverExameAbaixoToolButton"));
    m_examDown->setText(QStringLiteral("▼"));
    m_examDown->setToolTip(QStringLiteral("Mover este exame para o próximo trabalho"));
    // Both move buttons start hidden. examMoveShown reports them visible once revealExamMove has
    // run.
    for (QToolButton* b : {m_examUp, m_examDown}) {
        b->hide();
        examRow->addWidget(b);
    }
    // 0 means Up (previous job) and 1 means Down (next job), as mapped in moveExam.
    connect(m_examUp, &QToolButton::clicked, this, [this] { moveExam(0); });
    connect(m_examDown, &QToolButton::clicked, this, [this] { moveExam(1); });
    examRow->addStretch(1);
    m_examCount = new QLabel(exams);
    m_examCount->setObjectName(QStringLiteral("exameCountLabel"));
    examRow->addWidget(m_examCount);
    examLayout->addLayout(examRow);
    layout->addWidget(exams, 2);
    return page;
}

QWidget* JobWindow::buildFunctionPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("funcaoPage"));
    auto* layout = new QVBoxLayout(page);

    auto* job = new QGroupBox(QStringLiteral("Trabalho"), page);
    job->setObjectName(QStringLiteral("trabalhoGroupBox"));
    job->setAutoFillBackground(true);
    m_jobPanels << job;
    auto* jobForm = new QFormLayout(job);
    // The job's own fields bind through the base window's binder (cdsTrabalho), while the function
    // fields below bind through m_historyBinder (cdsFuncAnt).
    m_company = pickerFor(binder(), QStringLiteral("FIRMAID"), QStringLiteral("empresaComboBox"));
    jobForm->addRow(QStringLiteral("Empresa:"), m_company);
    jobForm->addRow(QStringLiteral("Matrícula:"),
                    lineFor(binder(), QStringLiteral("MATRICULA"), QStringLiteral("matriculaLineEdit"), 10));
    m_shift = new QComboBox(job);
    m_shift->setObjectName(QStringLiteral("turnoComboBox"));
    m_shift->setEditable(true);
    m_shift->addItems(JobModule::kShifts);
    m_shift->setCurrentIndex(-1);
    binder()->bind(m_shift, QStringLiteral("TURNO"));
    m_shift->installEventFilter(this); // leaving it without a company goes back to the company
    jobForm->addRow(QStringLiteral("Turno:"), m_shift);
    auto* admission = new QHBoxLayout;
    admission->addWidget(dateFor(binder(), QStringLiteral("ADMISSAO"), QStringLiteral("admissaoLineEdit")));
    auto* admissionToday = new QToolButton(job);
    admissionToday->setObjectName(QStringLiteral("admissaoHojeToolButton"));
    admissionToday->setText(QStringLiteral("Hoje"));
    // The tool tip and status tip take kTodayHint without its first character.
    admissionToday->setToolTip(kTodayHint.mid(1));
    admissionToday->setStatusTip(kTodayHint.mid(1));
    connect(admissionToday, &QToolButton::clicked, this, [this] { show(m_module.setAdmissionToday()); });
    admission->addWidget(admissionToday);
    jobForm->addRow(QStringLiteral("Data de registro:"), admission);
    layout->addWidget(job);

    auto* function = new QGroupBox(QStringLiteral("Função"), page);
    function->setObjectName(QStringLiteral("funcaoGroupBox"));
    function->setAutoFillBackground(true);
    m_functionPanels << function;
    auto* functionForm = new QFormLayout(function);
    // Sector and function are history-row fields. Their item lists come from fillPickers and
    // fillFunctionPicker, not from here.
    m_sector = pickerFor(m_historyBinder, QStringLiteral("SETORID"), QStringLiteral("setorComboBox"));
    functionForm->addRow(QStringLiteral("Setor:"), m_sector);
    m_function = pickerFor(m_historyBinder, QStringLiteral("FUNCAOID"), QStringLiteral("funcaoComboBox"));
    functionForm->addRow(QStringLiteral("Função:"), m_function);
    // Choosing an entry moves the focus on.
    connect(m_company, &QComboBox::activated, this, [this] { m_shift->setFocus(); });
    // After choosing a sector the focus goes to the function, whose list has just been refilled
    // for that sector through valueChanged.
    connect(m_sector, &QComboBox::activated, this, [this] { m_function->setFocus(); });
    auto* start = new QHBoxLayout;
    start->addWidget(dateFor(m_historyBinder, QStringLiteral("DINICIO"), QStringLiteral("inicioLineEdit")));
    auto* startToday = new QToolButton(function);
    startToday->setObjectName(QStringLiteral("inicioHojeToolButton"));
    startToday->setText(QStringLiteral("Hoje"));
    startToday->setToolTip(kTodayHint.mid(1));
    startToday->setStatusTip(kTodayHint.mid(1));
    connect(startToday, &QToolButton::clicked, this, [this] { show(m_module.setStartToday()); });
    start->addWidget(startToday);
    start->addWidget(new QLabel(QStringLiteral("Fim:"), function));
    start->addWidget(dateFor(m_historyBinder, QStringLiteral("DFIM"), QStringLiteral("fimLineEdit")));
    functionForm->addRow(QStringLiteral("Início:"), start);
    // CBOID is picked from the occupation list filled by fillPickers.
    m_occupation = pickerFor(m_historyBinder, QStringLiteral("CBOID"), QStringLiteral("cboComboBox"));
    functionForm->addRow(QStringLiteral("CBO:"), m_occupation);
    auto* codes = new QHBoxLayout;
    codes->addWidget(lineFor(m_historyBinder, QStringLiteral("CNPJ"), QStringLiteral("cnpjLineEdit"), 15));
    codes->addWidget(new QLabel(QStringLiteral("GFIP:"), function));
    codes->addWidget(lineFor(m_historyBinder, QStringLiteral("GFIP"), QStringLiteral("gfipLineEdit"), 2));
    functionForm->addRow(QStringLiteral("CNPJ tomador:"), codes);
    layout->addWidget(function);

    auto* risks = new QGroupBox(QStringLiteral("Riscos"), page);
    risks->setObjectName(QStringLiteral("riscosGroupBox"));
    auto* riskLayout = new QVBoxLayout(risks);
    m_risks = new RecordGrid(QStringLiteral("riscosTableView"), risks);
    RecordSet* riskSet = m_module.cdsFuncRisco();
    m_risks->setRecordSet(riskSet, {QStringLiteral("RISCOID"), QStringLiteral("AGENTEID"), QStringLiteral("EPI")},
                          {QStringLiteral("Risco"), QStringLiteral("Agente"), QStringLiteral("Exposição")});
    // Column 0 edits RISCOID with a picker over all risks. The display text comes from riskName,
    // so the grid shows names instead of keys.
    m_risks->setItemDelegateForColumn(
        0, new PickerDelegate([this](const QModelIndex&) { return m_module.riskChoices(); },
                              [this](const QVariant& key) { return m_module.riskName(key); }, m_risks));
    // While an agent is chosen, the picker lists only the agents of the row's risk type.
    m_risks->setItemDelegateForColumn(1, new PickerDelegate(
                                             [this, riskSet](const QModelIndex& index) {
                                                 // Reads RISCOID of the grid row being edited, not of
                                                 // the set's current row, so each row's agent list
                                                 // matches its own risk.
                                                 return m_module.agentChoices(riskSet->valueAt(
                                                     index.row(), riskSet->fieldIndex(QStringLiteral("RISCOID"))));
                                             },
                                             [this](const QVariant& key) { return m_module.agentName(key); }, m_risks));
    riskLayout->addWidget(m_risks);
    auto* riskRow = new QHBoxLayout;
    // New and Delete on this navigator run the module's newRisk and removeRisk instead of the
    // navigator's own insert and delete.
    auto* riskNavigator = new RecordNavigator(QStringLiteral("risco"), risks);
    riskNavigator->setRecordSet(riskSet);
    riskNavigator->setCommand(RecordNavigator::New, QStringLiteral("Novo risco"), [this] { show(m_module.newRisk()); });
    riskNavigator->setCommand(RecordNavigator::Delete, QStringLiteral("Tirar este risco"),
                              [this] { show(m_module.removeRisk()); });
    riskRow->addWidget(riskNavigator);
    m_riskCount = new QLabel(risks);
    m_riskCount->setObjectName(QStringLiteral("riscoCountLabel"));
    riskRow->addWidget(m_riskCount);
    m_import = new QPushButton(QStringLiteral("Riscos"), risks);
    m_import->setObjectName(QStringLiteral("importarRiscosPushButton"));
    // kImportHint holds two parts separated by '|': the part before it is the tool tip and the
    // rest is the status tip.
    m_import->setToolTip(kImportHint.section(QLatin1Char('|'), 0, 0));
    m_import->setStatusTip(kImportHint.section(QLatin1Char('|'), 1));
    connect(m_import, &QPushButton::clicked, this, &JobWindow::importRisks);
    riskRow->addWidget(m_import);
    m_program = new QPushButton(QStringLiteral("PCMSO"), risks);
    m_program->setObjectName(QStringLiteral("programarRiscosPushButton"));
    // The tool tip and status tip take kProgramHint without its first character.
    m_program->setToolTip(kProgramHint.mid(1));
    m_program->setStatusTip(kProgramHint.mid(1));
    connect(m_program, &QPushButton::clicked, this, &JobWindow::programRisks);
    riskRow->addWidget(m_program);
    riskLayout->addLayout(riskRow);
    layout->addWidget(risks, 1);

    layout->addWidget(titleLabel(kHistoryTitle, QStringLiteral("funcoesNestaEmpresaLabel"), page));
    m_history = new RecordGrid(QStringLiteral("historicoTableView"), page);
    m_history->setRecordSet(m_module.cdsFuncAnt(),
                            {QStringLiteral("DINICIO"), QStringLiteral("SETOR"), QStringLiteral("FUNCAO")},
                            {QStringLiteral("Início"), QStringLiteral("Setor"), QStringLiteral("Função")});
    m_history->setReadOnly(true);
    layout->addWidget(m_history, 1);
    return page;
}

QWidget* JobWindow::buildExposurePage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("pppPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(titleLabel(kExposureTitle, QStringLiteral("exposicaoLabel"), page));
    auto* riskShown = new QLabel(page);
    riskShown->setObjectName(QStringLiteral("riscoAtualLabel"));
    // Heads the PPP page with "risk — agent" of the current risk row. It is empty when the risk
    // list is inactive or has no current row, since the exposure fields below belong to that risk
    // row.
    auto showRisk = [this, riskShown] {
        RecordSet* set = m_module.cdsFuncRisco();
        riskShown->setText(set->isActive() && set->recNo() >= 0
                               ? m_module.riskName(set->value(QStringLiteral("RISCOID"))) + QStringLiteral(" — ") +
                                     m_module.agentName(set->value(QStringLiteral("AGENTEID")))
                               : QString());
    };
    connect(m_module.cdsFuncRisco(), &RecordSet::currentChanged, this, showRisk);
    connect(m_module.cdsFuncRisco(), &RecordSet::dataReset, this, showRisk);
    layout->addWidget(riskShown);

    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("exposicaoGroupBox"));
    auto* form = new QFormLayout(box);
    // Shared by every exposure control: typing into any of them first calls editExposure, which
    // edits or starts the EXPOPPP2 row of the current risk row.
    auto begin = [this] { return m_module.editExposure(); };
    auto* dates = new QHBoxLayout;
    QLineEdit* from = dateFor(m_exposureBinder, QStringLiteral("DINICIO"), QStringLiteral("expoInicioLineEdit"));
    QLineEdit* to = dateFor(m_exposureBinder, QStringLiteral("DFIM"), QStringLiteral("expoFimLineEdit"));
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("a"), box));
    dates->addWidget(to);
    form->addRow(QStringLiteral("Período:"), dates);
    auto* intensity = new QComboBox(box);
    intensity->setObjectName(QStringLiteral("intensidadeComboBox"));
    intensity->addItems(JobModule::kIntensities);
    intensity->setCurrentIndex(-1);
    beginOnTyping(intensity, begin, m_exposureBinder);
    m_exposureBinder->bind(intensity, QStringLiteral("INTENSIDADE"));
    form->addRow(QStringLiteral("Intensidade:"), intensity);
    QLineEdit* technique = new QLineEdit(box);
    technique->setObjectName(QStringLiteral("tecnicaLineEdit"));
    technique->setMaxLength(40);
    beginOnTyping(technique, begin, m_exposureBinder);
    m_exposureBinder->bind(technique, QStringLiteral("TECNICA"));
    form->addRow(QStringLiteral("Técnica:"), technique);
    // EPI and EPC are both Sim/Não choices with no initial selection. The caption, object name and
    // field differ per entry.
    for (const auto& [field, caption, name] :
         {std::tuple{QStringLiteral("EPI"), QStringLiteral(" E.P.I. Eficaz? "), QStringLiteral("epiComboBox")},
          std::tuple{QStringLiteral("EPC"), QStringLiteral(" E.P.C. Eficaz? "), QStringLiteral("epcComboBox")}}) {
        auto* combo = new QComboBox(box);
        combo->setObjectName(name);
        combo->addItems(JobModule::kYesNo);
        combo->setCurrentIndex(-1);
        beginOnTyping(combo, begin, m_exposureBinder);
        m_exposureBinder->bind(combo, field);
        form->addRow(caption, combo);
    }
    QLineEdit* caepi = new QLineEdit(box);
    caepi->setObjectName(QStringLiteral("caepiLineEdit"));
    caepi->setMaxLength(5);
    beginOnTyping(caepi, begin, m_exposureBinder);
    m_exposureBinder->bind(caepi, QStringLiteral("CAEPI"));
    form->addRow(QStringLiteral("C.A. do EPI:"), caepi);
    // The two period dates were created before `begin` had a use, so their typing hook is attached
    // here.
    for (QLineEdit* date : {from, to})
        beginOnTyping(date, begin, m_exposureBinder);
    layout->addWidget(box);

    auto* responsibles = new QGroupBox(kResponsiblesTitle, page);
    responsibles->setObjectName(QStringLiteral("responsaveisGroupBox"));
    auto* respLayout = new QVBoxLayout(responsibles);
    // The responsible persons listed (cdsResp) are those of the job's company. New and Delete go
    // through the module like the risk navigator.
    m_responsibles = new RecordGrid(QStringLiteral("responsaveisTableView"), responsibles);
    m_responsibles->setRecordSet(m_module.cdsResp(),
                                 {QStringLiteral("NOME"), QStringLiteral("NIT"), QStringLiteral("CONSELHO"),
                                  QStringLiteral("DINICIO"), QStringLiteral("DFIM")},
                                 {QStringLiteral("Nome"), QStringLiteral("NIT"), QStringLiteral("Conselho"),
                                  QStringLiteral("Início"), QStringLiteral("Fim")});
    respLayout->addWidget(m_responsibles);
    auto* navigator = new RecordNavigator(QStringLiteral("responsavel"), responsibles);
    navigator->setRecordSet(m_module.cdsResp());
    navigator->setCommand(RecordNavigator::New, QStringLiteral("Novo responsável"),
                          [this] { show(m_module.newResponsible()); });
    navigator->setCommand(RecordNavigator::Delete, QStringLiteral("Tirar este responsável"),
                          [this] { show(m_module.removeResponsible()); });
    respLayout->addWidget(navigator);
    layout->addWidget(responsibles, 1);
    return page;
}

// Creates a combo bound to one field of that binder's set, with no items yet.
QComboBox* JobWindow::pickerFor(FieldBinder* fieldBinder, const QString& field, const QString& name)
{
    auto* combo = new QComboBox(contentArea());
    combo->setObjectName(name);
    fieldBinder->bind(combo, field);
    return combo;
}

QLineEdit* JobWindow::lineFor(FieldBinder* fieldBinder, const QString& field, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(contentArea());
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    fieldBinder->bind(edit, field);
    return edit;
}

// Builds a date edit of at most 10 characters, enough for dd/mm/yyyy. The value is written back
// only when the edit is left.
QLineEdit* JobWindow::dateFor(FieldBinder* fieldBinder, const QString& field, const QString& name)
{
    auto* edit = new QLineEdit(contentArea());
    edit->setObjectName(name);
    edit->setMaxLength(10);
    edit->setPlaceholderText(QStringLiteral("dd/mm/aa"));
    // Dates are typed as dd/mm/yy (or with four digits) and shown in full.
    fieldBinder->bindOnLeave(
        edit, field,
        [field](const RecordSet& set) {
            // Shows a stored date in full, so a value typed as 01/02/24 reads back as 01/02/2024.
            // A null field shows empty.
            const QVariant v = set.value(field);
            return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        },
        [this](const QString& text) { return m_module.readDate(text); });
    return edit;
}

// On the first keystroke the binder calls `begin`. A refused Status is shown through show(), as a
// warning or an error.
void JobWindow::beginOnTyping(QWidget* control, std::function<Status()> begin, FieldBinder* fieldBinder)
{
    fieldBinder->beginEditOnTyping(control, std::move(begin), [this](const Status& st) { show(st); });
}

void JobWindow::fillPickers()
{
    // Signals are blocked while clearing and refilling, so the combo emits no index changes for
    // the passing states. The index is left at -1, and the binder refreshes at the end of
    // fillPickers set the shown entry from the records.
    auto fill = [](QComboBox* combo, const QList<JobModule::Choice>& choices) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const JobModule::Choice& c : choices)
            combo->addItem(c.second, c.first);
        combo->setCurrentIndex(-1);
    };
    // Company, sector and occupation lists come from the module. With no local tables they are
    // empty.
    fill(m_company, m_module.companyChoices());
    fill(m_sector, m_module.sectorChoices());
    fill(m_occupation, m_module.occupationChoices());
    // The function list is rebuilt too, since a new sector list can invalidate the current
    // sector's functions.
    fillFunctionPicker();
    binder()->refresh();
    m_historyBinder->refresh();
}

void JobWindow::fillFunctionPicker()
{
    // Same refill as in fillPickers, for the function combo alone. It is needed each time the
    // history row or its SETORID changes.
    const QSignalBlocker blocker(m_function);
    m_function->clear();
    for (const JobModule::Choice& c : m_module.functionChoices())
        m_function->addItem(c.second, c.first);
    m_function->setCurrentIndex(-1);
    m_historyBinder->refresh();
}

// Keeps exactly one page button checked: the one whose index equals the page shown.
void JobWindow::showPage(Page page)
{
    m_page = page;
    m_pages->setCurrentIndex(static_cast<int>(page));
    for (int i = 0; i < m_pageButtons.size(); ++i)
        m_pageButtons[i]->setChecked(i == static_cast<int>(page));
}

// Both counters use countText, so an empty list reads "0 / 0".
void JobWindow::updateCounts()
{
    m_riskCount->setText(countText(m_module.cdsFuncRisco()));
    m_examCount->setText(countText(m_module.cdsEMO()));
}

// ---------------------------------------------------------------------------------------
// Commands

int JobWindow::askThree(const QString& question)
{
    // Answers 0 for TRABALHO, 1 for FUNÇÃO and 2 for CANCELAR, with 2 the default. Without a
    // prompts service the answer is always 2, so callers do nothing.
    if (!context().prompts)
        return 2;
    return context().prompts->ask({MessageRequest::Kind::Confirmation,
                                   kConfirmationTitle,
                                   question,
                                   {QStringLiteral("TRABALHO"), QStringLiteral("FUNÇÃO"), QStringLiteral("CANCELAR")},
                                   2});
}

void JobWindow::newRecord()
{
    // Choosing TRABALHO or FUNÇÃO switches to the Function page first, so the new row's fields are
    // visible. CANCELAR only refreshes the actions.
    const int answer = askThree(JobModule::kNewQuestion);
    if (answer == 0) {
        showPage(Page::Function);
        if (const Status st = m_module.newJob(); !st) {
            show(st);
            return;
        }
        // newJob reopened the list with an empty company, so every pick list is rebuilt before the
        // focus goes to the company.
        fillPickers();
        m_company->setFocus();
    } else if (answer == 1) {
        showPage(Page::Function);
        if (const Status st = m_module.newFunction(); !st) {
            show(st);
            return;
        }
        // The new history row starts without a sector, so only the function list needs rebuilding.
        fillFunctionPicker();
        m_sector->setFocus();
    }
    updateActions();
}

void JobWindow::editRecord()
{
    showPage(Page::Function);
    // The branch is chosen on the history set's state: while cdsFuncAnt is editing this calls
    // editJob and focuses the company, otherwise editFunction and the sector.
    if (m_module.cdsFuncAnt()->isEditing()) {
        show(m_module.editJob());
        m_company->setFocus();
    } else {
        show(m_module.editFunction());
        m_sector->setFocus();
    }
    updateActions();
}

void JobWindow::cancelEdit()
{
    // After the module discards the pending changes, the job and history binders refresh so the
    // controls show the restored values.
    m_module.cancel();
    binder()->refresh();
    m_historyBinder->refresh();
    updateActions();
}

bool JobWindow::saveJob()
{
    // Pending control text is committed in a fixed order: job, history row, activity, exposure.
    // Only binders whose set is editing take part. The first failure is shown and stops the save
    // before the module writes anything.
    for (FieldBinder* b : {binder(), m_historyBinder, m_activityBinder, m_exposureBinder})
        if (b->recordSet() && b->recordSet()->isEditing())
            if (const Status st = b->commit(); !st) {
                show(st);
                return false;
            }
    RecordSet* job = m_module.cdsTrabalho();
    // Only a job still in Insert state is checked for an earlier job at the same company.
    const bool newJob = job->isActive() && job->state() == RecordSet::State::Insert;
    if (newJob && context().prompts) {
        // A re-hire is a new job: the user is told, the job is kept.
        const auto before = m_module.workedHereBefore();
        // The message is information only and the save goes on. A failed check is ignored here,
        // since a falsy Result skips the message.
        if (before && before.value())
            context().prompts->information(JobModule::kWorkedHereBefore);
    }
    // A refused save returns false. queryClose passes this on, so the window stays open.
    const Status st = m_module.saveJob();
    if (!st) {
        show(st);
        // The missing-company refusal is recognised by its message text. It brings the user back
        // to the company combo on the Function page.
        if (st.error().message == JobModule::kCompanyMissing) {
            showPage(Page::Function);
            m_company->setFocus();
        }
        return false;
    }
    updateActions();
    return true;
}

void JobWindow::saveRecord()
{
    saveJob();
}

void JobWindow::deleteRecord()
{
    // TRABALHO soft-deletes the job and FUNÇÃO deletes the current function. CANCELAR or a missing
    // prompts service deletes nothing.
    const int answer = askThree(JobModule::kDeleteQuestion);
    if (answer == 0)
        show(m_module.deleteJob());
    else if (answer == 1)
        show(m_module.deleteFunction());
    updateActions();
}

// Enables or disables F9 and switches its tool tip between kComingSoon and the exam caption.
void JobWindow::setExamOpener(std::function<void()> opener)
{
    m_examOpener = std::move(opener);
    updateActions();
}

void JobWindow::importRisks()
{
    // The button does nothing unless the current history row has both a sector and a function.
    if (!m_module.canImportRisks())
        return;
    // Confirmation is asked only when existing risk rows would be replaced. Without a prompts
    // service the import runs unasked.
    if (m_module.importReplacesRows() && context().prompts &&
        !context().prompts->confirm(QStringLiteral("Substituir os riscos deste trabalho pelos do mapa de riscos?")))
        return;
    show(m_module.importRisks());
    updateActions();
}

void JobWindow::programRisks()
{
    // Unlike the import, programming needs the prompts service. Without it nothing is written,
    // since the question is never answered.
    if (!m_module.canProgramRisks() || !context().prompts)
        return;
    if (!context().prompts->confirm(m_module.programRisksQuestion()))
        return;
    show(m_module.programRisks());
    updateActions();
}

// True once revealExamMove has shown the move buttons.
bool JobWindow::examMoveShown() const
{
    return !m_examUp->isHidden();
}

void JobWindow::revealExamMove()
{
    // The coordinator password is asked only the first time. After it is accepted,
    // m_examMoveAllowed stays set and later reveals show the buttons at once.
    if (!m_examMoveAllowed) {
        if (!context().prompts || PasswordGate::ask(*context().prompts, context().session, PasswordGate::Coordinator) !=
                                      PasswordGate::Accepted)
            return;
        // Without a prompts service, or when the password is not accepted, the buttons stay
        // hidden.
        m_examMoveAllowed = true;
    }
    m_examUp->show();
    m_examDown->show();
}

void JobWindow::moveExam(int direction)
{
    // Guards against a call before the password was accepted, even though the buttons are hidden
    // until then.
    if (!m_examMoveAllowed)
        return;
    const auto way = direction == 0 ? JobModule::Direction::Up : JobModule::Direction::Down;
    // A refused move is shown with the prompts service's error, not through show(), so it is never
    // downgraded to a warning.
    if (const Status check = m_module.checkExamMove(way); !check) {
        if (context().prompts)
            context().prompts->error(check.error().message);
        return;
    }
    RecordSet* exams = m_module.cdsEMO();
    // The exam to move is the current exam row's EMOID, or null when the exam list has no current
    // row.
    const QVariant emoId =
        exams->isActive() && exams->recNo() >= 0 ? exams->value(QStringLiteral("EMOID")) : QVariant();
    // The source job's key is taken before the move, to be passed to deleteJob if the user agrees
    // to drop it.
    const QVariant source = m_module.currentJobId();
    const auto moved = m_module.moveExam(way, emoId);
    if (!moved) {
        show(moved.error());
        return;
    }
    // The question is asked only when the move left the source job without exams. OK (answer 0,
    // the default) soft-deletes the source job.
    if (moved.value() && context().prompts &&
        context().prompts->ask({MessageRequest::Kind::Confirmation,
                                Prompts::kConfirmTitle,
                                JobModule::kDeleteEmptyJobQuestion,
                                {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                0}) == 0)
        show(m_module.deleteJob(source));
    updateActions();
}

void JobWindow::refineActions()
{
    // "Editing" here also covers changes already posted but not yet written. Every guard below
    // treats both alike.
    const bool editing = m_module.isEditing() || m_module.hasPendingChanges();
    const bool job = m_module.hasJob();
    // New needs a worker, even with no job yet. Edit and Delete need a current job.
    actNovo()->setEnabled(!editing && !m_module.workerId().isNull());
    actEdita()->setEnabled(!editing && job);
    actDeleta()->setEnabled(!editing && job);
    actFecha()->setEnabled(!editing);
    actSalva()->setEnabled(editing);
    actCancela()->setEnabled(editing);
    // F9 needs an exam opener, a job and no pending work. Without an opener its tool tip stays
    // kComingSoon.
    m_actGoExam->setEnabled(m_examOpener && !editing && job);
    m_actGoExam->setToolTip(m_examOpener ? QStringLiteral("Exame médico ocupacional") : kComingSoon);
    // Import follows only canImportRisks and stays enabled during an edit. Program is also
    // disabled while editing.
    m_import->setEnabled(m_module.canImportRisks());
    m_program->setEnabled(!editing && m_module.canProgramRisks());
    m_examUp->setEnabled(!editing);
    m_examDown->setEnabled(!editing);
    // Disabling the jobs grid keeps the current job from changing while its rows are being edited.
    m_jobs->setEnabled(!editing);
}

// Closes at once when nothing is pending or no prompts service exists.
bool JobWindow::queryClose()
{
    if (!(m_module.isEditing() || m_module.hasPendingChanges()) || !context().prompts)
        return true;
    const int answer = context().prompts->ask({MessageRequest::Kind::Warning,
                                               QStringLiteral("AVISO"),
                                               JobModule::kCloseQuestion,
                                               {QStringLiteral("Sim"), QStringLiteral("Não")},
                                               0});
    // Sim saves and closes only if the save succeeds. Não discards and closes. Any other answer,
    // such as a dismissed dialog, keeps the window open.
    if (answer == 0)
        return saveJob();
    if (answer == 1) {
        cancelEdit();
        return true;
    }
    return false;
}

// Asks only for hide events not flagged spontaneous, and only while the job record itself, not a
// nested set, is in edit. OK saves; Cancelar leaves the edit pending. The base handler runs in
// every case.
void JobWindow::hideEvent(QHideEvent* event)
{
    // Hidden (the frame minimised, another window brought forward) with a job being typed.
    if (!event->spontaneous() && m_module.cdsTrabalho()->isEditing() && context().prompts) {
        const int answer = context().prompts->ask({MessageRequest::Kind::Warning,
                                                   kHideTitle,
                                                   JobModule::kHideQuestion,
                                                   {QStringLiteral("OK"), QStringLiteral("Cancelar")},
                                                   0});
        if (answer == 0)
            saveJob();
    }
    RecordWindow::hideEvent(event);
}

bool JobWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Moving over the tool bar or entering it while Ctrl and Shift are both held arms the
    // exam-move reveal. queryKeyboardModifiers reads the keys' actual state at that moment.
    if (watched == toolBar() && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        if (mods.testFlag(Qt::ControlModifier) && mods.testFlag(Qt::ShiftModifier))
            m_secretGesture = true;
    }
    // Leaving the shift combo while the job is being edited with no company sends the focus back
    // to the company.
    if (watched == m_shift && event->type() == QEvent::FocusOut && binder()->recordSet() &&
        binder()->recordSet()->isEditing() && binder()->recordSet()->isNull(QStringLiteral("FIRMAID")))
        m_company->setFocus();
    // The filter never consumes an event: each one goes on to the base window's filter.
    return RecordWindow::eventFilter(watched, event);
}

void JobWindow::show(const Status& status)
{
    // A successful status shows nothing.
    if (status)
        return;
    showModuleError(status.error());
}

void JobWindow::showModuleError(const Error& error)
{
    // Errors with kWarningCode, such as kNoRiskPlanned, appear as warnings. Every other code, and
    // a warning when no prompts service exists, goes to the database error prompt.
    if (error.code == JobModule::kWarningCode && context().prompts) {
        context().prompts->warning(error.text());
        return;
    }
    DatabaseErrorPrompt::show(context(), error);
}

} // namespace quelvo
