/*
 * Builds the exam-programming page for a company. The left panel moves through the CompanyModule
 * sectors and lists the functions of the current sector. The right panel shows one of the three
 * programmed-exam record sets of the current function. Three exclusive buttons choose the list;
 * showList gives it to the grid and navigator and also tells the module, so the module's add,
 * remove, save and cancel calls act on the same list. Exams are added from an editable picker
 * filled with the module's exam choices, and any failing Status from the module opens the database
 * error prompt. The constructor builds both panels before calling setCatalogueOpener,
 * refreshExamPicker and showList, because those three use m_pcmso, m_picker, m_lists, m_exams and
 * m_examNavigator, which the panels create.
 */
#include "companies/CompanyExamsPage.h"

#include "core/AppContext.h"
#include "data/RecordSet.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/RecordGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/TitleLabel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace quelvo {

CompanyExamsPage::CompanyExamsPage(AppContext& context, CompanyModule& module, QWidget* parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(QStringLiteral("examesPage"));
    auto* layout = new QVBoxLayout(this);
    auto* title = titleLabel(kShortTitle, QStringLiteral("examesTitleLabel"), this);
    title->setToolTip(kTitle);
    layout->addWidget(title);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildLeft());
    splitter->addWidget(buildRight());
    // Index 1 is the right panel, so only the exam side takes extra width when the splitter grows.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // An empty opener leaves "PCMSO" disabled and showing kSoonHint until a caller supplies a real
    // one.
    setCatalogueOpener({});
    refreshExamPicker();
    // The page opens on the Admission list, and showList also checks that list's button.
    showList(CompanyModule::ExamList::Admission);
}

QWidget* CompanyExamsPage::buildLeft()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* sectorLabel = new QLabel(panel);
    sectorLabel->setObjectName(QStringLiteral("exameSetorLabel"));
    layout->addWidget(sectorLabel);
    auto* sectors = new RecordNavigator(QStringLiteral("exameSetor"), panel);
    sectors->setRecordSet(m_module.cdsSetores());
    // Moving through sectors goes through moveSectorTo, which first writes pending function and
    // sector edits. If that write is refused, the sector stays where it was and the error is
    // shown.
    sectors->setMover([this](int row) { show(m_module.moveSectorTo(row)); });
    sectors->setCountShown(true);
    layout->addWidget(sectors);
    // The label follows both row moves and reloads of the sector set. It reads "Setor: " with
    // nothing after it when the set is closed or has no current row.
    auto showSector = [this, sectorLabel] {
        RecordSet* set = m_module.cdsSetores();
        sectorLabel->setText(QStringLiteral("Setor: ") +
                             (set->isActive() && set->recNo() >= 0 ? set->text(QStringLiteral("SETOR")) : QString()));
    };
    connect(m_module.cdsSetores(), &RecordSet::currentChanged, this, showSector);
    connect(m_module.cdsSetores(), &RecordSet::dataReset, this, showSector);
    // Called once here so the label is right before any signal arrives.
    showSector();

    m_functions = new RecordGrid(QStringLiteral("exameFuncoesTableView"), panel);
    m_functions->setRecordSet(m_module.cdsFuncao(), {QStringLiteral("FUNCAO")}, {QStringLiteral("Função")});
    m_functions->setReadOnly(true);
    layout->addWidget(m_functions, 1);
    auto* functions = new RecordNavigator(QStringLiteral("exameFuncao"), panel);
    functions->setRecordSet(m_module.cdsFuncao());
    functions->setCountShown(true);
    layout->addWidget(functions);
    return panel;
}

