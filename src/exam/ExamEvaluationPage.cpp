#include "exam/ExamEvaluationPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "exam/EvaluationText.h"
#include "exam/ExamAdvice.h"
#include "exam/ExamConclusion.h"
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

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kAvaliacao = QStringLiteral("AVALIACAO");
const QString kCondicao = QStringLiteral("CONDICAO");
const QString kRetorno = QStringLiteral("RETORNO");
const QString kDataRetorno = QStringLiteral("DATARETORNO");
const QString kTexto = QStringLiteral("TEXTO");
const QString kExistente2 = QStringLiteral("EXISTENTE2");
const QString kCondutas25 = QStringLiteral("CONDUTAS25");

const QStringList kPathologyPages = {QStringLiteral("Existentes"), QStringLiteral("Existentes"),
                                     QStringLiteral("Adquiridas")};
// Screen ids of the first box of each pathology page.
const int kPathologyIds[3] = {80, 212, 130};

const QStringList kConditionValues = {QStringLiteral("Normal"), QStringLiteral("Anormal"), QStringLiteral("Deficiente"),
                                      QStringLiteral("Reabilitado")};
const QStringList kConditionCaptions = {QStringLiteral("Normal"), QStringLiteral("Alterado"),
                                        QStringLiteral("Deficiente"), QStringLiteral("Reabilitado")};
const QStringList kReturnValues = {NextExamDate::kBienal, NextExamDate::kAnual, NextExamDate::kSemestral,
                                   NextExamDate::kOutro, NextExamDate::kNao};
const QStringList kReturnCaptions = {QStringLiteral("Bienal"), QStringLiteral("Anual"), QStringLiteral("Semestral"),
                                     QStringLiteral("Outro"), QStringLiteral("Sem retorno")};

const QStringList kFixedConducts = {QStringLiteral("Controle laboratorial"), QStringLiteral("Retirar do PCMSO"),
                                    QStringLiteral("Incluir no PCA"),        QStringLiteral("Usar questionários  "),
                                    QStringLiteral("EMO incompleto"),        QStringLiteral("Manter agendado"),
                                    QStringLiteral("Audio semestral")};

const QString kExpressConducts3 = QStringLiteral("|Quelvo Express...   Condutas 3");
const QString kExpressAso = QStringLiteral("|Quelvo Express...   ASO");

} // namespace

