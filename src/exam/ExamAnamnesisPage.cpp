/*
 * Builds the exam window's Anamnese page and keeps it in step with the exam record set (cdsEMO),
 * the job module and the patient. The record set's current, reset, state and value signals drive
 * refresh, showType and showBodyMassIndex, and the job and worker signals redraw the job labels
 * and the questionnaire. A type click writes TIPO, then followType picks the area page and the
 * panel captions for that type. Focus-out checks on height, weight and the type radios warn and
 * pull focus back, with m_checking guarding against re-entry. leaving commits and posts the CAT
 * panel, the evaluation, the exam and the job.
 */
#include "exam/ExamAnamnesisPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/BodyMassIndex.h"
#include "exam/CatPanel.h"
#include "exam/ExamRecord.h"
#include "exam/WorkerFlags.h"
#include "jobs/JobModule.h"
#include "reference/ScreenCustomizer.h"
#include "registry/PatientRecord.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/RecordGrid.h"
#include "ui/TitleLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// The field name of the exam type, the code of an accident exam, and the worker-flag group that
// holds the preliminary questionnaire answers QP1 ... QP24.
const QString kTipo = QStringLiteral("TIPO");
const QString kAci = QStringLiteral("Aci");
const QString kQuestPre = QStringLiteral("QUESTPRE");

// The findings panels, in the order of ANATXT1 ... ANATXT12.
const QStringList& panelCaptions()
{
    // Index i titles panel i and matches field ANATXT(i+1); captionPanels restores these titles
    // before it attaches the customizer's captions.
    static const QStringList captions = {QStringLiteral("Pele e anexos"),
                                         QStringLiteral("Dentes"),
                                         QStringLiteral("Olhos"),
                                         QStringLiteral("Ouvidos, nariz e garganta"),
                                         QStringLiteral("Pescoço"),
                                         QStringLiteral("Tórax"),
                                         QStringLiteral("Aparelho circulatório"),
                                         QStringLiteral("Abdome"),
                                         QStringLiteral("Aparelho gênito-urinário"),
                                         QStringLiteral("Aparelho locomotor"),
                                         QStringLiteral("Exame psíquico"),
                                         QStringLiteral("Estado geral")};
    return captions;
}

// The colours of the body-mass index bands, lightest first (the normal band keeps the panel's).
QColor bandColour(BodyMassIndex::Band band)
{
    // Unpacks an integer whose lowest byte is red, the next green and the third blue; for example
    // 0x00FF00 (65280) gives red 0, green 255, blue 0.
    auto windows = [](int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); };
    switch (band) {
    case BodyMassIndex::Band::SevereThinness:
        return windows(4240620);
    case BodyMassIndex::Band::ModerateThinness:
        return windows(10279413);
    case BodyMassIndex::Band::MildThinness:
        return windows(12576505);
    case BodyMassIndex::Band::Normal:
        // An invalid colour, so showBodyMassIndex falls back to the application's window colour.
        return {};
    case BodyMassIndex::Band::Overweight:
        return windows(5225198);
    case BodyMassIndex::Band::Obese:
        return windows(11448063);
    case BodyMassIndex::Band::SevereObesity:
        return windows(8553215);
    }
    // Reached only if band holds a value outside the enumerators; this also gives an invalid
    // colour.
    return {};
}

} // namespace

const QStringList& ExamAnamnesisPage::typeCodes()
{
    // Position i matches typeCaptions at i and the button id of each type radio, so the two lists
    // must keep the same length and order.
    static const QStringList codes = {QStringLiteral("Adm"), QStringLiteral("Per"), QStringLiteral("Dem"),
                                      QStringLiteral("Ret"), QStringLiteral("Mud"), QStringLiteral("Aci"),
                                      QStringLiteral("Con"), QStringLiteral("Prc"), QStringLiteral("Aud"),
                                      QStringLiteral("RCo")};
    return codes;
}

