/*
 * Builds the exam window's evaluation page: three pages of pathology boxes, the conducts panel,
 * the free evaluation text with a read-only audiometry report, and radio groups for conclusion,
 * condition and return period. refresh and showEvaluation fill the views from the record's sets,
 * raising m_showing and blocking signals so filling never writes back. Clicks start an edit of the
 * matching row through beginEvaluation or beginNested and write one field. The evaluation row
 * stays in edit until leaving posts it, while a picked date, acquired pathologies and worker flags
 * are written at once.
 */
#include "exam/ExamEvaluationPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "core/RtfText.h"
#include "data/RecordSet.h"
#include "exam/ExamConclusion.h"
#include "exam/ExamConductsPanel.h"
#include "exam/ExamRecord.h"
#include "exam/ExamWindowRegistry.h"
#include "exam/NextExamDate.h"
#include "exam/WorkerFlags.h"
#include "jobs/JobModule.h"
#include "reference/ScreenCustomizer.h"
#include "registry/PatientRecord.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/TitleLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {

// Pathology boxes store these flags in their CB fields; showEvaluation treats anything but kYes as
// unticked.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kCondicao = QStringLiteral("CONDICAO");
const QString kRetorno = QStringLiteral("RETORNO");
const QString kDataRetorno = QStringLiteral("DATARETORNO");
const QString kTexto = QStringLiteral("TEXTO");
const QString kExistente2 = QStringLiteral("EXISTENTE2");

// Titles of the three pathology pages by index: pages 0 and 1 both show existing diseases, page 0
// from the evaluation row and page 1 from the worker's flags, and page 2 the acquired ones.
const QStringList kPathologyPages = {QStringLiteral("Existentes"), QStringLiteral("Existentes"),
                                     QStringLiteral("Adquiridas")};
// Screen ids of the first box of each pathology page.
const int kPathologyIds[3] = {80, 212, 130};

// Stored values and captions share indexes, so a radio's id indexes both; a stored "Anormal" shows
// as "Alterado".
const QStringList kConditionValues = {QStringLiteral("Normal"), QStringLiteral("Anormal"), QStringLiteral("Deficiente"),
                                      QStringLiteral("Reabilitado")};
const QStringList kConditionCaptions = {QStringLiteral("Normal"), QStringLiteral("Alterado"),
                                        QStringLiteral("Deficiente"), QStringLiteral("Reabilitado")};
// Same index pairing for the return period; a stored value not in the list leaves no radio
// checked.
const QStringList kReturnValues = {NextExamDate::kBienal, NextExamDate::kAnual, NextExamDate::kSemestral,
                                   NextExamDate::kOutro, NextExamDate::kNao};
const QStringList kReturnCaptions = {QStringLiteral("Bienal"), QStringLiteral("Anual"), QStringLiteral("Semestral"),
                                     QStringLiteral("Outro"), QStringLiteral("Sem retorno")};

} // namespace

ExamEvaluationPage::ExamEvaluationPage(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                                       const ExamWindowRegistry& registry, ScreenCustomizer* customizer,
                                       QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record), m_jobs(jobs), m_patient(patient), m_registry(registry),
      m_customizer(customizer)
{
    setObjectName(QStringLiteral("avaliacaoPage"));
    // The grid puts pathologies and conducts on the first row, the texts and the conclusion groups
    // on the second.
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPathologies(), 0, 0);
    m_conducts = new ExamConductsPanel(context, record, patient, customizer, this);
    layout->addWidget(m_conducts, 0, 1);
    connect(m_conducts, &ExamConductsPanel::conductsDone, this, &ExamEvaluationPage::conductsDone);
    connect(m_conducts, &ExamConductsPanel::guardChanged, this, &ExamEvaluationPage::guardChanged);
    connect(m_conducts, &ExamConductsPanel::pcaTicked, this, &ExamEvaluationPage::pcaTicked);

    auto* texts = new QVBoxLayout;
    texts->addWidget(titleLabel(QStringLiteral("Avaliação"), QStringLiteral("avaliacaoTextoLabel"), this));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("avaliacaoPlainTextEdit"));
    connect(m_text, &QPlainTextEdit::textChanged, this, &ExamEvaluationPage::textEdited);
    texts->addWidget(m_text, 2);
    texts->addWidget(titleLabel(QStringLiteral("Laudo audiométrico"), QStringLiteral("laudoLabel"), this));
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("laudoPlainTextEdit"));
    m_report->setReadOnly(true);
    texts->addWidget(m_report, 1);
    layout->addLayout(texts, 1, 0);
    layout->addWidget(buildConclusion(), 1, 1);

    RecordSet* emo = m_record.cdsEMO();
    // A reload or move of any of these four sets redraws every view through refresh; a single
    // value change redraws only what depends on it.
    for (RecordSet* set : {emo, m_record.cdsAvaliacao(), m_record.cdsAvaliaTxt(), m_record.cdsCondutas()}) {
        connect(set, &RecordSet::dataReset, this, &ExamEvaluationPage::refresh);
        connect(set, &RecordSet::currentChanged, this, &ExamEvaluationPage::refresh);
    }
    connect(m_record.cdsAvaliacao(), &RecordSet::valueChanged, this, &ExamEvaluationPage::showEvaluation);
    connect(m_record.cdsCondutas(), &RecordSet::valueChanged, m_conducts, &ExamConductsPanel::showConducts);
    connect(&m_patient, &PatientRecord::workerChanged, m_conducts, &ExamConductsPanel::showConducts);
    connect(&m_patient, &PatientRecord::workerChanged, this, &ExamEvaluationPage::showWorkerPathologies);
    // Fills the views once at construction, before any set has signalled.
    refresh();
}

