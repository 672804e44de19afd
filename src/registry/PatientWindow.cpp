/*
 * Runs the patient registration window. Its fields are bound to the PatientRecord's main record
 * set and to three nested detail sets, its pick lists are filled from the local tables, and its
 * captions and colours come from the screen table. Toolbar actions do their database work through
 * m_record and open other windows through the optional Links callbacks; refineActions enables the
 * search, print, job and exam actions only where their link is set. A save commits the binders in
 * a fixed order, main binder first, before PatientRecord::save. The photograph is kept in the
 * record as JPEG bytes and can come from a file, the clipboard or a camera that is created on
 * first use.
 */
#include "registry/PatientWindow.h"
#include "ui_PatientWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "reference/LocalTables.h"
#include "reference/ScreenCustomizer.h"
#include "reference/ScreenTable.h"
#include "registry/PatientRecord.h"
#include "registry/PhotoCamera.h"
#include "registry/QtCameraSource.h"
#include "ui/ComboPicker.h"
#include "ui/CursorHelper.h"
#include "ui/FieldBinder.h"
#include "ui/PhoneValidator.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>

namespace quelvo {

namespace {

const QString kCaption = QStringLiteral("Cadastro de Clientes");
const QString kPhotoFilter = QStringLiteral("Fotos (*.jpg)");
const QString kPhotoSaveFilter = QStringLiteral("Fotos... (*.jpg)");
const QString kNoFrameYet = QStringLiteral("Aguarde a imagem da câmera.");
const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");

// Screen ids of the captions and colours of this window.
constexpr int kClinicalCaptionIds[] = {1, 2, 3, 4, 5, 6};
constexpr int kUserFieldCaptionId = 50;
constexpr int kContactCaptionId = 51;
constexpr int kClinicalTitleId = 52;
constexpr int kIdentificationColourId = 152;
constexpr int kAddressColourId = 153;
constexpr int kClinicalColourId = 154;
constexpr int kClinicalCaptionColourId = 155;

// The work card: seven digits, a blank, three digits, a hyphen, a digit; stored without
// the two separators.
const QString kWorkCardMask = QStringLiteral("####### ###-#;_");
constexpr int kWorkCardBlankAt = 7;
constexpr int kWorkCardHyphenAt = 11;
const QString kPostalCodeMask = QStringLiteral("99.999-999;_");

// Until 2013 the birth-date entry kept the century "19" fixed.
QString birthDateMask(int currentYear)
{
    // The mask is chosen from the current year passed in. Above the threshold year, all four year
    // digits are typed. Otherwise the two century digits are escaped literals in the mask, so only
    // the last two year digits are entered.
    return currentYear > 2013 ? QStringLiteral("99/99/9999;_") : QStringLiteral("99/99/\\1\\999;_");
}

bool hasDigit(const QString& text)
{
    // This checks for any digit, not only for non-blank text. A masked entry shows its separators
    // and '_' blanks even when nothing was typed, so "__/__/____" counts as empty here.
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

bool isJpeg(const QByteArray& bytes)
{
    // A file whose first three bytes match this signature is stored exactly as it was read. Any
    // other image that QImage can decode is re-encoded by encodeJpeg (see importPhoto).
    return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3));
}

QByteArray encodeJpeg(const QImage& image)
{
    // The image is written into an in-memory buffer at quality 100. If saving fails, the returned
    // array is empty, and setPhoto then receives no bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}

void setBaseColour(QWidget* widget, const QColor& colour)
{
    // Only the Base role is changed, which is the background of edits, combos and lists. The
    // widget's other palette roles keep their values.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// The photo area is drawn a little darker than the identification panel.
QColor darker(const QColor& colour)
{
    // Each channel is reduced by 32 and clamped at 0. For example, (200, 20, 100) becomes (168, 0,
    // 68). Alpha is not carried over, so the result is opaque.
    return QColor(std::max(0, colour.red() - 32), std::max(0, colour.green() - 32), std::max(0, colour.blue() - 32));
}

} // namespace

PatientWindow::PatientWindow(AppContext& context, PatientRecord& record, LocalTables* tables, QWidget* parent)
    : RecordWindow(context, parent), m_record(record), m_tables(tables), m_ui(std::make_unique<Ui::PatientWindow>())
{
    // Other code that looks the window up by object name depends on this fixed name.
    setObjectName(QStringLiteral("frmClientes"));
    setWindowTitle(kCaption);
    m_ui->setupUi(contentArea());

    // The window opens on no worker.
    const Status opened = m_record.openNone();
    // A failure is shown, but construction still continues, so the window opens with an empty or
    // closed set.
    if (!opened)
        showError(opened.error().text());

    // The go-to actions must exist before the first updateActions call at the end of the
    // constructor.
    buildActions();
    RecordSet* cds = m_record.cdsCliente();
    setRecordSet(cds);

    // bindFields must run before fillPickers, because fillPickers ends with binder()->refresh() to
    // show the current values in the freshly filled combos.
    bindFields();
    fillPickers();
    attachScreenTable();

    // Photograph.
    connect(&m_record, &PatientRecord::workerChanged, this, &PatientWindow::showPhoto);
    RecordSet* img = m_record.nested(PatientRecord::kImg);
    connect(img, &RecordSet::dataReset, this, &PatientWindow::showPhoto);
    // Only a change to the IMG column redraws the photo. Edits to the photo notes in the same set
    // do not trigger a reload.
    connect(img, &RecordSet::valueChanged, this, [this, img](int, int column) {
        if (column == img->fieldIndex(QStringLiteral("IMG")))
            showPhoto();
    });
    connect(m_ui->importPhotoButton, &QPushButton::clicked, this, &PatientWindow::importPhoto);
    connect(m_ui->savePhotoButton, &QPushButton::clicked, this, &PatientWindow::savePhotoToDisk);
    connect(m_ui->deletePhotoButton, &QPushButton::clicked, this, &PatientWindow::deletePhoto);
    connect(m_ui->copyPhotoButton, &QPushButton::clicked, this, &PatientWindow::copyPhoto);
    connect(m_ui->pastePhotoButton, &QPushButton::clicked, this, &PatientWindow::pastePhoto);
    connect(m_ui->cameraButton, &QPushButton::clicked, this, &PatientWindow::toggleCamera);
    connect(m_ui->captureButton, &QPushButton::clicked, this, &PatientWindow::capturePhoto);
    // The photo frame's visibility simply follows the toggle button. There is no state of its own
    // to keep in step.
    connect(m_ui->photoToggleButton, &QPushButton::toggled, m_ui->photoFrame, &QWidget::setVisible);
    // When the clipboard content changes, the paste button is re-evaluated.
    // QGuiApplication::clipboard() can be null when there is no GUI application.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &PatientWindow::updateActions);

    // Name: upper case, no digits.
    connect(m_ui->nameLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        QLineEdit* edit = m_ui->nameLineEdit;
        // The cursor moves back one place for each digit that was removed before it. For example,
        // "jo3" typed with the cursor at 3 becomes "JO" with the cursor at 2.
        int cursor = edit->cursorPosition();
        QString clean;
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i).isDigit()) {
                if (i < edit->cursorPosition())
                    --cursor;
                continue;
            }
            clean += text.at(i);
        }
        clean = clean.toUpper();
        // setText runs only when something actually changed. This avoids resetting the cursor and
        // undo state on every plain keystroke.
        if (clean != text) {
            edit->setText(clean);
            edit->setCursorPosition(cursor);
        }
    });

    // Smoking: anything but "Sim" clears the cigarettes (the record does it) and moves on.
    connect(m_ui->smokerComboBox, &QComboBox::activated, this, [this](int index) {
        // The focus jump is the only thing done here; clearing QUANTO is left to the record. "Sim"
        // leaves the focus on the combo, so the cigarettes field comes next.
        if (m_ui->smokerComboBox->itemText(index) != kSim)
            m_ui->alcoholComboBox->setFocus(Qt::TabFocusReason);
    });

    // City list.
    connect(m_ui->cityLineEdit, &QLineEdit::textEdited, this, &PatientWindow::hideCityList);
    connect(m_ui->cityListWidget, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        // itemPressed writes the city only while editing, so a press on a browsed record changes
        // nothing. itemClicked then closes the list.
        if (item && m_record.cdsCliente()->isEditing())
            m_record.cdsCliente()->setValue(QStringLiteral("CIDADE"), item->text());
    });
    connect(m_ui->cityListWidget, &QListWidget::itemClicked, this, [this] {
        hideCityList();
        m_ui->stateComboBox->setFocus(Qt::TabFocusReason);
    });
    // This covers the case where editing starts while the focus is already in the city field. The
    // FocusIn branch of eventFilter does not fire again in that case.
    connect(cds, &RecordSet::stateChanged, this, [this] {
        if (m_record.cdsCliente()->isEditing() && m_ui->cityLineEdit->hasFocus())
            showCityList();
    });

    // Enter and the arrows move between the fields; the name, birth date, city and smoking
    // fields watch their own keys and focus (eventFilter).
    installFieldNavigation();

    // The mask is set here for the date the window opens on. eventFilter checks it again on each
    // focus in case the year has changed since.
    m_ui->birthDateLineEdit->setInputMask(birthDateMask(context.today().year()));
    updateActions();
    showPhoto();
}

