/*
 * Builds the exam window's conducts box and writes each tick straight to its store. Fifteen job
 * conducts go through ExamRecord::setConduct, eight worker conducts (NR 1..8) through WorkerFlags
 * in CONDUTAS25, and eight exam conducts (35..42) into the CB fields of cdsCondutas24; a
 * deletion-guard box sits on the first page. The boxes are spread over three stacked pages,
 * stepped by arrows or the express button. After each change showConducts re-reads every store,
 * and leaving page 0 can switch the guard back on.
 */
#include "exam/ExamConductsPanel.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/PasswordGate.h"
#include "data/RecordSet.h"
#include "exam/ExamAdvice.h"
#include "exam/ExamRecord.h"
#include "exam/WorkerFlags.h"
#include "reference/ScreenCustomizer.h"
#include "registry/PatientRecord.h"
#include "ui/DatabaseErrorPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kCondutas25 = QStringLiteral("CONDUTAS25");

const QStringList kFixedConducts = {QStringLiteral("Controle laboratorial"), QStringLiteral("Retirar do PCMSO"),
                                    QStringLiteral("Incluir no PCA"),        QStringLiteral("Usar questionários  "),
                                    QStringLiteral("EMO incompleto"),        QStringLiteral("Manter agendado"),
                                    QStringLiteral("Audio semestral")};

const QString kExpressConducts2 = QStringLiteral("|Quelvo Express...   Condutas 2");
const QString kExpressConducts3 = QStringLiteral("|Quelvo Express...   Condutas 3");
const QString kExpressAso = QStringLiteral("|Quelvo Express...   ASO");

} // namespace

ExamConductsPanel::ExamConductsPanel(AppContext& context, ExamRecord& record, PatientRecord& patient,
                                     ScreenCustomizer* customizer, QWidget* parent)
    : QGroupBox(QStringLiteral(" Condutas "), parent), m_context(context), m_record(record), m_patient(patient),
      m_customizer(customizer)
{
    setObjectName(QStringLiteral("condutasGroupBox"));
    QWidget* box = this;
    auto* layout = new QVBoxLayout(box);
    m_conducts = new QStackedWidget(box);
    m_conducts->setObjectName(QStringLiteral("condutasStackedWidget"));

    // Conducts 1..7 have fixed titles; 8..15 read "Conduta n" and take a customizer caption,
    // conduct 8 from slot 33 up to conduct 15 from slot 40.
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
        // NR 1 takes caption slot 231, NR 8 slot 238.
        if (m_customizer)
            m_customizer->attachCaption(check, 231 + i - 1);
        m_workerConducts << check;
    }
    for (int i = 35; i <= 42; ++i) {
        auto* check = new QCheckBox(QStringLiteral("Conduta %1").arg(i), box);
        check->setObjectName(QStringLiteral("conduta%1CheckBox").arg(i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool checked) { examConductClicked(i, checked); });
        // Conduct 35 takes slot 204, conduct 42 slot 211.
        if (m_customizer)
            m_customizer->attachCaption(check, 204 + i - 35);
        m_examConducts << check;
    }
    m_guard = new QCheckBox(kGuardCaption, box);
    m_guard->setObjectName(QStringLiteral("naoDeletarCheckBox"));
    m_guard->setToolTip(kGuardHint);
    connect(m_guard, &QCheckBox::clicked, this, &ExamConductsPanel::guardClicked);

    auto* first = new QWidget(m_conducts);
    auto* firstLayout = new QVBoxLayout(first);
    // Page 0 holds the seven fixed conducts and the guard; page 1 puts conducts 8..15 beside NR
    // 1..8, row by row; page 2 holds conducts 35..42.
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
        // Walks pages 0, 1, 2; from the last page it returns to 0 and emits conductsDone.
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
    showConductPage(0);
}

int ExamConductsPanel::conductPage() const
{
    return m_conducts->currentIndex();
}

void ExamConductsPanel::showConductPage(int page)
{
    // Leaving the first page puts the protection back on for a saved exam.
    if (conductPage() == 0 && page != 0 && !deletionGuardOn()) {
        const QVariant id = m_record.currentExamId();
        if (!id.isNull() && id.toLongLong() > 0)
            show(restoreGuard());
    }
    // The page is clamped to 0..2 and the label counts from 1.
    m_conducts->setCurrentIndex(qBound(0, page, 2));
    m_conductPageLabel->setText(QString::number(conductPage() + 1));
    m_express->setToolTip(conductPage() == 0   ? kExpressConducts2
                          : conductPage() == 1 ? kExpressConducts3
                                               : kExpressAso);
}

void ExamConductsPanel::stepConduct(int delta)
{
    const int page = conductPage() + delta;
    // Forward from page 2 wraps to 0 and emits conductsDone; back from page 0 stays on 0.
    if (page > 2) {
        showConductPage(0);
        Q_EMIT conductsDone();
        return;
    }
    showConductPage(page < 0 ? 0 : page);
}