ExamEvaluationPage::~ExamEvaluationPage() = default;

QWidget* ExamEvaluationPage::buildPathologies()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    auto* head = new QHBoxLayout;
    auto* back = new QToolButton(box);
    back->setObjectName(QStringLiteral("patologiaAnteriorToolButton"));
    back->setArrowType(Qt::LeftArrow);
    auto* forward = new QToolButton(box);
    forward->setObjectName(QStringLiteral("patologiaProximaToolButton"));
    forward->setArrowType(Qt::RightArrow);
    connect(back, &QToolButton::clicked, this, [this] { stepPathology(-1); });
    connect(forward, &QToolButton::clicked, this, [this] { stepPathology(1); });
    m_pathologyTitle = titleLabel(QString(), QStringLiteral("doencasLabel"), box);
    head->addWidget(back);
    head->addWidget(m_pathologyTitle, 1);
    head->addWidget(forward);
    layout->addLayout(head);
    m_pathologies = new QStackedWidget(box);
    m_pathologies->setObjectName(QStringLiteral("patologiasStackedWidget"));
    for (int page = 0; page < 3; ++page) {
        auto* w = new QWidget(m_pathologies);
        auto* grid = new QGridLayout(w);
        QList<QCheckBox*> boxes;
        // Each page has 19 boxes in two columns of ten: i = 12 lands at row 2, column 1.
        for (int i = 0; i < 19; ++i) {
            auto* check = new QCheckBox(QStringLiteral("Patologia %1").arg(i + 1), w);
            check->setObjectName(QStringLiteral("patologia%1_%2CheckBox").arg(page + 1).arg(i + 1));
            // The lambda passes the page and a 1-based number, which pathologyClicked turns into
            // the field CB1 ... CB19.
            connect(check, &QCheckBox::clicked, this,
                    [this, page, i](bool checked) { pathologyClicked(page, i + 1, checked); });
            // Screen ids run on from the page's first id, so box 5 of page 1 gets 212 + 4 = 216.
            if (m_customizer)
                m_customizer->attachCaption(check, kPathologyIds[page] + i);
            grid->addWidget(check, i % 10, i / 10);
            boxes << check;
        }
        m_pathologyBoxes << boxes;
        m_pathologies->addWidget(w);
    }
    layout->addWidget(m_pathologies, 1);
    return box;
}

QGroupBox* ExamEvaluationPage::radioGroup(const QString& title, const QString& name, const QStringList& captions,
                                          QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name + QStringLiteral("GroupBox"));
    auto* layout = new QVBoxLayout(box);
    // Group and radios are non-exclusive so a row with no matching value can show every radio
    // unchecked; showEvaluation keeps at most one checked by checking only the radio whose id
    // matches.
    group = new QButtonGroup(this);
    group->setExclusive(false);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions.at(i), box);
        radio->setObjectName(name + QString::number(i + 1) + QStringLiteral("RadioButton"));
        radio->setAutoExclusive(false);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