PatientWindow::~PatientWindow() = default;

// ---------------------------------------------------------------------------------------
// Set-up

void PatientWindow::buildActions()
{
    // Only the status tips are set here; the actions themselves come from RecordWindow.
    actNovo()->setStatusTip(QStringLiteral("Inserir nova ficha de cadastro."));
    actEdita()->setStatusTip(QStringLiteral("Editar a ficha atual."));
    actSalva()->setStatusTip(QStringLiteral("Gravar as atualizações."));
    actCancela()->setStatusTip(QStringLiteral("Cancelar a edição realizada."));
    actDeleta()->setStatusTip(QStringLiteral("Deletar dados."));
    actPesquisa()->setStatusTip(QStringLiteral("Localizar a ficha de um funcionário."));
    actFecha()->setStatusTip(QStringLiteral("Fechar o cadastro de clientes."));

    // Each go action is added to the window and to its toolbar. WidgetWithChildrenShortcut limits
    // F5 and F9 to the times when the focus is inside this window. The generated tool button gets
    // the given object name.
    auto addGoAction = [this](const QString& name, const QString& text, const QKeySequence& key,
                              const QString& buttonName) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        toolBar()->addAction(action);
        if (QWidget* button = toolBar()->widgetForAction(action))
            button->setObjectName(buttonName);
        return action;
    };
    m_actGoTrabalho = addGoAction(QStringLiteral("actGoTrabalho"), QStringLiteral("Trabalho"), QKeySequence(Qt::Key_F5),
                                  QStringLiteral("goTrabalhoToolButton"));
    m_actGoEMO = addGoAction(QStringLiteral("actGoEMO"), QStringLiteral("EMO"), QKeySequence(Qt::Key_F9),
                             QStringLiteral("goEMOToolButton"));
    // Both handlers check their links again before acting. refineActions is what greys the actions
    // out.
    connect(m_actGoTrabalho, &QAction::triggered, this, &PatientWindow::goToJobs);
    connect(m_actGoEMO, &QAction::triggered, this, &PatientWindow::goToExams);
}