void ExamConductsPanel::showConducts()
{
    for (int i = 0; i < m_jobConducts.size(); ++i) {
        // Signals are blocked while each box mirrors the stored value, so listeners see no
        // programmatic changes.
        const QSignalBlocker block(m_jobConducts[i]);
        m_jobConducts[i]->setChecked(m_record.conduct(i + 1));
    }
    RecordSet* exam = m_record.cdsCondutas24();
    // Without an exam or a conducts row every exam box is unticked; a box is ticked when its CB
    // field, CB35 for the first, trims to "S".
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
    const QSignalBlocker block(m_guard);
    m_guard->setChecked(deletionGuardOn());
}

void ExamConductsPanel::captionPca(const QString& type)
{
    m_jobConducts[kPcaConduct - 1]->setText(type.trimmed() == ExamRecord::kDem ? QStringLiteral("Excluir do PCA")
                                                                               : QStringLiteral("Incluir no PCA"));
}

void ExamConductsPanel::jobConductClicked(int number, bool checked)
{
    show(m_record.setConduct(number, checked));
    // The hearing-conservation programme is for a worker whose condition is not normal.
    if (number == kPcaConduct && checked)
        Q_EMIT pcaTicked();
    // Re-reading puts a box back to its stored state when setConduct refused the write.
    showConducts();
}

void ExamConductsPanel::examConductClicked(int number, bool checked)
{
    // The conducts row is appended when the set is empty, or opened for edit, then set to "S" or
    // "N" and posted; it is applied at once only while cdsEMO is not in edit.
    Status st = beginExamConducts();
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

void ExamConductsPanel::workerConductClicked(int number, bool checked)
{
    show(WorkerFlags::set(m_patient, kCondutas25, QStringLiteral("NR%1").arg(number),
                          checked ? QStringLiteral("S") : QStringLiteral("N")));
    showConducts();
    // Advice follows only a tick, never an untick.
    if (checked)
        advise(number);
}

void ExamConductsPanel::advise(int conduct)
{
    // Only NR 6 and NR 7 carry advice, and only with a prompt service and a current exam.
    if ((conduct != 6 && conduct != 7) || !m_context.prompts || !m_record.hasExam())
        return;
    ExamAdvice::Facts facts;
    RecordSet* emo = m_record.cdsEMO();
    facts.examType = emo->text(QStringLiteral("TIPO"));
    facts.weight = emo->text(QStringLiteral("PESO"));
    facts.height = emo->text(QStringLiteral("ALTURA"));
    facts.pressure = emo->text(QStringLiteral("PRESSAO"));
    RecordSet* eval = m_record.cdsAvaliacao();
    // The period is empty without an evaluation row; the age stays unset without a worker or an
    // IdadeAtual value; the exams are the TIPOEXID of every cdsExLab row.
    facts.period = eval->isActive() && !eval->isEmpty() ? eval->text(QStringLiteral("RETORNO")) : QString();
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
    // An empty advice text shows nothing.
    if (!text.isEmpty())
        m_context.prompts->ask({MessageRequest::Kind::Warning, ExamAdvice::kTitle, text, {QStringLiteral("OK")}, 0});
}

bool ExamConductsPanel::deletionGuardOn() const
{
    // Without the worker's row the protection counts as on: nothing may be deleted.
    const QString value = WorkerFlags::value(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard);
    // Any value other than "N", an empty one included, counts as on.
    return value != kNo;
}

Status ExamConductsPanel::restoreGuard()
{
    // When the guard is already on, nothing is written and success is returned. Otherwise
    // guardChanged reports the resulting state even when the write failed.
    if (deletionGuardOn())
        return {};
    const Status st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kYes);
    showConducts();
    Q_EMIT guardChanged(deletionGuardOn());
    return st;
}

void ExamConductsPanel::guardClicked(bool checked)
{
    Status st;
    // Ticking turns the guard on without a question; unticking needs the Delete password accepted.
    // When it is refused or no prompt service exists, st stays a success, nothing is written and
    // showConducts ticks the box again.
    if (checked) {
        st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kYes);
    } else if (m_context.prompts && PasswordGate::ask(*m_context.prompts, m_context.session, PasswordGate::Delete) ==
                                        PasswordGate::Accepted) {
        st = WorkerFlags::set(m_patient, WorkerFlags::kCadastro2, WorkerFlags::kDeletionGuard, kNo);
    }
    show(st);
    showConducts();
    // Emitted on every click, whether the state changed or not.
    Q_EMIT guardChanged(deletionGuardOn());
}

QAbstractButton* ExamConductsPanel::expressButton() const
{
    return m_express;
}

Status ExamConductsPanel::beginExamConducts()
{
    // Without an exam it is refused with kNoExam. A row already in edit is used as it is;
    // otherwise an empty set gets a new row and a filled one has its current row opened.
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    RecordSet* set = m_record.cdsCondutas24();
    if (set->isEditing())
        return {};
    return set->isEmpty() ? set->append() : set->edit();
}

void ExamConductsPanel::show(const Status& status)
{
    // Only failures are shown, through the database error prompt.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