QWidget* ExamEvaluationPage::buildConclusion()
{
    auto* w = new QWidget(this);
    auto* layout = new QGridLayout(w);
    layout->addWidget(radioGroup(QStringLiteral(" Avaliação "), QStringLiteral("avaliacao"),
                                 ExamConclusion::kConclusions, m_conclusion),
                      0, 0, 2, 1);
    layout->addWidget(
        radioGroup(QStringLiteral(" Condição "), QStringLiteral("condicao"), kConditionCaptions, m_condition), 0, 1);
    auto* returns = radioGroup(QStringLiteral(" Retorno "), QStringLiteral("retorno"), kReturnCaptions, m_return);
    // The date editor sits in the return group but is visible only for kOutro; the label below
    // previews the next exam date.
    m_returnDate = new QDateEdit(returns);
    m_returnDate->setObjectName(QStringLiteral("dataRetornoDateEdit"));
    m_returnDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_returnDate->setCalendarPopup(true);
    m_returnDate->hide();
    returns->layout()->addWidget(m_returnDate);
    m_returnPreview = new QLabel(returns);
    m_returnPreview->setObjectName(QStringLiteral("retornoLabel"));
    returns->layout()->addWidget(m_returnPreview);
    layout->addWidget(returns, 1, 1);
    connect(m_conclusion, &QButtonGroup::idClicked, this, &ExamEvaluationPage::conclusionClicked);
    connect(m_condition, &QButtonGroup::idClicked, this, &ExamEvaluationPage::conditionClicked);
    connect(m_return, &QButtonGroup::idClicked, this, &ExamEvaluationPage::returnClicked);
    connect(m_returnDate, &QDateEdit::dateChanged, this, &ExamEvaluationPage::returnDatePicked);
    return w;
}

QAbstractButton* ExamEvaluationPage::expressButton() const
{
    return m_conducts->expressButton();
}

int ExamEvaluationPage::conductPage() const
{
    return m_conducts->conductPage();
}

void ExamEvaluationPage::showConductPage(int page)
{
    m_conducts->showConductPage(page);
}

void ExamEvaluationPage::captionPca(const QString& type)
{
    m_conducts->captionPca(type);
}

bool ExamEvaluationPage::deletionGuardOn() const
{
    return m_conducts->deletionGuardOn();
}

Status ExamEvaluationPage::restoreGuard()
{
    return m_conducts->restoreGuard();
}

void ExamEvaluationPage::showWorkerPathologies()
{
    // Page 1 mirrors the worker's EXISTENTE2 flags rather than the exam, so it is redrawn when the
    // worker changes as well as on refresh.
    for (int i = 0; i < 19; ++i) {
        const QSignalBlocker block(m_pathologyBoxes[1][i]);
        m_pathologyBoxes[1][i]->setChecked(
            WorkerFlags::isOn(m_patient, kExistente2, QStringLiteral("CB%1").arg(i + 1)));
    }
}

void ExamEvaluationPage::pcaTicked()
{
    if (!m_record.hasExam())
        return;
    RecordSet* eval = m_record.cdsAvaliacao();
    // Only an empty evaluation set or a condition of Normal is changed: Normal becomes Anormal, an
    // empty set gets a row appended first, and Deficiente or a blank condition is left alone.
    if (!eval->isEmpty() && eval->text(kCondicao).trimmed() != kConditionValues.first())
        return;
    // A refused edit is shown instead of writing, and the groups are redrawn either way.
    if (const Status st = beginEvaluation(); st)
        eval->setValue(kCondicao, kConditionValues.at(1));
    else
        show(st);
    showEvaluation();
}

// ---------------------------------------------------------------------------------------
// Pages

int ExamEvaluationPage::pathologyPage() const
{
    return m_pathologies->currentIndex();
}

void ExamEvaluationPage::showPathologyPage(int page)
{
    // Out-of-range pages are clamped, so 5 shows page 2 and -1 page 0, and the title follows the
    // page actually shown.
    m_pathologies->setCurrentIndex(qBound(0, page, 2));
    m_pathologyTitle->setText(QStringLiteral("Doenças ") + kPathologyPages.at(pathologyPage()));
}

void ExamEvaluationPage::stepPathology(int delta)
{
    // Adding 3 before the modulo keeps the result non-negative, so the arrows wrap: page 0 with -1
    // gives 2, page 2 with +1 gives 0.
    showPathologyPage((pathologyPage() + delta + 3) % 3);
}