const QStringList& ExamAnamnesisPage::typeCaptions()
{
    static const QStringList captions = {QStringLiteral("Admissional"),       QStringLiteral("Periódico"),
                                         QStringLiteral("Demissional"),       QStringLiteral("Retorno ao trabalho"),
                                         QStringLiteral("Mudança de Função"), QStringLiteral("Acidente de trabalho"),
                                         QStringLiteral("Consulta"),          QStringLiteral("Perícia"),
                                         QStringLiteral("Procedimentos"),     QStringLiteral("Retorno da consulta")};
    return captions;
}

bool ExamAnamnesisPage::usesFirstCaptions(const QString& type)
{
    // Adm ... Mud, and an exam without a type yet.
    const int index = typeCodes().indexOf(type.trimmed());
    // indexOf gives -1 for an empty or unknown code, so those also take the first captions; index
    // 5 (Aci) and later take the others.
    return index < 5;
}

ExamAnamnesisPage::ExamAnamnesisPage(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                                     ScreenCustomizer* customizer, QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record), m_jobs(jobs), m_patient(patient), m_customizer(customizer)
{
    setObjectName(QStringLiteral("anamnesePage"));
    // Every bound edit of the page goes through this one binder, whose refresh and commit this
    // page calls.
    m_binder = new FieldBinder(m_record.cdsEMO(), this);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(titleLabel(QStringLiteral("Exames"), QStringLiteral("examesLabel"), this));
    m_exams = new RecordGrid(QStringLiteral("examesTableView"), this);
    m_exams->setRecordSet(m_record.cdsEMO(), {QStringLiteral("DATA"), kTipo},
                          {QStringLiteral("Data"), QStringLiteral("Tipo")});
    m_exams->setReadOnly(true);
    // The grid may move to another exam row only while the exam is not being edited, so a click in
    // the grid cannot leave an unposted change behind.
    m_exams->setMover([this](int row) { return !m_record.isEditing() && m_record.cdsEMO()->moveTo(row); });
    m_exams->setMaximumWidth(220);
    left->addWidget(m_exams, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(buildHeader());
    right->addWidget(buildArea(), 1);
    layout->addLayout(right, 1);

    RecordSet* emo = m_record.cdsEMO();
    connect(emo, &RecordSet::currentChanged, this, &ExamAnamnesisPage::refresh);
    connect(emo, &RecordSet::dataReset, this, &ExamAnamnesisPage::refresh);
    // Redraws the radios and the type box's enabled state on each state change of the record set.
    connect(emo, &RecordSet::stateChanged, this, &ExamAnamnesisPage::showType);
    // Only TIPO, PESO and ALTURA changes get extra handling here; other columns are ignored.
    connect(emo, &RecordSet::valueChanged, this, [this](int, int column) {
        RecordSet* set = m_record.cdsEMO();
        if (column == set->fieldIndex(kTipo))
            showType();
        if (column == set->fieldIndex(QStringLiteral("PESO")) || column == set->fieldIndex(QStringLiteral("ALTURA")))
            showBodyMassIndex();
    });
    connect(&m_jobs, &JobModule::currentJobChanged, this, &ExamAnamnesisPage::showJob);
    connect(&m_patient, &PatientRecord::workerChanged, this, &ExamAnamnesisPage::showQuestions);
    // Brings the labels, radios, area and captions in line with the record set's current row
    // before the page is first shown.
    refresh();
}

ExamAnamnesisPage::~ExamAnamnesisPage() = default;

QWidget* ExamAnamnesisPage::buildHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);

    // Editing starts only on an existing exam; without one the edit is refused with
    // ExamRecord::kNoExam, and refused shows the error.
    auto begin = [this]() -> Status {
        if (!m_record.hasExam())
            return makeError(ExamRecord::kNoExam);
        return m_record.cdsEMO()->edit();
    };
    auto refused = [this](const Status& st) { DatabaseErrorPrompt::show(m_context, st.error()); };
    // Makes a bound edit of the given length that starts editing the exam on the first key typed.
    auto line = [&](const QString& name, const QString& field, int maxLength) {
        auto* edit = new QLineEdit(header);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        m_binder->beginEditOnTyping(edit, begin, refused);
        m_binder->bind(edit, field);
        return edit;
    };

    auto* form = new QFormLayout;
    m_date = line(QStringLiteral("dataLineEdit"), QStringLiteral("DATA"), 10);
    form->addRow(QStringLiteral("Data:"), m_date);
    m_weight = line(QStringLiteral("pesoLineEdit"), QStringLiteral("PESO"), 5);
    form->addRow(QStringLiteral("Peso"), m_weight);
    m_height = line(QStringLiteral("alturaLineEdit"), QStringLiteral("ALTURA"), 4);
    form->addRow(QStringLiteral("Altura"), m_height);
    m_pressure = line(QStringLiteral("pressaoLineEdit"), QStringLiteral("PRESSAO"), 7);
    // Accepts up to three digits, an optional '*', then up to three digits, as in 120*80; the
    // maximum length of 7 fits 3 + 1 + 3.
    m_pressure->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}\\*?\\d{0,3}")), m_pressure));
    m_pressure->setPlaceholderText(QStringLiteral("120*80"));
    form->addRow(QStringLiteral("Pressão"), m_pressure);
    m_pulse = line(QStringLiteral("pulsoLineEdit"), QStringLiteral("PULSO"), 3);
    form->addRow(QStringLiteral("Pulso"), m_pulse);
    m_imc = new QLabel(header);
    m_imc->setObjectName(QStringLiteral("imcLabel"));
    m_imcBand = new QLabel(header);
    m_imcBand->setObjectName(QStringLiteral("imcClassificacaoLabel"));
    // Needed so the Window colour that showBodyMassIndex sets is painted behind the band label.
    m_imcBand->setAutoFillBackground(true);
    auto* imcRow = new QHBoxLayout;
    imcRow->addWidget(m_imc);
    imcRow->addWidget(m_imcBand, 1);
    form->addRow(imcRow);
    // The filter turns other characters into commas and runs the focus-out checks; see
    // eventFilter.
    for (QLineEdit* edit : {m_weight, m_height})
        edit->installEventFilter(this);
    grid->addLayout(form, 0, 0);

    m_typeBox = new QGroupBox(kTypeTitle, header);
    m_typeBox->setObjectName(QStringLiteral("tipoGroupBox"));
    auto* typeGrid = new QGridLayout(m_typeBox);
    m_types = new QButtonGroup(this);
    // A non-exclusive group lets showType clear every radio when the exam has no type, which an
    // exclusive group would not allow; showType sets the check marks from TIPO.
    m_types->setExclusive(false);
    for (int i = 0; i < typeCodes().size(); ++i) {
        auto* radio = new QRadioButton(typeCaptions().at(i), m_typeBox);
        radio->setObjectName(QStringLiteral("tipo%1RadioButton").arg(typeCodes().at(i)));
        radio->setAutoExclusive(false);
        radio->installEventFilter(this);
        m_types->addButton(radio, i);
        // Ten types in two columns of five: id 6 (Con) goes to row 1, column 1, and the CAT button
        // then sits at row 5 under the second column.
        typeGrid->addWidget(radio, i % 5, i / 5);
    }
    connect(m_types, &QButtonGroup::idClicked, this, &ExamAnamnesisPage::typeClicked);
    m_accidentSwitch = new QPushButton(QStringLiteral("CAT"), m_typeBox);
    m_accidentSwitch->setObjectName(QStringLiteral("acidentePushButton"));
    // followType enables it only for Aci exams; it toggles between the accident page and the
    // findings page.
    m_accidentSwitch->setEnabled(false);
    m_accidentSwitch->setToolTip(QStringLiteral("Dados do acidente / Exame clínico"));
    connect(m_accidentSwitch, &QPushButton::clicked, this,
            [this] { showArea(m_areaShown == Area::Accident ? Area::Findings : Area::Accident); });
    typeGrid->addWidget(m_accidentSwitch, 5, 1);
    grid->addWidget(m_typeBox, 0, 1);

    auto* job = new QFormLayout;
    m_company = new QLabel(header);
    m_company->setObjectName(QStringLiteral("empresaLabel"));
    m_sector = new QLabel(header);
    m_sector->setObjectName(QStringLiteral("setorLabel"));
    m_function = new QLabel(header);
    m_function->setObjectName(QStringLiteral("funcaoLabel"));
    job->addRow(QStringLiteral("Empresa:"), m_company);
    job->addRow(QStringLiteral("Setor:"), m_sector);
    job->addRow(QStringLiteral("Função:"), m_function);
    auto* buttons = new QHBoxLayout;
    m_questionSwitch = new QPushButton(QStringLiteral("Questionário"), header);
    m_questionSwitch->setObjectName(QStringLiteral("questionarioPrePushButton"));
    m_questionSwitch->setToolTip(QStringLiteral("Questionário preliminar / Exame clínico"));
    connect(m_questionSwitch, &QPushButton::clicked, this, [this] {
        // The questionnaire is offered only once the exam has a type; with no exam the type is
        // empty too.
        if (currentType().isEmpty()) {
            if (m_context.prompts)
                m_context.prompts->warning(kSelectExam);
            return;
        }
        showArea(m_areaShown == Area::Questionnaire ? Area::Findings : Area::Questionnaire);
    });
    m_express = new QPushButton(QStringLiteral("Express >>"), header);
    m_express->setObjectName(QStringLiteral("expressAnamnesePushButton"));
    m_express->setToolTip(QStringLiteral("|Quelvo express... --> EXAMES"));
    connect(m_express, &QPushButton::clicked, this, &ExamAnamnesisPage::expressClicked);
    buttons->addWidget(m_questionSwitch);
    buttons->addStretch(1);
    buttons->addWidget(m_express);
    job->addRow(buttons);
    // The job labels and the buttons span both grid columns below the form and the type box.
    grid->addLayout(job, 1, 0, 1, 2);
    return header;
}