// A new worker's name that another worker already has is kept only when the user says so;
// otherwise the new worker is dropped (and nothing is written). A failed look-up keeps the name.
QVariant PatientWindow::checkedName(const QString& name)
{
    // The prompts object may be absent. Without it, a namesake is accepted silently.
    Prompts* prompts = context().prompts;
    const Result<bool> namesake = m_record.namesakeExists(name);
    // A failed look-up reports its error and keeps the name, so saving is not blocked by a lookup
    // failure.
    if (!namesake) {
        if (prompts)
            prompts->error(namesake.error().text());
        return name;
    }
    // The name is kept if there is no namesake, if there is no way to ask, or if the user answers
    // "Sim".
    if (!namesake.value() || !prompts ||
        prompts->confirmCustom(PatientRecord::kHomonymQuestion, Prompts::kConfirmTitle, QStringLiteral("Sim"),
                               QStringLiteral("Não")))
        return name;
    // After a refusal, cancel leaves the record out of edit. commitFields sees this after the main
    // binder and stops before the detail binders and the save.
    m_record.cancel();
    prompts->error(PatientRecord::kEditCancelled);
    return name;
}

// The date is kept whatever the warning; a later year sends the focus back to it.
void PatientWindow::warnAboutBirthDate(const QDate& birth)
{
    // The advice decides both whether to warn and whether the focus should return to the field. An
    // empty warning means no prompt is shown at all.
    const PatientRecord::BirthDateAdvice advice = m_record.adviseBirthDate(birth);
    if (advice.warning.isEmpty() || !context().prompts)
        return;
    context().prompts->warning(advice.warning);
    if (advice.refocus)
        QTimer::singleShot(0, m_ui->birthDateLineEdit, qOverload<>(&QWidget::setFocus));
}

void PatientWindow::bindFields()
{
    // Each binder writes into its own record set. This one serves the main worker set; the three
    // detail binders are created further down.
    RecordSet* cds = m_record.cdsCliente();
    FieldBinder* b = binder();

    // Fields written when the user leaves them, bound first so that a save writes them first:
    // the name before anything else, as a refused namesake drops the new worker.
    b->bindOnLeave(m_ui->nameLineEdit, QStringLiteral("NOME"), {}, [this](const QString& text) -> Result<QVariant> {
        const QString name = text.trimmed();
        if (name.isEmpty())
            return QVariant();
        return checkedName(name);
    });
    m_ui->workCardLineEdit->setInputMask(kWorkCardMask);
    b->bindOnLeave(m_ui->workCardLineEdit, QStringLiteral("CP"), {}, [this](const QString&) -> Result<QVariant> {
        // The separators of the mask are not stored.
        QString text = m_ui->workCardLineEdit->displayText();
        if (text.size() > kWorkCardHyphenAt)
            text.remove(kWorkCardHyphenAt, 1);
        if (text.size() > kWorkCardBlankAt)
            text.remove(kWorkCardBlankAt, 1);
        text.remove(QLatin1Char('_'));
        text = text.trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    });
    b->bindOnLeave(m_ui->birthDateLineEdit, QStringLiteral("DNASCIMENTO"), {},
                   [this](const QString& text) -> Result<QVariant> {
                       // An entry with no digit is stored as null without parsing. Only a value
                       // that parses as a date is checked against the advice; a parse failure is
                       // returned unchanged.
                       if (!hasDigit(text))
                           return QVariant();
                       auto birth = FieldBinder::valueFor(text, QMetaType::QDate);
                       if (birth)
                           warnAboutBirthDate(birth.value().toDate());
                       return birth;
                   });
    const QString nomeId = QStringLiteral("NOMEID");
    // The record number edit displays NOMEID, or PRONTUARIO when NOMEID is null or negative. It is
    // read-only, so nothing is ever typed into it.
    b->bindOnLeave(m_ui->recordNumberLineEdit, nomeId, [nomeId](const RecordSet& set) {
        // A new worker shows the record number proposed for him.
        const QVariant id = set.value(nomeId);
        if (id.isNull() || id.toLongLong() < 0)
            return set.text(QStringLiteral("PRONTUARIO"));
        return id.toString();
    });
    b->setAlwaysReadOnly(m_ui->recordNumberLineEdit);
    // The age is shown only. It is read back from the set and cannot be edited.
    b->bindOnLeave(m_ui->ageLineEdit, QStringLiteral("IdadeAtual"),
                   [](const RecordSet& set) { return set.value(QStringLiteral("IdadeAtual")).toString(); });
    b->setAlwaysReadOnly(m_ui->ageLineEdit);

    // Fields written as they are typed.
    b->bind(m_ui->workCardIssuerComboBox, QStringLiteral("EMISSORCP"));
    b->bind(m_ui->identityLineEdit, QStringLiteral("CI"));
    b->bind(m_ui->identityIssuerComboBox, QStringLiteral("EMISSORCI"));
    b->bind(m_ui->maritalStatusComboBox, QStringLiteral("ESTCIVIL"));
    b->bind(m_ui->raceComboBox, QStringLiteral("RACA"));
    b->bind(m_ui->sexComboBox, QStringLiteral("SEXO"));
    b->bind(m_ui->birthStateComboBox, QStringLiteral("NATURALIDADE"));
    b->bind(m_ui->bloodGroupComboBox, QStringLiteral("SANGUE"));
    b->bind(m_ui->smokerComboBox, QStringLiteral("FUMA"));
    b->bind(m_ui->cigarettesLineEdit, QStringLiteral("QUANTO"));
    b->bind(m_ui->alcoholComboBox, QStringLiteral("BEBE"));
    b->bind(m_ui->addressLineEdit, QStringLiteral("ENDERECO"));
    b->bind(m_ui->districtLineEdit, QStringLiteral("BAIRRO"));
    b->bind(m_ui->cityLineEdit, QStringLiteral("CIDADE"));
    b->bind(m_ui->stateComboBox, QStringLiteral("ESTADO"));
    m_ui->postalCodeLineEdit->setInputMask(kPostalCodeMask);
    b->bind(m_ui->postalCodeLineEdit, QStringLiteral("CEP"));
    // An empty masked entry shown again is typed from its first position.
    auto toFirstPosition = [this] {
        if (!hasDigit(m_ui->postalCodeLineEdit->text()))
            m_ui->postalCodeLineEdit->setCursorPosition(0);
    };
    connect(cds, &RecordSet::dataReset, this, toFirstPosition);
    connect(cds, &RecordSet::currentChanged, this, toFirstPosition);
    // Each validator is parented to its edit, so it is destroyed together with that edit.
    for (QLineEdit* phone : {m_ui->phoneLineEdit, m_ui->phone2LineEdit})
        phone->setValidator(new PhoneValidator(phone));
    b->bind(m_ui->phoneLineEdit, QStringLiteral("FONE"));
    b->bind(m_ui->phone2LineEdit, QStringLiteral("FONE2"));
    b->bind(m_ui->contactLineEdit, QStringLiteral("CONTATO"));
    b->bind(m_ui->emailLineEdit, QStringLiteral("EMAIL"));

    // The nested sets have their own binders. commitFields commits them after the main binder, in
    // the order they are created here.
    m_cadastro2Binder = new FieldBinder(m_record.nested(PatientRecord::kCadastro2), this);
    m_cadastro2Binder->bind(m_ui->nitLineEdit, QStringLiteral("NIT"));
    m_cadastro2Binder->bind(m_ui->userFieldLineEdit, QStringLiteral("USUARIO1"));
    m_hppBinder = new FieldBinder(m_record.nested(PatientRecord::kHpp), this);
    m_hppBinder->bind(m_ui->hppLineEdit, QStringLiteral("HPP"));
    m_hppBinder->bind(m_ui->hfLineEdit, QStringLiteral("HF"));
    m_hppBinder->bind(m_ui->allergiesLineEdit, QStringLiteral("ALERGIAS"));
    m_hppBinder->bind(m_ui->diseasesLineEdit, QStringLiteral("DATUAIS"));
    m_hppBinder->bind(m_ui->medicationLineEdit, QStringLiteral("MEDICACAO"));
    m_hppBinder->bind(m_ui->notesLineEdit, QStringLiteral("OBS"));
    m_imgBinder = new FieldBinder(m_record.nested(PatientRecord::kImg), this);
    m_imgBinder->bind(m_ui->photoNote1LineEdit, QStringLiteral("OBS1"));
    m_imgBinder->bind(m_ui->photoNote2LineEdit, QStringLiteral("OBS2"));
    m_imgBinder->bind(m_ui->photoNote3LineEdit, QStringLiteral("OBS3"));
    m_imgBinder->bind(m_ui->photoNote4LineEdit, QStringLiteral("OBS4"));
    // The details leave their edit when the worker does; their controls follow him.
    connect(cds, &RecordSet::stateChanged, this, [this] {
        // This runs on every state change of the main set, so the detail edits follow the main
        // record into and out of editing.
        for (FieldBinder* detail : {m_cadastro2Binder, m_hppBinder, m_imgBinder})
            detail->setManageReadOnly(true);
    });
}