ExamEvaluationPage::ExamEvaluationPage(AppContext& context, ExamRecord& record, JobModule& jobs, PatientRecord& patient,
                                       const ExamWindowRegistry& registry, ScreenCustomizer* customizer,
                                       QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record), m_jobs(jobs), m_patient(patient), m_registry(registry),
      m_customizer(customizer)
{
    setObjectName(QStringLiteral("avaliacaoPage"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPathologies(), 0, 0);
    layout->addWidget(buildConducts(), 0, 1);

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
    for (RecordSet* set : {emo, m_record.cdsAvaliacao(), m_record.cdsAvaliaTxt(), m_record.cdsCondutas()}) {
        connect(set, &RecordSet::dataReset, this, &ExamEvaluationPage::refresh);
        connect(set, &RecordSet::currentChanged, this, &ExamEvaluationPage::refresh);
    }
    connect(m_record.cdsAvaliacao(), &RecordSet::valueChanged, this, &ExamEvaluationPage::showEvaluation);
    connect(m_record.cdsCondutas(), &RecordSet::valueChanged, this, &ExamEvaluationPage::showConducts);
    connect(&m_patient, &PatientRecord::workerChanged, this, &ExamEvaluationPage::showConducts);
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
        for (int i = 0; i < 19; ++i) {
            auto* check = new QCheckBox(QStringLiteral("Patologia %1").arg(i + 1), w);
            check->setObjectName(QStringLiteral("patologia%1_%2CheckBox").arg(page + 1).arg(i + 1));
            connect(check, &QCheckBox::clicked, this,
                    [this, page, i](bool checked) { pathologyClicked(page, i + 1, checked); });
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

QWidget* ExamEvaluationPage::buildConducts()
{
    auto* box = new QGroupBox(QStringLiteral(" Condutas "), this);
    box->setObjectName(QStringLiteral("condutasGroupBox"));
    auto* layout = new QVBoxLayout(box);
    m_conducts = new QStackedWidget(box);
    m_conducts->setObjectName(QStringLiteral("condutasStackedWidget"));

    for (int i = 1; i <= 15; ++i) {
        auto* check = new QCheckBox(i <= 7 ? kFixedConducts.at(i - 1) : QStringLiteral("Conduta %1").arg(i), box);
        check->setObjectName(QStringLiteral("conduta%1CheckBox").arg(i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) { jobConductClicked(i, checked); });
        if (i >= 8 && m_customizer)
            m_customizer->attachCaption(check, 33 + i - 8);
        m_jobConducts << check;
    }
    for (int i = 1; i <= 8; ++i) {
        auto* check = new QCheckBox(QStringLiteral("NR %1").arg(i), box);
        check->setObjectName(QStringLiteral("nr%1CheckBox").arg(i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) { workerConductClicked(i, checked); });
        if (m_customizer)
            m_customizer->attachCaption(check, 231 + i - 1);
        m_workerConducts << check;
    }
    for (int i = 35; i <= 42; ++i) {
        auto* check = new QCheckBox(QStringLiteral("Conduta %1").arg(i), box);
        check->setObjectName(QStringLiteral("conduta%1CheckBox").arg(i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) { examConductClicked(i, checked); });
        if (m_customizer)
            m_customizer->attachCaption(check, 204 + i - 35);
        m_examConducts << check;
    }
    m_guard = new QCheckBox(kGuardCaption, box);
    m_guard->setObjectName(QStringLiteral("naoDeletarCheckBox"));
    m_guard->setToolTip(kGuardHint);
    connect(m_guard, &QCheckBox::clicked, this, &ExamEvaluationPage::guardClicked);

    auto* first = new QWidget(m_conducts);
    auto* firstLayout = new QVBoxLayout(first);
    for (int i = 0; i < 7; ++i)
        firstLayout->addWidget(m_jobConducts[i]);
    firstLayout->addSpacing(8);
    firstLayout->addWidget(m_guard);
    firstLayout->addStretch(1);
    auto* second = new QWidget(m_conducts);
    auto* secondLayout = new QGridLayout(second);
    for (int i = 0; i < 8; ++i) {
        secondLayout->addWidget(m_jobConducts[7 + i], i, 0);
        secondLayout->addWidget(m_workerConducts[i], i, 1);
    }
    auto* third = new QWidget(m_conducts);
    auto* thirdLayout = new QVBoxLayout(third);
    for (QCheckBox* c : m_examConducts)
        thirdLayout->addWidget(c);
    thirdLayout->addStretch(1);
    for (QWidget* w : {first, second, third})
        m_conducts->addWidget(w);
    layout->addWidget(m_conducts, 1);

    auto* foot = new QHBoxLayout;
    auto* back = new QToolButton(box);
    back->setObjectName(QStringLiteral("condutaAnteriorToolButton"));
    back->setArrowType(Qt::LeftArrow);
    auto* forward = new QToolButton(box);
    forward->setObjectName(QStringLiteral("condutaProximaToolButton"));
    forward->setArrowType(Qt::RightArrow);
    connect(back, &QToolButton::clicked, this, [this] { stepConduct(-1); });
    connect(forward, &QToolButton::clicked, this, [this] { stepConduct(1); });
    m_conductPageLabel = new QLabel(box);
    m_conductPageLabel->setObjectName(QStringLiteral("condutaPaginaLabel"));
    m_express = new QPushButton(box);
    m_express->setObjectName(QStringLiteral("expressAvaliacaoPushButton"));
    connect(m_express, &QPushButton::clicked, this, [this] {
        if (conductPage() < 2) {
            showConductPage(conductPage() + 1);
        } else {
            showConductPage(0);
            Q_EMIT conductsDone();
        }
    });
    foot->addWidget(back);
    foot->addWidget(m_conductPageLabel);
    foot->addWidget(forward);
    foot->addStretch(1);
    foot->addWidget(m_express);
    layout->addLayout(foot);
    return box;
}

QGroupBox* ExamEvaluationPage::radioGroup(const QString& title, const QString& name, const QStringList& captions,
                                          QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name + QStringLiteral("GroupBox"));
    auto* layout = new QVBoxLayout(box);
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
    return m_express;
}

// ---------------------------------------------------------------------------------------
// Pages

int ExamEvaluationPage::pathologyPage() const
{
    return m_pathologies->currentIndex();
}

void ExamEvaluationPage::showPathologyPage(int page)
{
    m_pathologies->setCurrentIndex(qBound(0, page, 2));
    m_pathologyTitle->setText(QStringLiteral("Doenças ") + kPathologyPages.at(pathologyPage()));
}

void ExamEvaluationPage::stepPathology(int delta)
{
    showPathologyPage((pathologyPage() + delta + 3) % 3);
}

int ExamEvaluationPage::conductPage() const
{
    return m_conducts->currentIndex();
}

void ExamEvaluationPage::showConductPage(int page)
{
    // Leaving the first page puts the protection back on for a saved exam.
    if (conductPage() == 0 && page != 0 && !deletionGuardOn()) {
        const QVariant id = m_record.currentExamId();
        if (!id.isNull() && id.toLongLong() > 0)
            show(restoreGuard());
    }
    m_conducts->setCurrentIndex(qBound(0, page, 2));
    m_conductPageLabel->setText(QString::number(conductPage() + 1));
    m_express->setToolTip(conductPage() == 0   ? kExpressConducts3.chopped(1) + QLatin1Char('2')
                          : conductPage() == 1 ? kExpressConducts3
                                               : kExpressAso);
}

void ExamEvaluationPage::stepConduct(int delta)
{
    const int page = conductPage() + delta;
    if (page > 2) {
        showConductPage(0);
        Q_EMIT conductsDone();
        return;
    }
    showConductPage(page < 0 ? 0 : page);
}

// ---------------------------------------------------------------------------------------
// Showing

void ExamEvaluationPage::showing()
{
    if (m_patient.hasWorker())
        show(WorkerFlags::ensureRow(m_patient, WorkerFlags::kCadastro2));
    showPathologyPage(0);
    showConductPage(0);
    refresh();
}

void ExamEvaluationPage::refresh()
{
    showEvaluation();
    showConducts();
    showText();
    m_report->setPlainText(m_registry.audiometryReport(m_record.currentExamId()));
}

void ExamEvaluationPage::showEvaluation()
{
    m_showing = true;
    RecordSet* eval = m_record.cdsAvaliacao();
    const bool has = m_record.hasExam() && eval->isActive() && !eval->isEmpty();
    auto text = [&](const QString& field) { return has ? eval->text(field).trimmed() : QString(); };
    auto check = [](QButtonGroup* group, int index) {
        for (QAbstractButton* b : group->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(group->id(b) == index);
        }
    };
    check(m_conclusion, static_cast<int>(ExamConclusion::kConclusions.indexOf(text(kAvaliacao))));
    check(m_condition, static_cast<int>(kConditionValues.indexOf(text(kCondicao))));
    const QString period = text(kRetorno);
    check(m_return, static_cast<int>(kReturnValues.indexOf(period)));
    const bool other = period == NextExamDate::kOutro;
    m_returnDate->setVisible(other);
    if (other) {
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
    const bool hasAcquired = m_record.hasExam() && acquired->isActive() && !acquired->isEmpty();
    for (int i = 0; i < 19; ++i) {
        const QSignalBlocker block(m_pathologyBoxes[2][i]);
        m_pathologyBoxes[2][i]->setChecked(hasAcquired &&
                                           acquired->text(QStringLiteral("CB%1").arg(i + 1)).trimmed() == kYes);
    }
    showFace();
    m_showing = false;
}

void ExamEvaluationPage::showConducts()
{
    for (int i = 0; i < m_jobConducts.size(); ++i) {
        const QSignalBlocker block(m_jobConducts[i]);
        m_jobConducts[i]->setChecked(m_record.conduct(i + 1));
    }
    RecordSet* exam = m_record.cdsCondutas24();
    const bool hasExam = m_record.hasExam() && exam->isActive() && !exam->isEmpty();
    for (int i = 0; i < m_examConducts.size(); ++i) {
        const QSignalBlocker block(m_examConducts[i]);
        m_examConducts[i]->setChecked(hasExam &&
                                      exam->text(QStringLiteral("CB%1").arg(35 + i)).trimmed() == QStringLiteral("S"));
    }
    for (int i = 0; i < m_workerConducts.size(); ++i) {
        const QSignalBlocker block(m_workerConducts[i]);
        m_workerConducts[i]->setChecked(
            WorkerFlags::isOn(m_patient, kCondutas25, QStringLiteral("NR%1").arg(i + 1), QStringLiteral("S")));
    }
    for (int i = 0; i < 19; ++i) {
        const QSignalBlocker block(m_pathologyBoxes[1][i]);
        m_pathologyBoxes[1][i]->setChecked(
            WorkerFlags::isOn(m_patient, kExistente2, QStringLiteral("CB%1").arg(i + 1)));
    }
    const QSignalBlocker block(m_guard);
    m_guard->setChecked(deletionGuardOn());
}

void ExamEvaluationPage::showText()
{
    if (m_writingText)
        return;
    m_showing = true;
    RecordSet* txt = m_record.cdsAvaliaTxt();
    const QString text = m_record.hasExam() && txt->isActive() && !txt->isEmpty() ? txt->text(kTexto) : QString();
    const QString shown = EvaluationText::isRtf(text) ? EvaluationText::plain(text) : text;
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    m_showing = false;
}

void ExamEvaluationPage::showFace()
{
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
    m_express->setText(faces.at(static_cast<int>(m_face)));
}

void ExamEvaluationPage::captionPca(const QString& type)
{
    m_jobConducts[kPcaConduct - 1]->setText(type.trimmed() == ExamRecord::kDem ? QStringLiteral("Excluir do PCA")
                                                                               : QStringLiteral("Incluir no PCA"));
}

// ---------------------------------------------------------------------------------------
// Editing

Status ExamEvaluationPage::beginEvaluation()
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    RecordSet* eval = m_record.cdsAvaliacao();
    if (eval->isEditing())
        return {};
    return eval->isEmpty() ? eval->append() : eval->edit();
}

Status ExamEvaluationPage::beginNested(const QString& setName)
{
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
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
    if (conducts->isActive() && !conducts->isEmpty() && !conducts->isEditing())
        return conducts->edit();
    return {};
}

void ExamEvaluationPage::conclusionClicked(int index)
{
    if (m_showing)
        return;
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        showEvaluation();
        return;
    }
    RecordSet* eval = m_record.cdsAvaliacao();
    const QString conclusion = ExamConclusion::kConclusions.at(index);
    eval->setValue(kAvaliacao, conclusion);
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
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        showEvaluation();
        return;
    }
    m_record.cdsAvaliacao()->setValue(kCondicao, kConditionValues.at(index));
    showEvaluation();
}