QWidget* ExamAnamnesisPage::buildArea()
{
    // The page order in the stack must follow the Area enum (Findings 0, Accident 1, Questionnaire
    // 2), since showArea uses the enum value as the page index.
    m_areaStack = new QStackedWidget(this);
    m_areaStack->setObjectName(QStringLiteral("areaStackedWidget"));

    auto* findings = new QWidget(m_areaStack);
    findings->setObjectName(QStringLiteral("achadosPage"));
    auto* grid = new QGridLayout(findings);
    auto begin = [this]() -> Status {
        if (!m_record.hasExam())
            return makeError(ExamRecord::kNoExam);
        return m_record.cdsEMO()->edit();
    };
    auto refused = [this](const Status& st) { DatabaseErrorPrompt::show(m_context, st.error()); };
    // Twelve panels in six rows of two: panel i (counting from 0) edits ANATXT(i+1) and sits at
    // row i/2, column i%2; for example panel 4 (Pescoço) is at row 2, column 0.
    for (int i = 0; i < 12; ++i) {
        auto* panel = new QGroupBox(panelCaptions().at(i), findings);
        panel->setObjectName(QStringLiteral("anatxt%1GroupBox").arg(i + 1));
        auto* box = new QVBoxLayout(panel);
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("anatxt%1LineEdit").arg(i + 1));
        edit->setMaxLength(100);
        m_binder->beginEditOnTyping(edit, begin, refused);
        m_binder->bind(edit, QStringLiteral("ANATXT%1").arg(i + 1));
        box->addWidget(edit);
        grid->addWidget(panel, i / 2, i % 2);
        m_panels << panel;
    }
    m_areaStack->addWidget(findings);

    m_cat = new CatPanel(m_context, m_record, m_areaStack);
    m_areaStack->addWidget(m_cat);

    auto* questions = new QWidget(m_areaStack);
    questions->setObjectName(QStringLiteral("questPrePage"));
    auto* qGrid = new QGridLayout(questions);
    // Twenty-four questions in two columns of twelve; box i answers flag QP(i+1) and takes its
    // caption from screen id kFirstQuestion + i, which runs from 239 to 262.
    for (int i = 0; i < 24; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Pergunta %1").arg(i + 1), questions);
        box->setObjectName(QStringLiteral("qp%1CheckBox").arg(i + 1));
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { questionClicked(i + 1, checked); });
        if (m_customizer)
            m_customizer->attachCaption(box, kFirstQuestion + i);
        qGrid->addWidget(box, i % 12, i / 12);
        m_questions << box;
    }
    m_areaStack->addWidget(questions);
    // Gives the panels the captions of an exam with no type yet, which is the first caption set.
    captionPanels(QString());
    return m_areaStack;
}