void PatientWindow::fillPickers()
{
    // Without local tables the combos stay empty, and only the refresh below runs.
    if (m_tables) {
        const auto portuguese = ComboPicker::Order::Portuguese;
        ComboPicker::fill(m_ui->workCardIssuerComboBox, m_tables->cdsEmissorCP(), QStringLiteral("EMISSOR"),
                          QStringLiteral("EMISSORID"), portuguese);
        ComboPicker::fill(m_ui->identityIssuerComboBox, m_tables->cdsCloneEmissor(), QStringLiteral("EMISSOR"),
                          QStringLiteral("EMISSORID"), portuguese);
        ComboPicker::fill(m_ui->birthStateComboBox, m_tables->cdsNatural(), QStringLiteral("NOME"),
                          QStringLiteral("SIGLA"), portuguese);
        ComboPicker::fill(m_ui->stateComboBox, m_tables->cdsUF(), QStringLiteral("SIGLA"), QStringLiteral("SIGLA"),
                          portuguese);
        // fillPickers is also the slot for this signal. UniqueConnection stops each reopening from
        // adding another connection.
        connect(m_tables, &LocalTables::setReopened, this, &PatientWindow::fillPickers, Qt::UniqueConnection);
    }
    // Refilling a combo loses its selection. The refresh shows the record's current values again.
    binder()->refresh();
}

void PatientWindow::attachScreenTable()
{
    // Custom captions and colours exist only when local tables were given. Without them, the
    // widgets keep their designer defaults.
    if (!m_tables)
        return;
    m_customizer = new ScreenCustomizer(m_tables->screenTable(), context().prompts, this);
    const QList<QLabel*> clinicalCaptions{m_ui->hppLabel,      m_ui->hfLabel,         m_ui->allergiesLabel,
                                          m_ui->diseasesLabel, m_ui->medicationLabel, m_ui->notesLabel};
    // The labels are matched to kClinicalCaptionIds by index. That array has six entries, the same
    // number as this list.
    for (int i = 0; i < clinicalCaptions.size(); ++i)
        m_customizer->attachCaption(clinicalCaptions[i], kClinicalCaptionIds[i], ScreenCustomizer::Prompt::Title);
    m_customizer->attachCaption(m_ui->userFieldLabel, kUserFieldCaptionId, ScreenCustomizer::Prompt::Title);
    m_customizer->attachCaption(m_ui->contactLabel, kContactCaptionId, ScreenCustomizer::Prompt::Title);
    m_customizer->attachCaption(m_ui->clinicalGroupBox, kClinicalTitleId, ScreenCustomizer::Prompt::Title);
    m_customizer->attachColour(m_ui->identificationFrame, kIdentificationColourId);
    m_customizer->attachColour(m_ui->addressLineEdit, kAddressColourId);
    m_customizer->attachColour(m_ui->photoNote1LineEdit, kClinicalColourId);
    m_customizer->attachColour(m_ui->hppLabel, kClinicalCaptionColourId);
    connect(m_customizer, &ScreenCustomizer::colourChanged, this, &PatientWindow::applyColours);
    // A change to the screen table reapplies both the attached captions and colours and this
    // window's own spread of colours.
    connect(&m_tables->screenTable(), &ScreenTable::changed, this, [this] {
        m_customizer->applyAll();
        applyColours();
    });
    applyColours();
}