void ExamEvaluationPage::returnClicked(int index)
{
    if (m_showing)
        return;
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        showEvaluation();
        return;
    }
    QString period = kReturnValues.at(index);
    // A function with occupational risks is rarely fit for two years: the physician is asked.
    if (period == NextExamDate::kBienal && m_jobs.cdsFuncRisco()->isActive() && m_jobs.cdsFuncRisco()->count() > 0 &&
        m_context.prompts) {
        const int answer = m_context.prompts->ask(
            {MessageRequest::Kind::Confirmation, kValidityTitle, kValidityQuestion, kValidityButtons, 2});
        if (answer == 0)
            period = NextExamDate::kAnual;
        else if (answer == 1)
            period = NextExamDate::kSemestral;
    }
    RecordSet* eval = m_record.cdsAvaliacao();
    eval->setValue(kRetorno, period);
    if (period == NextExamDate::kOutro && eval->value(kDataRetorno).isNull())
        eval->setValue(kDataRetorno, m_context.today());
    showEvaluation();
}

void ExamEvaluationPage::returnDatePicked()
{
    if (m_showing || !m_returnDate->isVisible())
        return;
    if (const Status st = beginEvaluation(); !st) {
        show(st);
        return;
    }
    RecordSet* eval = m_record.cdsAvaliacao();
    eval->setValue(kDataRetorno, m_returnDate->date());
    Status st = eval->post();
    if (st && !m_record.cdsEMO()->isEditing())
        st = m_record.applyExam();
    show(st);
    showEvaluation();
}