QAbstractButton* ExamAnamnesisPage::expressButton() const
{
    return m_express;
}

QWidget* ExamAnamnesisPage::typeGroup() const
{
    return m_typeBox;
}

QWidget* ExamAnamnesisPage::focusTarget() const
{
    const int index = typeCodes().indexOf(currentType());
    // Returns the checked type's radio, or the first radio (Adm) when the exam has no known type;
    // checkTypeChosen sends focus here.
    return index >= 0 ? static_cast<QWidget*>(m_types->button(index)) : static_cast<QWidget*>(m_types->button(0));
}

QString ExamAnamnesisPage::currentType() const
{
    // Empty when there is no exam; leaving and the questionnaire button treat that the same as a
    // missing type.
    return m_record.hasExam() ? m_record.cdsEMO()->text(kTipo).trimmed() : QString();
}

// ---------------------------------------------------------------------------------------
// Showing

void ExamAnamnesisPage::refresh()
{
    m_binder->refresh();
    showType();
    // followType also resets the shown area to the type's default, so a manual switch between
    // areas does not survive a refresh.
    followType(currentType());
    showBodyMassIndex();
    showJob();
    showQuestions();
}

void ExamAnamnesisPage::showing()
{
    refresh();
}

void ExamAnamnesisPage::showType()
{
    const QString type = currentType();
    const int index = typeCodes().indexOf(type);
    for (QAbstractButton* b : m_types->buttons()) {
        // The blocker keeps these programmatic check changes from emitting the radio's signals.
        const QSignalBlocker block(b);
        // With index -1 (an empty or unknown type), every radio ends up unchecked.
        b->setChecked(m_types->id(b) == index);
    }
    // Without an exam the radios cannot be clicked.
    m_typeBox->setEnabled(m_record.hasExam());
}