// ---------------------------------------------------------------------------------------
// Showing

void ExamEvaluationPage::showing()
{
    // Asks WorkerFlags::ensureRow for the worker's kCadastro2 row and shows any failure, then
    // resets both page stacks to their first page.
    if (m_patient.hasWorker())
        show(WorkerFlags::ensureRow(m_patient, WorkerFlags::kCadastro2));
    showPathologyPage(0);
    showConductPage(0);
    refresh();
}

void ExamEvaluationPage::refresh()
{
    showEvaluation();
    m_conducts->showConducts();
    showWorkerPathologies();
    showText();
    // The report comes from the registry for the current exam id and is replaced on each refresh.
    m_report->setPlainText(m_registry.audiometryReport(m_record.currentExamId()));
}

void ExamEvaluationPage::showEvaluation()
{
    // m_showing stays raised to the end so any handler reached while the views are set returns at
    // once.
    m_showing = true;
    RecordSet* eval = m_record.cdsAvaliacao();
    // Without an exam or an active, non-empty row every field reads as empty, which checks no
    // radio and clears every box.
    const bool has = m_record.hasExam() && eval->isActive() && !eval->isEmpty();
    auto text = [&](const QString& field) { return has ? eval->text(field).trimmed() : QString(); };
    auto check = [](QButtonGroup* group, int index) {
        for (QAbstractButton* b : group->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(group->id(b) == index);
        }
    };
    // indexOf gives -1 for an empty or unknown value, and check() then unchecks the whole group.
    check(m_conclusion, static_cast<int>(ExamConclusion::kConclusions.indexOf(text(kAvaliacao))));
    check(m_condition, static_cast<int>(kConditionValues.indexOf(text(kCondicao))));
    const QString period = text(kRetorno);
    check(m_return, static_cast<int>(kReturnValues.indexOf(period)));
    const bool other = period == NextExamDate::kOutro;
    m_returnDate->setVisible(other);
    if (other) {
        // For kOutro a valid stored date is shown, otherwise today, with the editor's signals
        // blocked so returnDatePicked doesn't run.
        const QDate stored = eval->value(kDataRetorno).toDate();
        const QSignalBlocker block(m_returnDate);
        m_returnDate->setDate(stored.isValid() ? stored : m_context.today());
    }
    m_returnPreview->setText(NextExamDate::preview(m_record.nextExamDate()));
    for (int i = 0; i < 19; ++i) {
        const QSignalBlocker block(m_pathologyBoxes[0][i]);
        m_pathologyBoxes[0][i]->setChecked(text(QStringLiteral("CB%1").arg(i + 1)) == kYes);
    }
    RecordSet* acquired = m_record.cdsAdquiridas();
    // Acquired pathologies come from their own set and need the same exam and row checks.
    const bool hasAcquired = m_record.hasExam() && acquired->isActive() && !acquired->isEmpty();
    for (int i = 0; i < 19; ++i) {
        const QSignalBlocker block(m_pathologyBoxes[2][i]);
        m_pathologyBoxes[2][i]->setChecked(hasAcquired &&
                                           acquired->text(QStringLiteral("CB%1").arg(i + 1)).trimmed() == kYes);
    }
    showFace();
    m_showing = false;
}

void ExamEvaluationPage::showText()
{
    // While commit is starting the text row, the refresh that triggers must not overwrite what the
    // user is typing.
    if (m_writingText)
        return;
    m_showing = true;
    RecordSet* txt = m_record.cdsAvaliaTxt();
    const QString text = m_record.hasExam() && txt->isActive() && !txt->isEmpty() ? txt->text(kTexto) : QString();
    // RTF text is shown as plain text, and the editor is reset only when its text differs, so the
    // cursor otherwise stays put.
    const QString shown = RtfText::isRtf(text) ? RtfText::plainText(text) : text;
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    m_showing = false;
}