void PatientWindow::applyColours()
{
    if (!m_tables)
        return;
    const ScreenTable& screens = m_tables->screenTable();
    const QColor identification = screens.colour(kIdentificationColourId);
    // An invalid colour, meaning the table has none for this id, leaves the widgets as they are.
    // The photo frame gets a darker shade of the identification colour.
    if (identification.isValid()) {
        ScreenCustomizer::setAreaColour(m_ui->identificationFrame, identification);
        setBaseColour(m_ui->recordNumberLineEdit, identification);
        setBaseColour(m_ui->ageLineEdit, identification);
        ScreenCustomizer::setAreaColour(m_ui->photoFrame, darker(identification));
    }
    const QColor address = screens.colour(kAddressColourId);
    // The single address colour id is spread over every address and contact field, including the
    // city list.
    if (address.isValid())
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_ui->addressLineEdit, m_ui->districtLineEdit, m_ui->cityLineEdit, m_ui->stateComboBox,
                 m_ui->postalCodeLineEdit, m_ui->phoneLineEdit, m_ui->phone2LineEdit, m_ui->contactLineEdit,
                 m_ui->emailLineEdit, m_ui->cityListWidget})
            setBaseColour(w, address);
    const QColor clinical = screens.colour(kClinicalColourId);
    if (clinical.isValid())
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_ui->hppLineEdit, m_ui->hfLineEdit, m_ui->allergiesLineEdit, m_ui->diseasesLineEdit,
                 m_ui->medicationLineEdit, m_ui->notesLineEdit, m_ui->photoNote1LineEdit, m_ui->photoNote2LineEdit,
                 m_ui->photoNote3LineEdit, m_ui->photoNote4LineEdit})
            setBaseColour(w, clinical);
    // The caption colour is applied to the six clinical labels through setAreaColour, not through
    // the Base role used for the edits.
    const QColor captions = screens.colour(kClinicalCaptionColourId);
    if (captions.isValid())
        for (QWidget* w : std::initializer_list<QWidget*>{m_ui->hppLabel, m_ui->hfLabel, m_ui->allergiesLabel,
                                                          m_ui->diseasesLabel, m_ui->medicationLabel, m_ui->notesLabel})
            ScreenCustomizer::setAreaColour(w, captions);
}

void PatientWindow::setLinks(Links links)
{
    // The links change which actions are available, so the actions are refreshed straight away.
    m_links = std::move(links);
    updateActions();
}

void PatientWindow::setCameraFactory(std::function<std::unique_ptr<CameraSource>()> factory)
{
    // An existing camera is turned off and discarded, and the preview is swapped back for the
    // photo. The next toggleCamera builds a camera from the new factory.
    if (m_camera) {
        m_camera->turnOff();
        delete m_camera;
        m_camera = nullptr;
        m_ui->cameraButton->setText(QStringLiteral("Ligar"));
        m_ui->cameraPreviewLabel->hide();
        m_ui->photoLabel->show();
    }
    m_cameraFactory = std::move(factory);
    updateActions();
}

void PatientWindow::refineActions()
{
    const bool editing = m_record.cdsCliente()->isEditing();
    // An action without a link stays disabled and shows kComingSoon as its tooltip. An action with
    // a link is enabled only when its own condition holds.
    auto gate = [](QAction* action, bool available, bool enabled, const QString& tip) {
        action->setEnabled(available && enabled);
        action->setToolTip(available ? tip : kComingSoon);
    };
    // Search and print are blocked while a record is being edited.
    gate(actPesquisa(), bool(m_links.search), !editing, QStringLiteral("Pesquisar"));
    gate(actImprimir(), bool(m_links.printRecordSheet), !editing, QStringLiteral("Imprimir"));
    gate(m_actGoTrabalho, bool(m_links.openJobs), true, QStringLiteral("Trabalho"));
    // "EMO" for a worker without a job opens the job window: that works before the exam window exists.
    const bool hasJob = m_links.workerHasJob && m_links.workerHasJob();
    // EMO needs the job and job-check links. It also needs the exam link unless the current worker
    // has no job, because goToExams then opens the job window instead.
    gate(m_actGoEMO, m_links.openJobs && m_links.workerHasJob && (m_links.openExams || !hasJob), true,
         QStringLiteral("EMO"));

    const bool worker = m_record.hasWorker();
    // The save, delete and copy buttons need a decoded photo, not just stored bytes. Bytes that
    // fail to decode leave them disabled.
    const bool photo = worker && !m_photo.isNull();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* clip = clipboard ? clipboard->mimeData() : nullptr;
    m_ui->importPhotoButton->setEnabled(worker);
    m_ui->savePhotoButton->setEnabled(photo);
    m_ui->deletePhotoButton->setEnabled(photo);
    m_ui->copyPhotoButton->setEnabled(photo);
    m_ui->pastePhotoButton->setEnabled(worker && clip && clip->hasImage());
    // Capture is possible only while the camera is on. m_camera stays null until the first toggle.
    m_ui->captureButton->setEnabled(worker && m_camera && m_camera->isOn());
}