void ExamAnamnesisPage::setLocalTables(LocalTables* tables)
{
    m_cat->setLocalTables(tables);
}

void ExamAnamnesisPage::followType(const QString& type)
{
    // Aci opens the accident data, Adm (ExamRecord::kAdm) the preliminary questionnaire, and any
    // other type the findings.
    m_accidentSwitch->setEnabled(type == kAci);
    if (type == kAci)
        showArea(Area::Accident);
    else if (type == ExamRecord::kAdm)
        showArea(Area::Questionnaire);
    else
        showArea(Area::Findings);
    captionPanels(type);
}

void ExamAnamnesisPage::showArea(Area area)
{
    m_areaShown = area;
    // Relies on buildArea adding the stack pages in Area order.
    m_areaStack->setCurrentIndex(static_cast<int>(area));
    if (area == Area::Accident)
        m_cat->showing();
}

int ExamAnamnesisPage::panelScreenId(int panel) const
{
    // With an Aci exam the base is 19, so panel 0 gives 19 and panel 11 gives 30; with Per the
    // base is 7, giving 7 to 18.
    return m_panelBase + panel;
}

void ExamAnamnesisPage::captionPanels(const QString& type)
{
    // Per (index 1) uses base 7, and Aci (index 5) uses base 19.
    m_panelBase = usesFirstCaptions(type) ? kFirstPanelCaptions : kOtherPanelCaptions;
    for (int i = 0; i < m_panels.size(); ++i) {
        // The built-in title is restored before the customizer detaches the panel and attaches it
        // again with id base + i.
        m_panels[i]->setTitle(panelCaptions().at(i));
        if (m_customizer) {
            m_customizer->detach(m_panels[i]);
            m_customizer->attachCaption(m_panels[i], m_panelBase + i, ScreenCustomizer::Prompt::Panel);
        }
    }
}