void ExamEvaluationPage::showFace()
{
    // Judged from the checked conclusion: kAptoFuncao or kAptoDesligamento smiles, the
    // restrictions conclusion is neutral, one starting with kUnfitPrefix is sad, and none checked
    // gives Face::None.
    const int index = m_conclusion->checkedId();
    const QString conclusion = index >= 0 ? ExamConclusion::kConclusions.at(index) : QString();
    if (conclusion == ExamConclusion::kAptoFuncao || conclusion == ExamConclusion::kAptoDesligamento)
        m_face = Face::Smiling;
    else if (conclusion == QStringLiteral("Apto com restrinções"))
        m_face = Face::Neutral;
    else if (conclusion.startsWith(ExamConclusion::kUnfitPrefix))
        m_face = Face::Sad;
    else
        m_face = Face::None;
    static const QStringList faces = {QStringLiteral("☺"), QStringLiteral("😐"), QStringLiteral("☹"),
                                      QStringLiteral(">>")};
    // The face's integer value indexes the four captions shown on the express button.
    m_conducts->expressButton()->setText(faces.at(static_cast<int>(m_face)));
}

// ---------------------------------------------------------------------------------------
// Editing

// Starts editing the evaluation for a click of its groups; a refusal is shown and the groups
// show the row as it stands.
bool ExamEvaluationPage::evaluationStarted()
{
    // On refusal the groups are redrawn from the row, undoing the click just made.
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        showEvaluation();
        return false;
    }
    return true;
}

Status ExamEvaluationPage::beginEvaluation()
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    RecordSet* eval = m_record.cdsAvaliacao();
    // An evaluation already in edit is reused, so several clicks share one edit until it is
    // posted; an empty set gets a new row appended.
    if (eval->isEditing())
        return {};
    return eval->isEmpty() ? eval->append() : eval->edit();
}

Status ExamEvaluationPage::beginNested(const QString& setName)
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    // A nested set that isn't found, or is already in edit, is reported as success without
    // starting anything.
    RecordSet* set = m_record.cdsEMO()->nested(setName);
    if (!set || set->isEditing())
        return {};
    return set->isEmpty() ? set->append() : set->edit();
}

Status ExamEvaluationPage::startEditing()
{
    if (Status st = beginEvaluation(); !st)
        return st;
    RecordSet* conducts = m_record.cdsCondutas();
    // The conducts row is edited only when one exists; an empty conducts set is left as it is.
    if (conducts->isActive() && !conducts->isEmpty() && !conducts->isEditing())
        return conducts->edit();
    return {};
}

void ExamEvaluationPage::conclusionClicked(int index)
{
    if (m_showing)
        return;
    if (!evaluationStarted())
        return;
    RecordSet* eval = m_record.cdsAvaliacao();
    const QString conclusion = ExamConclusion::kConclusions.at(index);
    eval->setValue(kAvaliacao, conclusion);
    // Choosing kInaptoDesligamento while the return is kNao turns the return to kAnual and sets
    // kWithdrawConduct off, showing that call's result.
    if (conclusion == ExamConclusion::kInaptoDesligamento && eval->text(kRetorno).trimmed() == NextExamDate::kNao) {
        eval->setValue(kRetorno, NextExamDate::kAnual);
        show(m_record.setConduct(ExamConclusion::kWithdrawConduct, false));
    }
    showEvaluation();
}

void ExamEvaluationPage::conditionClicked(int index)
{
    if (m_showing)
        return;
    if (!evaluationStarted())
        return;
    m_record.cdsAvaliacao()->setValue(kCondicao, kConditionValues.at(index));
    showEvaluation();
}

void ExamEvaluationPage::returnClicked(int index)
{
    if (m_showing)
        return;
    if (!evaluationStarted())
        return;
    QString period = kReturnValues.at(index);
    // A function with occupational risks is rarely fit for two years: the physician is asked.
    if (period == NextExamDate::kBienal && m_jobs.cdsFuncRisco()->isActive() && m_jobs.cdsFuncRisco()->count() > 0 &&
        m_context.prompts) {
        const int answer = m_context.prompts->ask(
            {MessageRequest::Kind::Confirmation, kValidityTitle, kValidityQuestion, kValidityButtons, 2});
        // Answer 0 gives kAnual and 1 gives kSemestral; any other answer keeps kBienal.
        if (answer == 0)
            period = NextExamDate::kAnual;
        else if (answer == 1)
            period = NextExamDate::kSemestral;
    }
    RecordSet* eval = m_record.cdsAvaliacao();
    eval->setValue(kRetorno, period);
    // Switching to kOutro seeds today's date when none is stored, so the editor shown has a date.
    if (period == NextExamDate::kOutro && eval->value(kDataRetorno).isNull())
        eval->setValue(kDataRetorno, m_context.today());
    showEvaluation();
}