// ---------------------------------------------------------------------------------------
// Keyboard and focus

bool PatientWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Everything falls through to RecordWindow::eventFilter at the end, except a digit typed into
    // the name, which is swallowed.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key is dropped before it reaches the edit. Digits that arrive by pasting are removed
        // by the textEdited handler in the constructor.
        if (watched == m_ui->nameLineEdit && !key->text().isEmpty() && key->text().at(0).isDigit())
            return true; // digits are not part of a name
    } else if (event->type() == QEvent::FocusIn) {
        const bool editing = m_record.cdsCliente()->isEditing();
        // An empty masked entry is typed from its first position, wherever it was clicked.
        auto* edit = qobject_cast<QLineEdit*>(widget);
        // This is deferred so that it runs after the click that gave the focus has placed the
        // cursor. Otherwise the click's position would win.
        if (edit && !edit->inputMask().isEmpty() && !hasDigit(edit->text()))
            QTimer::singleShot(0, edit, [edit] { edit->setCursorPosition(0); });
        if (watched == m_ui->birthDateLineEdit) {
            const QString mask = birthDateMask(context().today().year());
            // Only the mask part before ';' is compared. The mask is replaced only when the year
            // rule gives a different one, because setInputMask reformats the text.
            if (m_ui->birthDateLineEdit->inputMask().section(QLatin1Char(';'), 0, 0) !=
                mask.section(QLatin1Char(';'), 0, 0))
                m_ui->birthDateLineEdit->setInputMask(mask);
        } else if (watched == m_ui->cityLineEdit) {
            if (editing)
                showCityList();
        } else if (watched == m_ui->stateComboBox) {
            hideCityList();
        } else if (watched == m_ui->cigarettesLineEdit) {
            // When the stored FUMA value is not "Sim", the focus skips on to the alcohol combo.
            // The focus change is deferred to the next event-loop turn.
            if (editing && m_record.cdsCliente()->text(QStringLiteral("FUMA")).trimmed() != kSim)
                QTimer::singleShot(0, m_ui->alcoholComboBox, qOverload<>(&QWidget::setFocus));
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_ui->nameLineEdit) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus that the user moves with Tab, Backtab or the mouse is checked. Focus taken by
        // the warning box itself or moved by code does not warn again.
        const bool byUser =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
        if (byUser && m_record.cdsCliente()->isEditing() && nameIsBlank() && context().prompts) {
            context().prompts->warning(kNameRequired);
            QTimer::singleShot(0, m_ui->nameLineEdit, qOverload<>(&QWidget::setFocus));
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Record operations

bool PatientWindow::nameIsBlank() const
{
    return m_ui->nameLineEdit->text().trimmed().isEmpty();
}

bool PatientWindow::commitFields()
{
    // The order is main binder, then cadastro2, HPP and image. If one commit fails, the later ones
    // are not attempted.
    for (FieldBinder* b : {binder(), m_cadastro2Binder, m_hppBinder, m_imgBinder}) {
        const Status st = b->commit();
        if (!st) {
            showError(st.error().text());
            return false;
        }
        // checkedName may cancel the record while the main binder commits. In that case the
        // remaining binders and the save are skipped.
        if (!m_record.isEditing())
            return false; // the new worker was dropped (a namesake refused)
    }
    return true;
}

bool PatientWindow::saveWorker()
{
    if (!commitFields())
        return false;
    // applyAndReopen is called only after a successful save that still leaves changes in the main
    // set.
    Status st = m_record.save();
    // Whatever is still pending (a detail edited on its own) goes too.
    if (st && m_record.cdsCliente()->hasChanges())
        st = m_record.applyAndReopen();
    if (!st) {
        showError(st.error().text());
        return false;
    }
    // The list is hidden only after a successful save. After a failure it stays as the user left
    // it.
    hideCityList();
    return true;
}

void PatientWindow::newRecord()
{
    Prompts* prompts = context().prompts;
    if (!prompts)
        return;
    // If the user says no, the mouse cursor is moved to the search button and no new record is
    // started.
    if (!prompts->confirmCustom(kNewQuestion, Prompts::kConfirmTitle, kSim, kNao)) {
        CursorHelper::cursorToControl(buttonFor(actPesquisa()));
        return;
    }
    const Status st = m_record.newWorker();
    if (!st) {
        showError(st.error().text());
        return;
    }
    // OtherFocusReason is not one of the reasons the name's FocusOut check reacts to.
    m_ui->nameLineEdit->setFocus(Qt::OtherFocusReason);
}

void PatientWindow::editRecord()
{
    const Status st = m_record.editWorker();
    if (!st) {
        showError(st.error().text());
        return;
    }
    m_ui->nameLineEdit->setFocus(Qt::OtherFocusReason);
}

void PatientWindow::cancelEdit()
{
    // The city list belongs to editing only, so it is hidden together with the edit.
    m_record.cancel();
    hideCityList();
}

void PatientWindow::saveRecord()
{
    Prompts* prompts = context().prompts;
    if (!prompts)
        return;
    // A blank name is refused before anything is committed. A record that is not in edit is
    // reported as already saved.
    if (nameIsBlank()) {
        prompts->information(kNameBlank);
        return;
    }
    if (!m_record.isEditing()) {
        prompts->information(kAlreadySaved);
        return;
    }
    (void)saveWorker(); // it has told the user what went wrong
}

void PatientWindow::deleteRecord()
{
    Prompts* prompts = context().prompts;
    // A worker that has not yet been saved, with a negative id, is ignored without a message. So
    // is the case with no worker or no prompts.
    if (!prompts || !m_record.hasWorker() || m_record.currentId().toLongLong() < 0)
        return;
    // Protection is checked first, then active jobs, then the user is asked. A failed job look-up
    // stops the deletion.
    if (m_record.deletionProtected()) {
        prompts->warning(kNotAuthorised);
        return;
    }
    const auto jobs = m_record.hasActiveJobs();
    if (!jobs) {
        showError(jobs.error().text());
        return;
    }
    if (jobs.value()) {
        prompts->warning(kHasJobs);
        return;
    }
    if (!prompts->confirmCustom(kDeleteQuestion, Prompts::kConfirmTitle, kSim, kNao))
        return;
    const Status st = m_record.deleteWorker();
    if (!st)
        showError(st.error().text());
}

void PatientWindow::print()
{
    // Printing needs both a print link and prompts. A blank name shows a warning with a single OK
    // button instead.
    if (!m_links.printRecordSheet || !context().prompts)
        return;
    if (nameIsBlank()) {
        context().prompts->ask(
            {MessageRequest::Kind::Warning, QStringLiteral("AVISO"), kNoClient, {QStringLiteral("OK")}, 0});
        return;
    }
    m_links.printRecordSheet();
}

void PatientWindow::search()
{
    if (!m_links.search)
        return;
    // The job and exam windows are closed before the search opens, so they do not keep showing the
    // previous worker.
    if (m_links.closeJobAndExamWindows)
        m_links.closeJobAndExamWindows();
    const std::optional<int> chosen = m_links.search();
    if (chosen)
        showWorker(*chosen);
}

void PatientWindow::showWorker(int nomeId)
{
    // If opening the chosen worker fails, the error is shown and the cursor is not moved.
    const Status st = m_record.openFoundWorker(nomeId);
    if (!st) {
        showError(st.error().text());
        return;
    }
    const bool hasJob = m_links.workerHasJob && m_links.workerHasJob();
    // The mouse cursor is placed on the most likely next step: EMO when the worker has a job,
    // otherwise Trabalho.
    CursorHelper::cursorToControl(buttonFor(hasJob ? m_actGoEMO : m_actGoTrabalho));
}

void PatientWindow::goToJobs()
{
    Prompts* prompts = context().prompts;
    if (!m_links.openJobs || !prompts)
        return;
    if (nameIsBlank()) {
        prompts->error(kSelectWorker);
        m_ui->nameLineEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Pending edits must be either saved or cancelled before the job window opens. A failed save
    // stops here; "Cancelar" discards the edits.
    if (m_record.isEditing()) {
        if (prompts->confirmCustom(kSaveChangesQuestion, Prompts::kConfirmTitle, QStringLiteral("Gravar"),
                                   QStringLiteral("Cancelar"))) {
            if (!saveWorker())
                return;
        } else {
            cancelEdit();
        }
    }
    m_links.openJobs(std::nullopt);
    markAttended();
}

void PatientWindow::goToExams()
{
    Prompts* prompts = context().prompts;
    if (!m_links.openJobs || !m_links.workerHasJob || !prompts)
        return;
    if (nameIsBlank()) {
        prompts->error(kSelectWorker);
        return;
    }
    // Here pending edits are always saved, with no question. A failed save stops before the job
    // check.
    if (m_record.isEditing() && !saveWorker())
        return;
    // A worker without a job gets the error, and the job window is opened 10 pixels right and 110
    // pixels down from the placement frame, or from this window.
    if (!m_links.workerHasJob()) {
        prompts->ask(
            {MessageRequest::Kind::Error, QStringLiteral("ERRO GRAVE"), kCompanyRequired, {QStringLiteral("OK")}, 0});
        const QWidget* frame = placementFrame() ? placementFrame() : this;
        m_links.openJobs(frame->pos() + QPoint(10, 110));
        return;
    }
    if (!m_links.openExams)
        return;
    m_links.openExams();
    markAttended();
}

void PatientWindow::markAttended()
{
    const QVariant id = m_record.currentId();
    // Only saved workers are marked, meaning a non-null id above 0. Zero and negative ids are
    // skipped.
    if (m_links.markAttended && !id.isNull() && id.toLongLong() > 0)
        m_links.markAttended(id.toInt());
}

// ---------------------------------------------------------------------------------------
// Window life

void PatientWindow::closeEvent(QCloseEvent* event)
{
    // The job and exam windows are closed even when the base class then refuses the close.
    if (m_links.closeJobAndExamWindows)
        m_links.closeJobAndExamWindows();
    RecordWindow::closeEvent(event);
    // A refused close keeps the camera, the city list and the record as they are.
    if (!event->isAccepted())
        return;
    if (m_camera)
        m_camera->turnOff();
    hideCityList();
    // Only to let go of the worker shown: a failure leaves the set closed, which is as good.
    (void)m_record.openNone();
    Q_EMIT closed();
}

void PatientWindow::showEvent(QShowEvent* event)
{
    RecordWindow::showEvent(event);
    // The focus goes to the read-only record number, so no editable field has the focus when the
    // window appears.
    m_ui->recordNumberLineEdit->setFocus(Qt::OtherFocusReason);
    Q_EMIT shown();
}

// ---------------------------------------------------------------------------------------
// City list

void PatientWindow::showCityList()
{
    // The list is refilled from the record on every show. A failed read keeps the previous list
    // hidden or as it was.
    const auto cities = m_record.cities().list();
    if (!cities) {
        showError(cities.error().text());
        return;
    }
    m_ui->cityListWidget->clear();
    m_ui->cityListWidget->addItems(cities.value());
    m_ui->cityListWidget->show();
}

void PatientWindow::hideCityList()
{
    m_ui->cityListWidget->hide();
}

// ---------------------------------------------------------------------------------------
// Photograph

void PatientWindow::showPhoto()
{
    // Empty bytes give a null image, and bytes that cannot be decoded give one too. In both cases
    // the label is cleared and the photo buttons are disabled.
    const QByteArray bytes = m_record.photo();
    m_photo = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    if (m_photo.isNull())
        m_ui->photoLabel->clear();
    else
        m_ui->photoLabel->setPixmap(QPixmap::fromImage(
            m_photo.scaled(PhotoCamera::kWidth, PhotoCamera::kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    updateActions();
}

QString PatientWindow::suggestedPhotoPath() const
{
    // The suggested file name is the current worker's id plus ".jpg", inside the photos folder.
    return QDir(context().paths.photosDir()).filePath(m_record.currentId().toString() + QStringLiteral(".jpg"));
}

void PatientWindow::storePhoto(const QByteArray& jpeg)
{
    // Only errors are reported here. The picture itself is redrawn by the IMG change and
    // data-reset connections set up in the constructor.
    if (const Status st = m_record.setPhoto(jpeg); !st)
        showError(st.error().text());
}

void PatientWindow::importPhoto()
{
    Prompts* prompts = context().prompts;
    if (!prompts || !m_record.hasWorker())
        return;
    // The photos folder is created first so that the suggested path in the dialog exists.
    QDir().mkpath(context().paths.photosDir());
    const QString file =
        prompts->openFileName(QStringLiteral("Importar fotografia"), suggestedPhotoPath(), kPhotoFilter);
    if (file.isEmpty())
        return;
    // An empty choice means the dialog was cancelled. A file that cannot be opened or decoded is
    // reported and not stored.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(file));
        return;
    }
    const QByteArray bytes = in.readAll();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        showError(QStringLiteral("O arquivo %1 não contém uma fotografia.").arg(QFileInfo(file).fileName()));
        return;
    }
    storePhoto(isJpeg(bytes) ? bytes : encodeJpeg(image));
}

void PatientWindow::savePhotoToDisk()
{
    Prompts* prompts = context().prompts;
    if (!prompts || m_photo.isNull())
        return;
    QDir().mkpath(context().paths.photosDir());
    QString file = prompts->saveFileName(QStringLiteral("Gravar fotografia"), suggestedPhotoPath(), kPhotoSaveFilter);
    if (file.isEmpty())
        return;
    // A name without a suffix gets ".jpg". The existence check and the replace question use that
    // completed name.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".jpg");
    if (QFileInfo::exists(file) && !prompts->confirmCustom(kReplaceFile, Prompts::kConfirmTitle, kSim, kNao))
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !m_photo.save(&out, "JPG", 100) || !out.commit())
        showError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file));
}

void PatientWindow::deletePhoto()
{
    Prompts* prompts = context().prompts;
    if (!prompts || m_photo.isNull())
        return;
    // An empty array is stored as the photo. showPhoto then treats it as no photo.
    if (prompts->confirmCustom(kDeletePhoto, Prompts::kConfirmTitle, kSim, kNao))
        storePhoto({});
}

void PatientWindow::copyPhoto()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || m_photo.isNull())
        return;
    // The clipboard change also reaches updateActions through dataChanged. The explicit call
    // updates the buttons straight away.
    clipboard->setImage(m_photo);
    updateActions();
}