void ExamEvaluationPage::jobConductClicked(int number, bool checked)
{
    show(m_record.setConduct(number, checked));
    // The hearing-conservation programme is for a worker whose condition is not normal.
    if (number == kPcaConduct && checked && m_record.hasExam()) {
        RecordSet* eval = m_record.cdsAvaliacao();
        const bool normal = eval->isEmpty() || eval->text(kCondicao).trimmed() == kConditionValues.first();
        if (normal) {
            if (const Status st = beginEvaluation(); st)
                eval->setValue(kCondicao, kConditionValues.at(1));
            else
                show(st);
        }
    }
    showConducts();
    showEvaluation();
}

void ExamEvaluationPage::examConductClicked(int number, bool checked)
{
    const QString setName = QStringLiteral("cdsCondutas24");
    Status st = beginNested(setName);
    if (st) {
        RecordSet* set = m_record.cdsCondutas24();
        set->setValue(QStringLiteral("CB%1").arg(number), checked ? QStringLiteral("S") : QStringLiteral("N"));
        st = set->post();
        if (st && !m_record.cdsEMO()->isEditing())
            st = m_record.applyExam();
    }
    show(st);
    showConducts();
}

void ExamEvaluationPage::pathologyClicked(int page, int number, bool checked)
{
    const QString field = QStringLiteral("CB%1").arg(number);
    const QString flag = checked ? kYes : kNo;
    Status st;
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
    show(st);
    showEvaluation();
    showConducts();
}

