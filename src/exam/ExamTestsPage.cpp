#include "exam/ExamTestsPage.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quelvo {

namespace {

const QString kComingSoon = QStringLiteral("Disponível em breve");

int firstButtonOf(int page)
{
    return page == 0 ? ExamButtons::kFirst : ExamTestsPage::kPageEnds[page - 1] + 1;
}

} // namespace

ExamTestsPage::ExamTestsPage(AppContext& context, ExamRecord& record, QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record), m_runDialog([](QDialog& dialog) { dialog.exec(); })
{
    setObjectName(QStringLiteral("examesPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildButtonPanel());
    layout->addWidget(buildGridPanel(), 1);
    reloadCaptions();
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
    connect(prior, &QToolButton::clicked, this, [this] { showButtonPage((buttonPage() + 2) % 3); });
    auto* next = new QToolButton(panel);
    next->setObjectName(QStringLiteral("proximaPaginaToolButton"));
    next->setArrowType(Qt::RightArrow);
    connect(next, &QToolButton::clicked, this, [this] { showButtonPage((buttonPage() + 1) % 3); });
    m_pageNumber = new QLabel(panel);
    m_pageNumber->setObjectName(QStringLiteral("paginaLabel"));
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
        for (int number = first; number <= kPageEnds[page]; ++number) {
            auto* button = new QPushButton(QString::number(number), grid);
            button->setObjectName(QStringLiteral("exame%1PushButton").arg(number));
            button->installEventFilter(this);
            const int index = number - first;
            gridLayout->addWidget(button, index / 5, index % 5);
            connect(button, &QPushButton::clicked, this, [this, number] { examButtonClicked(number); });
            m_examButtons << button;
        }
        m_buttonStack->addWidget(grid);
    }
    layout->addWidget(m_buttonStack);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Data dos exames:"), panel);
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
    for (QPushButton* button : {m_admission, m_others, m_dismissal, m_pcmso}) {
        button->setEnabled(false);
        button->setToolTip(kComingSoon);
    }
    connect(m_express, &QPushButton::clicked, this, &ExamTestsPage::expressClicked);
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
    m_grid->setRecordSet(m_record.cdsExLab(),
                         {QStringLiteral("RecNO"), QStringLiteral("EXAME"), QStringLiteral("MATERIAL"),
                          QStringLiteral("DATA"), QStringLiteral("AVALIACAO"), QStringLiteral("RESULTADO"),
                          QStringLiteral("ORIGEM"), QStringLiteral("GRAVIDADE")},
                         {QStringLiteral("N#"), QStringLiteral("Exame"), QStringLiteral("Material"),
                          QStringLiteral("Data"), QStringLiteral("AVALIAÇÃO"), QStringLiteral("Resultado"),
                          QStringLiteral("Origem"), QStringLiteral("ASO")});
    layout->addWidget(m_grid, 1);
    m_navigator = new RecordNavigator(QStringLiteral("exames"), panel);
    m_navigator->setRecordSet(m_record.cdsExLab());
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
    if (page < 0 || page > 2)
        return;
    m_buttonStack->setCurrentIndex(page);
    m_pageNumber->setText(QString::number(page + 1));
    m_pageTitle->setText(kPageTitles.at(page));
}

QAbstractButton* ExamTestsPage::examButton(int number) const
{
    if (number < ExamButtons::kFirst || number > ExamButtons::kLast)
        return nullptr;
    return m_examButtons.at(number - ExamButtons::kFirst);
}

void ExamTestsPage::reloadCaptions()
{
    if (const Status st = m_buttons.load(m_context.database); !st) {
        show(st);
        return;
    }
    for (int number = ExamButtons::kFirst; number <= ExamButtons::kLast; ++number)
        m_examButtons.at(number - ExamButtons::kFirst)->setText(m_buttons.caption(number));
}

// ---------------------------------------------------------------------------------------
// Page

void ExamTestsPage::showing()
{
    reloadCaptions();
}

Status ExamTestsPage::leaving()
{
    if (Status st = m_record.postResultRow(); !st)
        return st;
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
    if (tipo == ExamRecord::kDem)
        return m_dismissal;
    if (tipo == ExamRecord::kAdm)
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
    return QWidget::eventFilter(watched, event);
}

void ExamTestsPage::examButtonClicked(int number)
{
    const Qt::KeyboardModifiers modifiers = m_clickModifiers;
    m_clickModifiers = Qt::NoModifier;
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        if (number != kNoCatalogueButton)
            openCatalogue(number);
        return;
    }
    if (!m_record.hasExam())
        return;
    if (!m_record.isLastExam()) {
        show(makeError(ExamRecord::kOlderExam));
        return;
    }
    // A button no catalogue exam holds carries nothing to add.
    const QVariant exam = m_buttons.examOf(number);
    if (exam.isNull())
        return;
    show(addExam(exam));
}

void ExamTestsPage::openCatalogue(int number)
{
    Q_UNUSED(number);
}

Status ExamTestsPage::addExam(const QVariant& tipoExId)
{
    if (Status st = m_record.editResultRow(tipoExId, examDate()); !st)
        return st;
    return m_record.postResultRow();
}

void ExamTestsPage::show(const Status& status)
{
    if (!status && m_context.prompts)
        m_context.prompts->error(status.error().text());
}

} // namespace quelvo