QWidget* CompanyExamsPage::buildRight()
{
    auto* box = new QGroupBox(kGridTitle, this);
    box->setObjectName(QStringLiteral("examesProgramadosGroupBox"));
    auto* layout = new QVBoxLayout(box);

    auto* buttons = new QHBoxLayout;
    m_lists = new QButtonGroup(this);
    m_lists->setExclusive(true);
    // Each button's id is its index in this list, and showList casts that id to
    // CompanyModule::ExamList and back. The order here must therefore follow the enum's integer
    // values: Admission, then Other, then Dismissal.
    const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("admissionalPushButton"), QStringLiteral("Admissional")},
        {QStringLiteral("outrosPushButton"), QStringLiteral("Outros")},
        {QStringLiteral("demissionalPushButton"), QStringLiteral("Demissional")}};
    for (int i = 0; i < lists.size(); ++i) {
        auto* b = new QPushButton(lists[i].second, box);
        b->setObjectName(lists[i].first);
        b->setCheckable(true);
        m_lists->addButton(b, i);
        buttons->addWidget(b);
    }
    connect(m_lists, &QButtonGroup::idClicked, this,
            [this](int id) { showList(static_cast<CompanyModule::ExamList>(id)); });
    buttons->addStretch(1);
    m_pcmso = new QPushButton(QStringLiteral("PCMSO"), box);
    m_pcmso->setObjectName(QStringLiteral("pcmsoPushButton"));
    // The picker is refilled after the opener returns, and the previously chosen exam is kept when
    // it is still listed. This way exams changed in the catalogue show up in the picker.
    connect(m_pcmso, &QPushButton::clicked, this, [this] {
        if (m_openCatalogue)
            m_openCatalogue();
        refreshExamPicker();
    });
    buttons->addWidget(m_pcmso);
    layout->addLayout(buttons);

    m_functionLabel = new QLabel(box);
    m_functionLabel->setObjectName(QStringLiteral("exameFuncaoLabel"));
    layout->addWidget(m_functionLabel);
    auto showFunction = [this] {
        RecordSet* set = m_module.cdsFuncao();
        m_functionLabel->setText(QStringLiteral("Função: ") + (set->isActive() && set->recNo() >= 0
                                                                   ? set->text(QStringLiteral("FUNCAO"))
                                                                   : QString()));
    };
    connect(m_module.cdsFuncao(), &RecordSet::currentChanged, this, showFunction);
    connect(m_module.cdsFuncao(), &RecordSet::dataReset, this, showFunction);
    showFunction();

    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("Exame:"), box));
    m_picker = new QComboBox(box);
    m_picker->setObjectName(QStringLiteral("exameComboBox"));
    // Editable with NoInsert: typed text never becomes a new item. insertChosenExam matches the
    // typed text to an existing item instead.
    m_picker->setEditable(true);
    m_picker->setInsertPolicy(QComboBox::NoInsert);
    pick->addWidget(m_picker, 1);
    auto* insert = new QPushButton(QStringLiteral("Inserir"), box);
    insert->setObjectName(QStringLiteral("inserirExamePushButton"));
    insert->setToolTip(QStringLiteral("Acrescenta o exame escolhido à lista"));
    connect(insert, &QPushButton::clicked, this, &CompanyExamsPage::insertChosenExam);
    pick->addWidget(insert);
    layout->addLayout(pick);

    m_exams = new RecordGrid(QStringLiteral("examesProgramadosTableView"), box);
    layout->addWidget(m_exams, 1);
    m_examNavigator = new RecordNavigator(QStringLiteral("exameProgramado"), box);
    // Each command reads shownExamList when it is clicked, so it acts on whichever list showList
    // chose last. Cancel returns nothing, so no error can follow it.
    m_examNavigator->setCommand(RecordNavigator::Delete, QStringLiteral("Tirar este exame da lista"),
                                [this] { show(m_module.removeProgrammedExam(m_module.shownExamList())); });
    m_examNavigator->setCommand(RecordNavigator::Save, QStringLiteral("Gravar a lista"),
                                [this] { show(m_module.saveProgrammedExam(m_module.shownExamList())); });
    m_examNavigator->setCommand(RecordNavigator::Cancel, QStringLiteral("Cancelar a alteração"),
                                [this] { m_module.cancelProgrammedExam(m_module.shownExamList()); });
    layout->addWidget(m_examNavigator);
    return box;
}

void CompanyExamsPage::setCatalogueOpener(CatalogueOpener opener)
{
    m_openCatalogue = std::move(opener);
    // Comparing the std::function with nullptr tells whether an opener was given; the tooltip uses
    // the same test.
    m_pcmso->setEnabled(m_openCatalogue != nullptr);
    m_pcmso->setToolTip(m_openCatalogue ? QStringLiteral("Catálogo de exames complementares") : kSoonHint);
}

void CompanyExamsPage::showList(CompanyModule::ExamList list)
{
    m_module.setShownExamList(list);
    // The button is checked from code as well, so a call to showList from outside keeps the
    // buttons in step. The null check covers an id that has no button.
    if (QAbstractButton* b = m_lists->button(static_cast<int>(list)))
        b->setChecked(true);
    RecordSet* set = m_module.examList(list);
    m_exams->setRecordSet(set, {QStringLiteral("EXAME"), QStringLiteral("MATERIAL")},
                          {QStringLiteral("Exame"), QStringLiteral("Material / observação")});
    // These header settings are applied after every setRecordSet call: the exam name column
    // stretches and the material column is held at 220 pixels.
    m_exams->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_exams->horizontalHeader()->setStretchLastSection(false);
    m_exams->setColumnWidth(1, 220);
    m_examNavigator->setRecordSet(set);
}

void CompanyExamsPage::refreshExamPicker()
{
    // The current item's data (the exam id) is saved across the clear. If that exam is gone,
    // findData gives -1 and nothing is chosen; if nothing was chosen before (null data), the index
    // is also -1.
    const QVariant chosen = m_picker->currentData();
    m_picker->clear();
    // Each item shows the exam name and carries the exam id as data, in the collated order of
    // examChoices.
    for (const CompanyModule::Choice& choice : m_module.examChoices())
        m_picker->addItem(choice.second, choice.first);
    m_picker->setCurrentIndex(chosen.isNull() ? -1 : m_picker->findData(chosen));
}

void CompanyExamsPage::insertChosenExam()
{
    // For example, if "Glicemia" was chosen and then the text was edited to "glicemia ", the two
    // texts differ. findText then searches with the trimmed text and a case-insensitive whole
    // match (MatchFixedString) and finds that item again.
    int index = m_picker->currentIndex();
    // A name typed whole and not chosen from the list still names its exam.
    if (index < 0 || m_picker->itemText(index) != m_picker->currentText())
        index = m_picker->findText(m_picker->currentText().trimmed(), Qt::MatchFixedString);
    // When nothing matches, including when the picker is empty, kExamMissing is shown through the
    // same prompt as module errors.
    if (index < 0) {
        show(makeError(CompanyModule::kExamMissing));
        return;
    }
    // The module appends, posts and saves the row. Its beforePost refuses an exam that is repeated
    // in this list or not in the catalogue.
    show(m_module.addProgrammedExam(m_module.shownExamList(), m_picker->itemData(index).toInt()));
}

void CompanyExamsPage::show(const Status& status)
{
    // A successful Status is silent; only a failure opens the prompt.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

} // namespace quelvo