void ExamEvaluationPage::workerConductClicked(int number, bool checked)
{
    show(WorkerFlags::set(m_patient, kCondutas25, QStringLiteral("NR%1").arg(number),
                          checked ? QStringLiteral("S") : QStringLiteral("N")));
    showConducts();
    if (checked)
        advise(number);
}

void ExamEvaluationPage::advise(int conduct)
{
    if ((conduct != 6 && conduct != 7) || !m_context.prompts || !m_record.hasExam())
        return;
    ExamAdvice::Facts facts;
    RecordSet* emo = m_record.cdsEMO();
    facts.examType = emo->text(QStringLiteral("TIPO"));
    facts.weight = emo->text(QStringLiteral("PESO"));
    facts.height = emo->text(QStringLiteral("ALTURA"));
    facts.pressure = emo->text(QStringLiteral("PRESSAO"));
    RecordSet* eval = m_record.cdsAvaliacao();
    facts.period = eval->isActive() && !eval->isEmpty() ? eval->text(kRetorno) : QString();
    RecordSet* worker = m_patient.cdsCliente();
    if (m_patient.hasWorker() && !worker->value(QStringLiteral("IdadeAtual")).isNull())
        facts.age = worker->value(QStringLiteral("IdadeAtual")).toInt();
    RecordSet* results = m_record.cdsExLab();
    if (results->isActive()) {
        const int column = results->fieldIndex(QStringLiteral("TIPOEXID"));
        for (int row = 0; row < results->count(); ++row)
            facts.exams.insert(results->valueAt(row, column).toInt());
    }
    const QString text = conduct == 7 ? ExamAdvice::nr7(facts) : ExamAdvice::nr6(facts);
    if (!text.isEmpty())
        m_context.prompts->ask({MessageRequest::Kind::Warning, ExamAdvice::kTitle, text, {QStringLiteral("OK")}, 0});
}

bool ExamEvaluationPage::deletionGuardOn() const
{
    // Without the worker's row the protection counts as on: nothing may be deleted.
    const QString value = WorkerFlags::value(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard);
    return value != kNo;
}

Status ExamEvaluationPage::restoreGuard()
{
    if (deletionGuardOn())
        return {};
    const Status st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kYes);
    showConducts();
    Q_EMIT guardChanged(deletionGuardOn());
    return st;
}

void ExamEvaluationPage::guardClicked(bool checked)
{
    Status st;
    if (checked) {
        st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kYes);
    } else if (m_context.prompts && PasswordGate::ask(*m_context.prompts, m_context.session, PasswordGate::Delete) ==
                                        PasswordGate::Accepted) {
        st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kNo);
    }
    show(st);
    showConducts();
    Q_EMIT guardChanged(deletionGuardOn());
}

void ExamEvaluationPage::textEdited()
{
    if (m_showing)
        return;
    // Without a date chosen by hand the text fits nine lines of the printed sheet.
    if (!m_returnDate->isVisible() && m_text->document()->blockCount() > kMaxTextLines) {
        m_showing = true;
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
    if ((EvaluationText::isRtf(stored) ? EvaluationText::plain(stored) : stored) == typed)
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
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