void PatientWindow::pastePhoto()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard ? clipboard->image() : QImage();
    // The warning about an empty clipboard comes before the worker check. With no worker, the
    // paste is silently ignored.
    if (image.isNull()) {
        if (context().prompts)
            context().prompts->warning(kNoPhotoInClipboard);
        return;
    }
    if (!m_record.hasWorker())
        return;
    if (const Status st = m_record.setPhoto(encodeJpeg(image)); !st)
        showError(st.error().text());
    else
        clipboard->clear();
}

void PatientWindow::toggleCamera()
{
    if (!m_camera) {
        // The camera is built on the first toggle, from the injected factory when one is set,
        // otherwise from a QtCameraSource. It is parented to this window.
        std::unique_ptr<CameraSource> source = m_cameraFactory ? m_cameraFactory() : std::make_unique<QtCameraSource>();
        m_camera = new PhotoCamera(std::move(source), this);
        connect(m_camera, &PhotoCamera::previewChanged, this,
                [this](const QImage& photo) { m_ui->cameraPreviewLabel->setPixmap(QPixmap::fromImage(photo)); });
    }
    if (m_camera->isOn()) {
        m_camera->turnOff();
        m_ui->cameraButton->setText(QStringLiteral("Ligar"));
        m_ui->cameraPreviewLabel->hide();
        m_ui->photoLabel->show();
    } else if (!m_camera->turnOn()) {
        if (context().prompts)
            context().prompts->warning(PhotoCamera::kNoCamera);
    } else {
        m_ui->cameraButton->setText(QStringLiteral("Desligar"));
        // The preview label is cleared first so that an old frame is not shown before
        // previewChanged delivers a new one.
        m_ui->cameraPreviewLabel->clear();
        m_ui->photoLabel->hide();
        m_ui->cameraPreviewLabel->show();
    }
    updateActions();
}

void PatientWindow::capturePhoto()
{
    if (!m_camera || !m_camera->isOn() || !m_record.hasWorker())
        return;
    const QImage shot = m_camera->capture();
    // A null capture means no frame has arrived yet. The user is asked to wait, and nothing is
    // stored.
    if (shot.isNull()) {
        if (context().prompts)
            context().prompts->warning(kNoFrameYet);
        return;
    }
    storePhoto(encodeJpeg(shot));
}

} // namespace quelvo