void ExamEvaluationPage::returnDatePicked()
{
    // Date changes while the editor is hidden or being filled are ignored.
    if (m_showing || !m_returnDate->isVisible())
        return;
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        return;
    }
    RecordSet* eval = m_record.cdsAvaliacao();
    eval->setValue(kDataRetorno, m_returnDate->date());
    // Unlike the radio clicks, a picked date posts the evaluation at once and, when the exam row
    // itself isn't in edit, applies the exam; any failure is shown.
    Status st = eval->post();
    if (st && !m_record.cdsEMO()->isEditing())
        st = m_record.applyExam();
    show(st);
    showEvaluation();
}

void ExamEvaluationPage::pathologyClicked(int page, int number, bool checked)
{
    const QString field = QStringLiteral("CB%1").arg(number);
    const QString flag = checked ? kYes : kNo;
    Status st;
    // Page 0 writes into the evaluation row and leaves it in edit; page 1 sets the worker's flag;
    // page 2 posts the acquired row and applies the exam when the exam row isn't in edit.
    if (page == 0) {
        st = beginEvaluation();
        if (st)
            m_record.cdsAvaliacao()->setValue(field, flag);
    } else if (page == 1) {
        st = WorkerFlags::set(m_patient, kExistente2, field, flag);
    } else {
        st = beginNested(QStringLiteral("cdsAdquiridas"));
        if (st) {
            m_record.cdsAdquiridas()->setValue(field, flag);
            st = m_record.cdsAdquiridas()->post();
            if (st && !m_record.cdsEMO()->isEditing())
                st = m_record.applyExam();
        }
    }
    // Every view is redrawn after the click, so a refused write shows the box as actually stored.
    show(st);
    showEvaluation();
    showWorkerPathologies();
}

void ExamEvaluationPage::textEdited()
{
    if (m_showing)
        return;
    // Without a date chosen by hand the text fits nine lines of the printed sheet.
    if (!m_returnDate->isVisible() && m_text->document()->blockCount() > kMaxTextLines) {
        // m_showing keeps the textChanged raised by these deletions from re-entering this handler.
        m_showing = true;
        // Each pass selects the last block, deletes it, then deletes the newline before it; with
        // two blocks over the limit the loop runs twice.
        QTextCursor cursor(m_text->document());
        while (m_text->document()->blockCount() > kMaxTextLines) {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.deletePreviousChar();
        }
        m_text->moveCursor(QTextCursor::End);
        m_showing = false;
        QApplication::beep();
    }
    // Every accepted keystroke is committed to the record at once.
    if (Status st = commit(); !st)
        show(st);
}

Status ExamEvaluationPage::commit()
{
    if (!m_record.hasExam())
        return {};
    RecordSet* txt = m_record.cdsAvaliaTxt();
    const QString stored = txt->isActive() && !txt->isEmpty() ? txt->text(kTexto) : QString();
    const QString typed = m_text->toPlainText();
    // Nothing is written when the typed text equals the stored text as displayed, so merely
    // showing RTF text doesn't replace it with plain text.
    if ((RtfText::isRtf(stored) ? RtfText::plainText(stored) : stored) == typed)
        return {};
    // Starting the row shows it again: the text typed stays in the editor meanwhile.
    m_writingText = true;
    Status st = beginNested(QStringLiteral("cdsAvaliaTxt"));
    if (st)
        txt->setValue(kTexto, typed);
    m_writingText = false;
    return st;
}

Status ExamEvaluationPage::leaving()
{
    // Stops at the first failure: the text, the worker, the evaluation rows and the conducts are
    // saved before the exam row, which is posted last.
    if (Status st = commit(); !st)
        return st;
    if (m_patient.isEditing())
        if (Status st = m_patient.save(); !st)
            return st;
    for (RecordSet* set : {m_record.cdsAvaliaTxt(), m_record.cdsAvaliacao()})
        if (set->isEditing())
            if (Status st = set->post(); !st)
                return st;
    if (m_record.cdsCondutas()->isEditing())
        if (Status st = m_record.cdsCondutas()->post(); !st)
            return st;
    if (m_record.cdsEMO()->isEditing())
        return m_record.cdsEMO()->post();
    return {};
}

void ExamEvaluationPage::show(const Status& status)
{
    // Successful statuses are silent; only failures open the database error prompt.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