void ExamAnamnesisPage::showBodyMassIndex()
{
    const BodyMassIndex::Reading reading = m_record.bodyMassIndex();
    m_imc->setText(reading.text);
    m_imcBand->setText(reading.label);
    QPalette palette = m_imcBand->palette();
    // No band, or the Normal band, gives an invalid colour; the label then takes the application's
    // window colour, which also clears any colour left from a previous band.
    const QColor colour = reading.band ? bandColour(*reading.band) : QColor();
    palette.setColor(QPalette::Window,
                     colour.isValid() ? colour : QApplication::palette(m_imcBand).color(QPalette::Window));
    m_imcBand->setPalette(palette);
}

void ExamAnamnesisPage::showJob()
{
    RecordSet* job = m_jobs.cdsTrabalho();
    const bool hasJob = m_jobs.hasJob();
    // Company, sector and function are all blank when the job module has no current job.
    m_company->setText(hasJob ? m_jobs.companyName(job->value(QStringLiteral("FIRMAID"))) : QString());
    RecordSet* history = m_jobs.cdsFuncAnt();
    const int row = hasJob ? m_jobs.currentFunctionRow() : -1;
    auto field = [history, row](const QString& name) {
        const int column = history->fieldIndex(name);
        // A missing column or a negative row gives empty text instead of reading the history.
        return row >= 0 && column >= 0 ? history->valueAt(row, column).toString() : QString();
    };
    m_sector->setText(field(QStringLiteral("SETOR")));
    m_function->setText(field(QStringLiteral("FUNCAO")));
}

void ExamAnamnesisPage::showQuestions()
{
    for (int i = 0; i < m_questions.size(); ++i) {
        const QSignalBlocker block(m_questions[i]);
        // Each box mirrors the patient's QUESTPRE flag QP(i+1).
        m_questions[i]->setChecked(WorkerFlags::isOn(m_patient, kQuestPre, QStringLiteral("QP%1").arg(i + 1)));
    }
}

// ---------------------------------------------------------------------------------------
// Field rules

void ExamAnamnesisPage::typeClicked(int index)
{
    RecordSet* emo = m_record.cdsEMO();
    // The refused click has already toggled its radio in the non-exclusive group, so showType puts
    // the check marks back from TIPO.
    if (!m_record.hasExam() || index < 0 || index >= typeCodes().size()) {
        showType();
        return;
    }
    // If an edit cannot begin, the error is shown and the radios are restored, leaving TIPO
    // unchanged.
    if (!emo->isEditing())
        if (const Status st = emo->edit(); !st) {
            DatabaseErrorPrompt::show(m_context, st.error());
            showType();
            return;
        }
    const QString type = typeCodes().at(index);
    emo->setValue(kTipo, type);
    // The radios, area and captions are updated before typeChosen is emitted, so listeners see the
    // page already following the new type.
    showType();
    followType(type);
    Q_EMIT typeChosen(type);
}

void ExamAnamnesisPage::questionClicked(int number, bool checked)
{
    // Writes the answer to the patient's flags at once, outside the exam edit.
    const Status st = WorkerFlags::set(m_patient, kQuestPre, QStringLiteral("QP%1").arg(number),
                                       checked ? QStringLiteral("Y") : QStringLiteral("N"));
    if (!st)
        DatabaseErrorPrompt::show(m_context, st.error());
    // Re-reading the flags returns the box to the stored answer when the write has failed.
    showQuestions();
}

bool ExamAnamnesisPage::numberKey(QLineEdit* edit, QKeyEvent* key)
{
    // Digits and the editing keys go through; any other character becomes the decimal comma.
    const QString text = key->text();
    // Keys with no text (arrows, function keys) and Ctrl shortcuts such as copy and paste pass
    // through unchanged.
    if (text.isEmpty() || key->modifiers().testFlag(Qt::ControlModifier))
        return false;
    const QChar c = text.at(0);
    // The comma must pass: the synthetic comma sent below comes back through this filter, and
    // turning it into another comma would repeat without end.
    if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('\b') || c == QLatin1Char('\t') ||
        c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1B))
        return false;
    // Typing 1.75 in the height field gives 1,75; Shift is removed so the comma arrives as a plain
    // key.
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers() & ~Qt::ShiftModifier, QStringLiteral(","));
    QApplication::sendEvent(edit, &comma);
    // Returning true swallows the original key.
    return true;
}

void ExamAnamnesisPage::checkHeight()
{
    if (!BodyMassIndex::heightTooTall(m_height->text()))
        return;
    // m_checking stops the focus-out caused by the message box from running the checks again.
    m_checking = true;
    if (m_context.prompts)
        m_context.prompts->error(kHeightTooTall);
    // Focus returns to the height field so the value can be corrected.
    m_height->setFocus();
    m_checking = false;
}

void ExamAnamnesisPage::checkWeight()
{
    // The weight warning appears at most once for the page's life, because m_weightWarned is set
    // here and never cleared in this file.
    if (m_weightWarned || !BodyMassIndex::weightUnusual(m_weight->text()))
        return;
    m_weightWarned = true;
    m_checking = true;
    if (m_context.prompts)
        m_context.prompts->error(kWeightWrong);
    m_weight->setFocus();
    m_checking = false;
}

void ExamAnamnesisPage::checkTypeChosen()
{
    const QWidget* next = QApplication::focusWidget();
    // No warning when focus moved to another radio in the type box, when there is no exam, or when
    // a type is already stored.
    if ((next && m_typeBox->isAncestorOf(next)) || !m_record.hasExam() || !currentType().isEmpty())
        return;
    // This uses the same re-entry guard as the height check, and focus goes back to the type
    // radios.
    m_checking = true;
    QApplication::beep();
    if (m_context.prompts)
        m_context.prompts->warning(kSelectType);
    focusTarget()->setFocus();
    m_checking = false;
}

bool ExamAnamnesisPage::eventFilter(QObject* watched, QEvent* event)
{
    // numberKey handles every key press of the weight and height fields, and its result decides
    // whether the event is eaten.
    if (event->type() == QEvent::KeyPress && (watched == m_weight || watched == m_height))
        return numberKey(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event));
    // The focus-out checks are skipped while a check's own prompt is moving focus.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        if (watched == m_height)
            checkHeight();
        else if (watched == m_weight)
            checkWeight();
        else if (auto* radio = qobject_cast<QRadioButton*>(watched); radio && m_typeBox->isAncestorOf(radio))
            checkTypeChosen();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Leaving

Status ExamAnamnesisPage::commit()
{
    // The CAT panel commits first; a failure there stops before the exam fields are written.
    if (Status st = m_cat->commit(); !st)
        return st;
    // There is nothing to write when the exam is not being edited.
    if (!m_record.cdsEMO()->isEditing())
        return {};
    return m_binder->commit();
}

Status ExamAnamnesisPage::leaving()
{
    // An exam without a type cannot be left; the user is asked to select one.
    if (m_record.hasExam() && currentType().isEmpty())
        return makeError(kSelectExam);
    // Typed values go into the records first; then the CAT panel, the evaluation, the exam and the
    // job are posted in turn. The first failure is returned, and the later steps do not run.
    if (Status st = commit(); !st)
        return st;
    if (Status st = m_cat->post(); !st)
        return st;
    if (m_record.cdsAvaliacao()->isEditing())
        if (Status st = m_record.cdsAvaliacao()->post(); !st)
            return st;
    if (m_record.cdsEMO()->isEditing())
        if (Status st = m_record.cdsEMO()->post(); !st)
            return st;
    if (m_jobs.isEditing())
        return m_jobs.saveJob();
    return {};
}

} // namespace quelvo
