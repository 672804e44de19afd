/*
 * Edits the audiometry of one exam. Threshold, masking, SRT and speech line edits, the report-code
 * radios, the report text and several combos are all bound to the record sets of an AudioModule.
 * Data goes from the sets to the widgets through showRow under the m_showing flag, so the signals
 * that follow those programmatic changes do not write back. User edits go through writeField into
 * the set that owns the column, and each threshold change calls redraw, which paints the audiogram
 * into an image and then classifies the averages against the reference. start must run after
 * construction, because it opens the module and connects the sets' signals; without it, the
 * widgets show nothing. Commands for saving, pasting, making a reference, reading a serial
 * audiometer and closing report failed module checks through the context's prompts.
 */
#include "audiometry/AudioWindow.h"

#include "audiometry/AudioModule.h"
#include "audiometry/AudioPictureWindow.h"
#include "audiometry/AudioProviders.h"
#include "audiometry/AudiogramView.h"
#include "audiometry/ThresholdEntry.h"
#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "printing/ImageCanvas.h"
#include "ui/WindowPlacement.h"
#include "ui_AudioWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QShortcut>

namespace quelvo {

namespace {

// Column names shared by the widget display (showRow, showReport) and the writes into the
// audiometry and report sets.
const QString kLaudo = QStringLiteral("LAUDO");
const QString kOrigem = QStringLiteral("ORIGEMD");
const QString kAgravo = QStringLiteral("AGRAVOD");
const QString kRepouso = QStringLiteral("REPOUSO");
const QString kCanal = QStringLiteral("OSSEA025D");
const QString kExaminer = QStringLiteral("EXAMINADORID");
const QString kDate = QStringLiteral("DATA");
// The field whose emptiness hides the current exam on a whole redraw.
const QString kWholeRedrawColumn = QStringLiteral("AEREA2D");

// Style fragments that paintField combines into a single QLineEdit rule. A field can carry both
// the alert colour and the focus background at once.
const QString kFocusStyle = QStringLiteral("background-color: #ccffcc;");
const QString kAlertStyle = QStringLiteral("color: red;");

// Settings value names under which WindowPlacement stores and restores this window's geometry.
const WindowPlacement::ValueNames kPlacementNames{QStringLiteral("AudioTopo"), QStringLiteral("AudioEsquerda"),
                                                  QStringLiteral("AudioLargura"), QStringLiteral("AudioAltura")};

// Label name suffixes of the per-frequency blink labels (L_Pisca plus D or E plus suffix), in the
// order of the eight air frequencies of each ear.
constexpr std::array<const char*, 8> kFrequencyNames{"25", "5", "1", "2", "3", "4", "6", "8"};

// Gives the first letter of the trimmed value, in upper case. A missing, inactive or empty set, or
// a blank value, gives a null QChar. For example, " b " gives 'B'.
QChar codeOf(const RecordSet* set, const QString& column)
{
    if (!set || !set->isActive() || set->isEmpty())
        return {};
    const QString text = set->text(column).trimmed();
    return text.isEmpty() ? QChar() : text.at(0).toUpper();
}

} // namespace

AudioWindow::AudioWindow(AppContext& context, ExamRecord& exams, QStringList& transfer, QWidget* parent)
    : QWidget(parent), m_context(context), m_exams(exams), m_transfer(transfer),
      m_ui(std::make_unique<Ui::AudioWindow>())
{
    // setupUi must come before buildFields and connectCommands, which find the generated widgets
    // by name.
    m_ui->setupUi(this);
    setObjectName(kWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    m_module = new AudioModule(context, exams, this);
    m_reader = new AudiometerReader(this);

    m_view = new AudiogramView(this);
    m_ui->pictureLayout->insertWidget(0, m_view);

    // The items are 0 to 14 and then "+14", so an item's index equals the stored REPOUSO value,
    // with index 15 standing for more than 14 hours. showRow and the activated handler rely on
    // index and value being the same.
    for (int h = 0; h <= 14; ++h)
        m_ui->LB_NHoras->addItem(QString::number(h));
    m_ui->LB_NHoras->addItem(QStringLiteral("+14"));
    m_ui->CB_CAE->addItems({QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G")});
    m_ui->btnRefPessoal->hide();
    m_ui->btnRefPessoal->setEnabled(false);
    // These tooltips stay only until a print hook is set, because updateState replaces them.
    for (QPushButton* b : {m_ui->imprimirPushButton, m_ui->impressoraPushButton})
        b->setToolTip(kComingSoon);

    // Each tick flips the blinking labels between visible and transparent text. classify fills
    // m_blinking and starts or stops the timer.
    m_blink.setInterval(500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        for (QLabel* l : std::as_const(m_blinking))
            l->setStyleSheet(m_blinkOn ? QString() : QStringLiteral("color: transparent;"));
    });

    // The view and the reader are created above because connectCommands connects their signals.
    buildFields();
    connectCommands();

    // The serial port name comes from the workstation settings and falls back to the reader's
    // default. closeEvent and choosePort write it back.
    auto settings = WindowPlacement::workstationSettings();
    settings->beginGroup(kPlacementGroup);
    m_reader->setPortName(settings->value(kPortValue, AudiometerReader::defaultPortName()).toString());
    settings->endGroup();
    WindowPlacement::restore(this, kPlacementGroup, kPlacementNames);
}

// The focusChanged connection is broken first, because child widgets are destroyed after this body
// and focus changes during that destruction would otherwise run the lambda on a half-destroyed
// window. m_closing makes any FocusOut skip the threshold check.
AudioWindow::~AudioWindow()
{
    disconnect(m_focusConnection);
    m_closing = true;
    m_reader->abort();
    if (m_pictureWindow)
        delete m_pictureWindow.data();
}

// Opens the module. Connecting every set's state and reset signals keeps the buttons and fields in
// step with the module from then on.
Status AudioWindow::start()
{
    if (Status st = m_module->open(); !st)
        return st;
    RecordSet* audio = m_module->cdsAudio();
    for (RecordSet* set : {audio, m_module->cdsLaudo(), m_module->cdsLaudoTxt(), m_module->cdsMasc(),
                           m_module->cdsSRT(), m_module->cdsLogo()}) {
        connect(set, &RecordSet::stateChanged, this, &AudioWindow::updateState);
        connect(set, &RecordSet::dataReset, this, &AudioWindow::showRow);
    }
    connect(m_module, &AudioModule::failed, this, [this](const Error& error) { showStatus(Status(error)); });

    // Item data hold the audiometer and examiner ids, which showRow finds again with findData and
    // the activated handlers write into the row.
    m_ui->CB_Audiometro->clear();
    RecordSet* meters = m_module->cdsAudiometro();
    for (int row = 0; row < meters->count(); ++row)
        m_ui->CB_Audiometro->addItem(meters->valueAt(row, meters->fieldIndex(QStringLiteral("MARCA"))).toString(),
                                     meters->valueAt(row, meters->fieldIndex(QStringLiteral("AUDIOMETROID"))));
    m_ui->dblkcbbExaminador->clear();
    RecordSet* examiners = m_module->cdsExaminador();
    for (int row = 0; row < examiners->count(); ++row)
        m_ui->dblkcbbExaminador->addItem(
            examiners->valueAt(row, examiners->fieldIndex(QStringLiteral("EXAMINADOR"))).toString(),
            examiners->valueAt(row, examiners->fieldIndex(kExaminer)));
    // Paste is offered only when the shared transfer list already holds lines copied from another
    // audiometry.
    m_ui->btn_AudioPast->setEnabled(!m_transfer.isEmpty());

    RecordSet* ref = m_module->cdsAudioRef();
    if (m_module->hasReference()) {
        m_ui->lblRefData->setText(ref->value(kDate).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        m_ui->lblRefLaudo->setText(AudioClassifier::conclusionText(codeOf(ref, kLaudo)));
    }
    showRow();
    m_ui->PageControl->setCurrentIndex(0);
    return {};
}

// updateState enables the print buttons and clears their "coming soon" tooltip once a hook exists.
void AudioWindow::setPrintHook(Hook print)
{
    m_print = std::move(print);
    updateState();
}

void AudioWindow::setPrinterSetupHook(Hook setup)
{
    m_printSetup = std::move(setup);
    updateState();
}

// The image of the last redraw, which is also what the picture window shows.
const QImage& AudioWindow::picture() const
{
    return m_view->image();
}

// --- fields --------------------------------------------------------------------------------

void AudioWindow::buildFields()
{
    const QStringList& air = AudioProviders::airColumns();
    const QStringList& bone = AudioProviders::boneColumns();
    // The threshold edits are named DBE_Audio01 to DBE_Audio16, in the order of the air columns.
    for (int i = 0; i < air.size(); ++i) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("DBE_Audio%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_fields.append({edit, nullptr, air[i], true});
    }
    // Bone fields: 02-06 right, 08-12 left.
    for (int i = 0; i < bone.size(); ++i) {
        // Maps bone index to widget number. Right-ear indices 0 to 4 give 02 to 06, and left-ear
        // indices 5 to 9 give 08 to 12; for example, i = 5 gives DBE_Ossea08.
        const int number = i < 5 ? i + 2 : i + 3;
        auto* edit = findChild<QLineEdit*>(QStringLiteral("DBE_Ossea%1").arg(number, 2, 10, QLatin1Char('0')));
        m_fields.append({edit, nullptr, bone[i], true});
    }
    // Detail columns are bound to edits named prefix + column + "LineEdit", for example "Logo" +
    // column + "LineEdit" for AUDIOLOGO. Tables without a prefix, and columns without a matching
    // edit, are skipped, whereas the threshold edits above must all exist.
    for (const AudioProviders::Detail& detail : AudioProviders::details()) {
        QString prefix;
        if (detail.table == QLatin1String("MASCARA"))
            prefix = QStringLiteral("Masc");
        else if (detail.table == QLatin1String("AUDIOSRT"))
            prefix = QStringLiteral("Srt");
        else if (detail.table == QLatin1String("AUDIOLOGO"))
            prefix = QStringLiteral("Logo");
        else
            continue;
        for (const QString& column : detail.columns)
            if (auto* edit = findChild<QLineEdit*>(prefix + column + QStringLiteral("LineEdit")))
                m_fields.append({edit, nullptr, column, false});
    }
    // Every field gets the key and focus filter and a three-character limit. textEdited fires only
    // on user typing, not on setText, so programmatic changes never reach fieldEdited this way.
    for (Field& f : m_fields) {
        Q_ASSERT(f.edit);
        f.edit->installEventFilter(this);
        f.edit->setMaxLength(3);
        QLineEdit* edit = f.edit;
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            if (const Field* field = fieldOf(edit))
                fieldEdited(*field, text);
        });
    }
}

void AudioWindow::connectCommands()
{
    connect(m_ui->novaPushButton, &QPushButton::clicked, this, &AudioWindow::newOrEdit);
    connect(m_ui->gravarPushButton, &QPushButton::clicked, this, &AudioWindow::save);
    connect(m_ui->cancelarPushButton, &QPushButton::clicked, this, &AudioWindow::cancel);
    connect(m_ui->deletarPushButton, &QPushButton::clicked, this, &AudioWindow::deleteAudiometry);
    // Holding Shift while clicking opens the picture window maximised.
    connect(m_ui->imagemPushButton, &QPushButton::clicked, this,
            [this] { togglePicture(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(m_ui->imprimirPushButton, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print(*m_module, this);
    });
    connect(m_ui->impressoraPushButton, &QPushButton::clicked, this, [this] {
        if (m_printSetup)
            m_printSetup(*m_module, this);
    });
    connect(m_ui->fechaPushButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btnAudioRef, &QPushButton::clicked, this, &AudioWindow::makeReference);
    connect(m_ui->btn_Copiar, &QPushButton::clicked, this, &AudioWindow::copyToTransfer);
    connect(m_ui->btn_AudioPast, &QPushButton::clicked, this, &AudioWindow::pasteFromTransfer);
    connect(m_ui->btnComLer, &QPushButton::clicked, this, [this] { readAudiometer(AudiometerReader::Kind::Full); });
    connect(m_ui->sbOssea, &QPushButton::clicked, this, [this] { readAudiometer(AudiometerReader::Kind::BoneOnly); });
    connect(m_ui->btnComPort, &QPushButton::clicked, this, &AudioWindow::choosePort);
    connect(m_reader, &AudiometerReader::finished, this, &AudioWindow::readingDone);
    // WidgetWithChildrenShortcut lets Escape close the window from any of its child widgets, but
    // not from other windows.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    connect(m_view, &AudiogramView::clicked, this, &AudioWindow::pictureClicked);

    for (QCheckBox* box : {m_ui->CB_Simbolos, m_ui->CB_Ossea, m_ui->CB_ADiagnostico, m_ui->SwitchRef})
        connect(box, &QCheckBox::toggled, this, [this] { redraw(); });
    connect(m_ui->SwitchRef, &QCheckBox::toggled, this,
            [this](bool on) { m_ui->SwitchRef->setToolTip(on ? kHideReference : kShowReference); });

    // activated fires only on a user choice. The chosen index itself is stored as REPOUSO, and
    // only while the audiometry row is being edited.
    connect(m_ui->LB_NHoras, &QComboBox::activated, this, [this](int index) {
        if (!m_showing && m_module->cdsAudio()->isEditing())
            m_module->cdsAudio()->setValue(kRepouso, index);
    });
    connect(m_ui->CB_CAE, &QComboBox::activated, this, [this](int index) {
        if (!m_showing && m_module->cdsAudio()->isEditing())
            m_module->cdsAudio()->setValue(kCanal, m_ui->CB_CAE->itemText(index));
    });
    // The audiometer goes through the module, which checks and stores it. showRow then runs even
    // when nothing was written, so the combo returns to the stored audiometer and the calibration
    // labels follow.
    connect(m_ui->CB_Audiometro, &QComboBox::activated, this, [this](int index) {
        if (!m_showing && m_module->cdsAudio()->isEditing())
            showStatus(m_module->setAudiometer(m_ui->CB_Audiometro->itemData(index)));
        showRow();
    });
    connect(m_ui->dblkcbbExaminador, &QComboBox::activated, this, [this](int index) {
        if (!m_showing && m_module->cdsAudio()->isEditing())
            m_module->cdsAudio()->setValue(kExaminer, m_ui->dblkcbbExaminador->itemData(index));
    });
    // dateChanged also fires on setDate inside showRow, hence the guard. Without a row and outside
    // editing, the chosen date is kept as the date the next new audiometry will get.
    connect(m_ui->dtpAudioAtual, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_showing)
            return;
        if (m_module->cdsAudio()->isEditing())
            m_module->cdsAudio()->setValue(kDate, date);
        else if (!m_module->hasAudiometry())
            m_module->setNewTestDate(date);
    });
    // The text is cut by limitReport and written only once the report-text set could be put into
    // editing. When it was cut, the widget is rewritten under m_showing so that the textChanged
    // this causes returns at once, and the cursor is put back at the end.
    connect(m_ui->AudioLaudo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || !m_module->cdsAudio()->isEditing())
            return;
        const QString text = m_ui->AudioLaudo->toPlainText();
        const QString limited = AudioModule::limitReport(text);
        if (!m_module->editDetail(m_module->cdsLaudoTxt()))
            return;
        m_module->cdsLaudoTxt()->setValue(kLaudo, limited);
        if (limited != text) {
            m_showing = true;
            m_ui->AudioLaudo->setPlainText(limited);
            m_ui->AudioLaudo->moveCursor(QTextCursor::End);
            m_showing = false;
        }
    });

    // Each conclusion radio reports its letter. The event filter installed on them does nothing
    // for widgets that are not fields, so these events pass on unchanged.
    const QString codes = QStringLiteral("ABCDEFGHI");
    for (QChar code : codes)
        if (auto* radio = findChild<QRadioButton*>(QStringLiteral("rbLaudo") + code)) {
            connect(radio, &QRadioButton::clicked, this, [this, code] { conclusionChosen(code); });
            radio->installEventFilter(this);
        }
    for (QChar code : QStringLiteral("MON"))
        if (auto* radio = findChild<QRadioButton*>(QStringLiteral("rbOrigem") + code))
            connect(radio, &QRadioButton::clicked, this, [this, code] { originChosen(code); });
    for (QChar code : QStringLiteral("IEAD"))
        if (auto* radio = findChild<QRadioButton*>(QStringLiteral("rbAgravo") + code))
            connect(radio, &QRadioButton::clicked, this, [this, code] { situationChosen(code); });
    // Focus leaving the conclusion group for a widget outside it applies the derived codes through
    // leaveConclusion. Focus entering the group from outside, while editing, puts the report set
    // into editing. The connection is kept so that the destructor can break it.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && m_ui->GB_LaudoS->isAncestorOf(old) && !(now && m_ui->GB_LaudoS->isAncestorOf(now)))
            leaveConclusion();
        if (now && m_ui->GB_LaudoS->isAncestorOf(now) && !(old && m_ui->GB_LaudoS->isAncestorOf(old)) &&
            m_module->cdsAudio()->isEditing())
            showStatus(m_module->editDetail(m_module->cdsLaudo()));
    });
}

// A linear search over the fields. It returns null for any widget that is not a field edit, such
// as the radios.
const AudioWindow::Field* AudioWindow::fieldOf(const QObject* widget) const
{
    for (const Field& f : m_fields)
        if (f.edit == widget)
            return &f;
    return nullptr;
}

// The set a field writes: the audiometry itself or one of its details.
static RecordSet* setFor(AudioModule& module, const QString& column, bool threshold, const QLineEdit* edit)
{
    // Threshold fields always write the audiometry row. Detail fields are told apart by the prefix
    // of their edit's name, and anything that is neither Masc nor Srt goes to the speech set.
    if (threshold)
        return module.cdsAudio();
    const QString name = edit->objectName();
    if (name.startsWith(QLatin1String("Masc")))
        return module.cdsMasc();
    if (name.startsWith(QLatin1String("Srt")))
        return module.cdsSRT();
    Q_UNUSED(column);
    return module.cdsLogo();
}

void AudioWindow::showRow()
{
    // Everything set below fires change signals, and m_showing makes those handlers skip their
    // writes. The flag is cleared before updateState and redraw, which do not write.
    m_showing = true;
    RecordSet* audio = m_module->cdsAudio();
    const bool row = m_module->hasAudiometry();
    for (const Field& f : std::as_const(m_fields)) {
        RecordSet* set = setFor(*m_module, f.column, f.threshold, f.edit);
        const bool has = set && set->isActive() && !set->isEmpty();
        f.edit->setText(has ? set->text(f.column).trimmed() : QString());
        paintField(f.edit);
    }
    const QVariant rest = row ? audio->value(kRepouso) : QVariant();
    // A null REPOUSO shows no item, while a value of 15 selects "+14".
    m_ui->LB_NHoras->setCurrentIndex(rest.isNull() ? -1 : rest.toInt());
    // findText gives -1, which shows nothing, when the stored canal is not one of P, M or G.
    m_ui->CB_CAE->setCurrentIndex(row ? m_ui->CB_CAE->findText(audio->text(kCanal).trimmed()) : -1);
    const QVariant meter = m_module->audiometerId();
    m_ui->CB_Audiometro->setCurrentIndex(meter.isNull() ? -1 : m_ui->CB_Audiometro->findData(meter.toInt()));
    m_ui->lblCalibracao->clear();
    m_ui->lblCBiologica->clear();
    RecordSet* meters = m_module->cdsAudiometro();
    // The calibration labels come from the audiometer list row whose id matches. With no
    // audiometer they stay cleared.
    if (!meter.isNull())
        for (int r = 0; r < meters->count(); ++r)
            if (meters->valueAt(r, meters->fieldIndex(QStringLiteral("AUDIOMETROID"))).toInt() == meter.toInt()) {
                const auto date = [&](const char* column) {
                    return meters->valueAt(r, meters->fieldIndex(QString::fromLatin1(column)))
                        .toDate()
                        .toString(QStringLiteral("dd/MM/yyyy"));
                };
                m_ui->lblCalibracao->setText(date("CALIBRACAO"));
                m_ui->lblCBiologica->setText(date("CBIOLOGICA"));
            }
    const QVariant examiner = row ? audio->value(kExaminer) : QVariant();
    m_ui->dblkcbbExaminador->setCurrentIndex(examiner.isNull() ? -1
                                                               : m_ui->dblkcbbExaminador->findData(examiner.toInt()));
    const QDate date = row ? audio->value(kDate).toDate() : QDate();
    // A row without a valid date, or no row at all, shows the date the module would give a new
    // audiometry.
    m_ui->dtpAudioAtual->setDate(date.isValid() ? date : m_module->newTestDate());
    showReport();
    m_showing = false;
    updateState();
    redraw();
}

void AudioWindow::showReport()
{
    // The previous flag is restored rather than cleared, because showRow calls this while already
    // showing and the code handlers call it while not showing.
    const bool was = m_showing;
    m_showing = true;
    // Auto-exclusivity is switched off around setChecked so the checked radio can be unchecked
    // when the stored code is blank or unknown; an exclusive group refuses to uncheck its checked
    // button.
    const auto check = [this](const QString& prefix, const QString& codes, QChar chosen) {
        for (QChar code : codes)
            if (auto* radio = findChild<QRadioButton*>(prefix + code)) {
                radio->setAutoExclusive(false);
                radio->setChecked(code == chosen);
                radio->setAutoExclusive(true);
            }
    };
    check(QStringLiteral("rbLaudo"), QStringLiteral("ABCDEFGHI"), codeOf(m_module->cdsLaudo(), kLaudo));
    check(QStringLiteral("rbOrigem"), QStringLiteral("MON"), codeOf(m_module->cdsLaudo(), kOrigem));
    check(QStringLiteral("rbAgravo"), QStringLiteral("IEAD"), codeOf(m_module->cdsLaudo(), kAgravo));
    RecordSet* text = m_module->cdsLaudoTxt();
    const QString report = text->isActive() && !text->isEmpty() ? text->text(kLaudo) : QString();
    // The text is replaced only when it differs, so an unchanged report keeps its cursor and fires
    // no textChanged.
    if (m_ui->AudioLaudo->toPlainText() != report)
        m_ui->AudioLaudo->setPlainText(report);
    m_showing = was;
}

void AudioWindow::updateState()
{
    const bool editing = m_module->isEditing();
    const bool row = m_module->hasAudiometry();
    m_ui->novaPushButton->setText(row ? QStringLiteral("Editar") : QStringLiteral("Nova"));
    // "Nova" creates a row and "Editar" edits the existing one. Both need an active audiometry set
    // and no edit in progress.
    m_ui->novaPushButton->setEnabled(!editing && m_module->cdsAudio()->isActive());
    m_ui->gravarPushButton->setEnabled(editing);
    m_ui->cancelarPushButton->setEnabled(editing);
    m_ui->deletarPushButton->setEnabled(!editing && row);
    m_ui->btnAudioRef->setEnabled(row);
    m_ui->btn_Copiar->setEnabled(row && !editing);
    m_ui->imprimirPushButton->setEnabled(static_cast<bool>(m_print));
    m_ui->imprimirPushButton->setToolTip(m_print ? QString() : kComingSoon);
    m_ui->impressoraPushButton->setEnabled(static_cast<bool>(m_printSetup));
    m_ui->impressoraPushButton->setToolTip(m_printSetup ? QString() : kComingSoon);
    // Without a row the pages stay on the first one.
    m_ui->PageControl->tabBar()->setEnabled(row || editing);
    for (const Field& f : std::as_const(m_fields))
        f.edit->setReadOnly(!editing);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->LB_NHoras, m_ui->CB_CAE, m_ui->CB_Audiometro, m_ui->dblkcbbExaminador,
                                         m_ui->GB_LaudoS, m_ui->GB_OrigemSD, m_ui->GB_AgravoSD})
        w->setEnabled(editing);
    // Without a row the date stays editable, so the date of a new audiometry can be chosen before
    // it is created.
    m_ui->dtpAudioAtual->setEnabled(editing || !row);
    m_ui->AudioLaudo->setReadOnly(!editing);
    m_view->setCrossHair(editing);
}

// The alert colour follows ThresholdEntry::isAlert on the current text. The focus background shows
// only on an editable focused field. With neither, the style sheet is cleared.
void AudioWindow::paintField(QLineEdit* edit)
{
    QString style;
    if (ThresholdEntry::isAlert(edit->text()))
        style += kAlertStyle;
    if (edit->hasFocus() && !edit->isReadOnly())
        style += kFocusStyle;
    edit->setStyleSheet(style.isEmpty() ? QString() : QStringLiteral("QLineEdit { %1 }").arg(style));
}

// A detail field first puts its set into editing through the module; if that fails, the error is
// shown and nothing is written. A threshold field is written only while the audiometry row itself
// is being edited. Empty text is stored as null.
void AudioWindow::writeField(const Field& field, const QString& text)
{
    RecordSet* set = setFor(*m_module, field.column, field.threshold, field.edit);
    if (!field.threshold)
        if (Status st = m_module->editDetail(set); !st) {
            showStatus(st);
            return;
        }
    if (!set->isEditing())
        return;
    set->setValue(field.column, text.isEmpty() ? QVariant() : QVariant(text));
}

// A threshold edit redraws with the edited column as the one that decides whether the current
// curve is shown.
void AudioWindow::fieldEdited(const Field& field, const QString& text)
{
    if (m_showing)
        return;
    writeField(field, text);
    paintField(field.edit);
    if (field.threshold)
        redraw(field.column);
}

// Non-field widgets and read-only fields always let the focus go. A rejected value keeps the
// focus. An accepted value whose stored form differs from what was typed replaces the text and is
// written as a user edit.
bool AudioWindow::checkLeave(QLineEdit* edit)
{
    const Field* field = fieldOf(edit);
    if (!field || edit->isReadOnly())
        return true;
    const ThresholdEntry::Leave leave = ThresholdEntry::leave(edit->text());
    if (!leave.accepted)
        return false;
    if (leave.stored != edit->text()) {
        edit->setText(leave.stored);
        fieldEdited(*field, leave.stored);
    }
    return true;
}

bool AudioWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The base handler is always called at the end, so events go on unless a case below returns
    // true.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const Field* field = edit ? fieldOf(edit) : nullptr;
    if (field) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (edit->isReadOnly())
                break;
            auto* key = static_cast<QKeyEvent*>(event);
            // Key combinations with Ctrl or Alt bypass the threshold key rules.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            switch (ThresholdEntry::forKey(key->key(), key->text())) {
            case ThresholdEntry::KeyAction::Accept:
                break;
            case ThresholdEntry::KeyAction::Discard:
                return true;
            // The no-response mark is written as if typed, and the focus moves to the next field.
            case ThresholdEntry::KeyAction::NoResponse:
                edit->setText(ThresholdEntry::kNoResponse);
                fieldEdited(*field, ThresholdEntry::kNoResponse);
                focusNextChild();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            paintField(edit);
            break;
        case QEvent::FocusOut:
            // While closing or being destroyed, leaving a field is not checked. A rejected value
            // beeps, and the focus is given back after the current focus change completes, if the
            // edit still exists then.
            if (!m_closing && !checkLeave(edit)) {
                QApplication::beep();
                QPointer<QLineEdit> back(edit);
                QTimer::singleShot(0, this, [back] {
                    if (back)
                        back->setFocus();
                });
            }
            // Painted once the focus has left.
            QTimer::singleShot(0, this, [this, p = QPointer<QLineEdit>(edit)] {
                if (p)
                    paintField(p);
            });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- audiogram and classification ------------------------------------------------------------

AudiogramPicture::Thresholds AudioWindow::thresholdsOf(const RecordSet* set, bool reference) const
{
    // A missing, inactive or empty set gives empty thresholds, so nothing is drawn for it.
    AudiogramPicture::Thresholds t;
    if (!set || !set->isActive() || set->isEmpty())
        return t;
    const QStringList& air = AudioProviders::airColumns();
    for (int i = 0; i < air.size() && i < 16; ++i)
        t.air[i / 8][i % 8] = set->text(air[i]).trimmed();
    if (reference) {
        // 250 Hz to 4 kHz per ear: the 250 Hz values are not drawn.
        const QStringList& bone = AudioProviders::referenceBoneColumns();
        // The reference has six bone columns per ear. For example, i = 7 is ear 1 and column 1,
        // which becomes bone slot 0 (500 Hz).
        for (int i = 0; i < bone.size() && i < 12; ++i)
            if (i % 6 != 0)
                t.bone[i / 6][i % 6 - 1] = set->text(bone[i]).trimmed();
    } else {
        const QStringList& bone = AudioProviders::boneColumns();
        // The current audiometry has five bone columns per ear, which fill slots 0 to 4 directly.
        for (int i = 0; i < bone.size() && i < 10; ++i)
            t.bone[i / 5][i % 5] = set->text(bone[i]).trimmed();
    }
    return t;
}

void AudioWindow::redraw(const QString& changedColumn)
{
    // The whole redraw repaints the picture and the classification from the audiometry row as it
    // stands, including values not yet saved.
    RecordSet* audio = m_module->cdsAudio();
    const AudiogramPicture::Thresholds current = thresholdsOf(audio, false);
    const bool row = m_module->hasAudiometry();
    const QString column = changedColumn.isEmpty() ? kWholeRedrawColumn : changedColumn;
    // The current curve is drawn only when there is a row and the deciding column holds a value.
    // After an edit, that column is the edited one, so emptying a field hides the curve until
    // another value is typed.
    const bool drawCurrent = row && !AudioClassifier::isEmpty(audio->text(column));

    AudiogramPicture::Content content;
    content.current = current;
    content.drawCurrent = drawCurrent;
    content.symbols = m_ui->CB_Simbolos->isChecked();
    content.bone = m_ui->CB_Ossea->isChecked();
    // The reference and personal reference curves are added only when the reference switch is on.
    if (m_ui->SwitchRef->isChecked()) {
        if (m_module->hasReference())
            content.reference = thresholdsOf(m_module->cdsAudioRef(), true);
        RecordSet* personal = m_module->cdsRefPessoal();
        if (personal->isActive() && !personal->isEmpty())
            content.personal = thresholdsOf(personal, true);
    }
    // If beginJob fails, the blank image of the canvas is shown instead.
    ImageCanvas canvas(AudiogramPicture::kSize);
    if (canvas.beginJob(QString())) {
        AudiogramPicture::draw(canvas, content);
        canvas.endJob();
    }
    m_view->setImage(canvas.image());
    if (m_pictureWindow)
        m_pictureWindow->setImage(canvas.image());
    classify(current, drawCurrent);
}

void AudioWindow::classify(const AudiogramPicture::Thresholds& current, bool computeValues)
{
    using namespace AudioClassifier;
    // Everything back to rest first.
    m_blink.stop();
    for (QLabel* l : std::as_const(m_blinking)) {
        l->setStyleSheet(QString());
        l->setProperty("blinking", false);
    }
    m_blinking.clear();
    m_worsening = false;
    QLabel* low[2] = {m_ui->L_MediaBD, m_ui->L_MediaBE};
    QLabel* high[2] = {m_ui->L_MediaAD, m_ui->L_MediaAE};
    QLabel* refLow[2] = {m_ui->L_MediaRefBD, m_ui->L_MediaRefBE};
    QLabel* refHigh[2] = {m_ui->L_MediaRefAD, m_ui->L_MediaRefAE};
    QLabel* categories[2] = {m_ui->Lbl_CAD, m_ui->Lbl_CAE};
    std::array<std::array<QLabel*, kFrequencies>, 2> labels{};
    for (int ear = 0; ear < 2; ++ear) {
        low[ear]->clear();
        high[ear]->clear();
        refLow[ear]->clear();
        refHigh[ear]->clear();
        categories[ear]->setText(category(0));
        for (int f = 0; f < kFrequencies; ++f) {
            // A frequency label missing from the form stays null and is skipped below.
            labels[ear][f] = findChild<QLabel*>(QStringLiteral("L_Pisca%1%2")
                                                    .arg(ear == 0 ? QLatin1Char('D') : QLatin1Char('E'))
                                                    .arg(QLatin1String(kFrequencyNames[f])));
            if (labels[ear][f]) {
                labels[ear][f]->setStyleSheet(QString());
                labels[ear][f]->setProperty("alert", false);
                labels[ear][f]->setProperty("blinking", false);
            }
        }
    }
    m_ui->L_AudioLaudo->clear();
    if (!computeValues)
        return;

    // Averages and categories are computed per ear from the current air values. The suggested
    // diagnosis appears only when its box is ticked.
    const EarValues right = values(current.air[Right]);
    const EarValues left = values(current.air[Left]);
    const EarValues both[2] = {right, left};
    for (int ear = 0; ear < 2; ++ear) {
        low[ear]->setText(QString::number(lowAverage(both[ear])));
        high[ear]->setText(QString::number(highAverage(both[ear])));
        categories[ear]->setText(category(lowAverage(both[ear])));
    }
    if (m_ui->CB_ADiagnostico->isChecked())
        m_ui->L_AudioLaudo->setText(suggestedDiagnosis(right, left));

    // The comparison needs the reference switch on and a stored reference. Without both, the
    // reference averages stay blank and nothing blinks.
    if (!m_ui->SwitchRef->isChecked() || !m_module->hasReference())
        return;
    const AudiogramPicture::Thresholds reference = thresholdsOf(m_module->cdsAudioRef(), true);
    const Comparison c = compare(current.air, reference.air);
    const auto blink = [this](QLabel* label) {
        if (!label)
            return;
        label->setProperty("blinking", true);
        m_blinking.append(label);
    };
    for (int ear = 0; ear < 2; ++ear) {
        if (c.referenceLow[ear])
            refLow[ear]->setText(QString::number(*c.referenceLow[ear]));
        if (c.referenceHigh[ear])
            refHigh[ear]->setText(QString::number(*c.referenceHigh[ear]));
        if (c.lowBlink[ear])
            blink(low[ear]);
        if (c.highBlink[ear])
            blink(high[ear]);
        for (int f = 0; f < kFrequencies; ++f) {
            QLabel* label = labels[ear][f];
            if (!label)
                continue;
            if (c.red[ear][f]) {
                label->setProperty("alert", true);
                label->setStyleSheet(kAlertStyle);
            }
            if (c.blink[ear][f])
                blink(label);
        }
    }
    // Kept for originChosen, which uses it to choose the situation.
    m_worsening = c.worsening;
    if (!m_blinking.isEmpty()) {
        // The timer starts from visible text, so its first tick makes the labels transparent.
        m_blinkOn = true;
        m_blink.start();
    }
}

// --- report codes ------------------------------------------------------------------------------

int AudioWindow::examsOfJob() const
{
    // Returns 1 when the job has a single exam and 2 otherwise. A failed query shows its error and
    // counts as 2.
    const Result<bool> single = m_module->jobHasSingleExam();
    if (!single) {
        showStatus(single.error());
        return 2;
    }
    return single.value() ? 1 : 2;
}

// The conclusion is marked as changed only when the letter differs, so re-clicking the same radio
// does not re-derive the situation. An origin tied to the conclusion is written at once.
void AudioWindow::conclusionChosen(QChar code)
{
    if (m_showing || !m_module->cdsAudio()->isEditing())
        return;
    RecordSet* laudo = m_module->cdsLaudo();
    if (Status st = m_module->editDetail(laudo); !st) {
        showStatus(st);
        return;
    }
    if (codeOf(laudo, kLaudo) != code)
        m_conclusionChanged = true;
    laudo->setValue(kLaudo, QString(code));
    const QChar origin = AudioClassifier::originFor(code);
    if (!origin.isNull())
        laudo->setValue(kOrigem, QString(origin));
    showReport();
}

// Runs when focus leaves the conclusion group and before saving. The flag is cleared first, so
// each change is applied once. It writes the origin again and sets the situation from the number
// of exams of the job.
void AudioWindow::leaveConclusion()
{
    if (!m_conclusionChanged || !m_module->cdsAudio()->isEditing())
        return;
    m_conclusionChanged = false;
    RecordSet* laudo = m_module->cdsLaudo();
    const QChar conclusion = codeOf(laudo, kLaudo);
    if (conclusion.isNull() || !laudo->isEditing())
        return;
    const QChar origin = AudioClassifier::originFor(conclusion);
    if (!origin.isNull())
        laudo->setValue(kOrigem, QString(origin));
    laudo->setValue(kAgravo, QString(AudioClassifier::situationAfterConclusion(examsOfJob())));
    showReport();
}

// The situation is filled in only when it is still blank, using the worsening found by the last
// classification.
void AudioWindow::originChosen(QChar code)
{
    if (m_showing || !m_module->cdsAudio()->isEditing())
        return;
    RecordSet* laudo = m_module->cdsLaudo();
    if (Status st = m_module->editDetail(laudo); !st) {
        showStatus(st);
        return;
    }
    laudo->setValue(kOrigem, QString(code));
    if (codeOf(laudo, kAgravo).isNull())
        laudo->setValue(kAgravo, QString(AudioClassifier::situationAfterOrigin(examsOfJob(), m_worsening)));
    showReport();
}

// Only the code is written. The clicked radio already shows it, so no redisplay is needed.
void AudioWindow::situationChosen(QChar code)
{
    if (m_showing || !m_module->cdsAudio()->isEditing())
        return;
    RecordSet* laudo = m_module->cdsLaudo();
    if (Status st = m_module->editDetail(laudo); !st) {
        showStatus(st);
        return;
    }
    laudo->setValue(kAgravo, QString(code));
}

// --- commands ------------------------------------------------------------------------------------

void AudioWindow::showStatus(const Status& status) const
{
    // Only failures that carry text are shown, and only when a prompt service exists.
    if (!status && m_context.prompts && !status.error().text().isEmpty())
        m_context.prompts->error(status.error().text());
}

void AudioWindow::newOrEdit()
{
    // Without a row, the date in the picker is handed over first, so the new row gets it.
    if (!m_module->hasAudiometry())
        m_module->setNewTestDate(m_ui->dtpAudioAtual->date());
    if (Status st = m_module->insertOrEdit(); !st) {
        showStatus(st);
        return;
    }
    showRow();
    m_ui->PageControl->setCurrentIndex(AudioModule::kThresholdPage);
    m_ui->DBE_Audio01->setFocus();
}

// Returns whether the row is being edited after the attempt. A failed insert or edit gives false.
bool AudioWindow::edit()
{
    if (m_module->cdsAudio()->isEditing())
        return true;
    newOrEdit();
    return m_module->cdsAudio()->isEditing();
}

void AudioWindow::save()
{
    // The field being typed in is checked as if it were left.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && fieldOf(edit))
        if (!checkLeave(edit)) {
            QApplication::beep();
            return;
        }
    // The derived origin and situation must be written before the module saves.
    leaveConclusion();
    const AudioModule::SaveResult result = m_module->save();
    // Each failed check opens its page and informs the user. A check that stops the checks also
    // moves focus to the examiner combo.
    for (const AudioModule::Check& check : result.failed) {
        m_ui->PageControl->setCurrentIndex(check.page);
        if (m_context.prompts)
            m_context.prompts->information(check.message);
        if (check.stopsChecks)
            m_ui->dblkcbbExaminador->setFocus();
    }
    showStatus(result.status);
    showRow();
    // A reference is offered only after a save that was actually written and that the module flags
    // for it.
    if (result.written && result.offerReference)
        makeReference();
}

void AudioWindow::cancel()
{
    m_module->cancel();
    // Clearing the flag keeps a later focus change from re-applying the codes of the cancelled
    // edit.
    m_conclusionChanged = false;
    showRow();
}

void AudioWindow::deleteAudiometry()
{
    const Status st = m_module->deleteAudiometry();
    if (!st) {
        // A delete that the module does not allow is shown as a warning, while other failures are
        // shown as errors.
        if (st.error().message == AudioModule::kNotAllowed && m_context.prompts)
            m_context.prompts->warning(AudioModule::kNotAllowed);
        else
            showStatus(st);
    }
    showRow();
}

// A second click closes the open picture window instead of opening another.
void AudioWindow::togglePicture(bool maximised)
{
    if (m_pictureWindow) {
        m_pictureWindow->close();
        return;
    }
    m_pictureWindow = new AudioPictureWindow(this);
    m_pictureWindow->setImage(picture());
    m_pictureWindow->open(maximised);
}

// Works only on a saved row. With a confirmation, the module makes it the reference, and the
// reference labels are refreshed.
void AudioWindow::makeReference()
{
    if (!m_module->hasAudiometry())
        return;
    if (m_module->isEditing()) {
        if (m_context.prompts)
            m_context.prompts->information(AudioModule::kSaveBeforeReference);
        return;
    }
    if (m_context.prompts && m_context.prompts->confirmCustom(AudioModule::kReferenceQuestion, Prompts::kConfirmTitle,
                                                              QStringLiteral("Sim"), QStringLiteral("Não"))) {
        showStatus(m_module->makeReference());
        RecordSet* ref = m_module->cdsAudioRef();
        if (m_module->hasReference()) {
            m_ui->lblRefData->setText(ref->value(kDate).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            m_ui->lblRefLaudo->setText(AudioClassifier::conclusionText(codeOf(ref, kLaudo)));
        }
    }
    redraw();
    // Reset after redraw, so the worsening that classify has just found against the new reference
    // does not remain.
    m_worsening = false;
}

void AudioWindow::copyToTransfer()
{
    // The list is held by reference, so the lines stay available to other audiometry windows of
    // the same owner for pasting.
    m_transfer = m_module->copyLines();
}

void AudioWindow::pasteFromTransfer()
{
    if (m_transfer.isEmpty())
        return;
    if (m_module->hasAudiometry() && m_context.prompts) {
        MessageRequest ask{MessageRequest::Kind::Confirmation,
                           Prompts::kConfirmTitle,
                           AudioModule::kReplaceQuestion,
                           {QStringLiteral("OK"), QStringLiteral("Cancelar")}};
        // Replacing an existing audiometry needs confirmation, and any answer other than the first
        // button (OK) cancels.
        if (m_context.prompts->ask(ask) != 0)
            return;
    }
    const AudioModule::SaveResult result = m_module->paste(m_transfer);
    for (const AudioModule::Check& check : result.failed) {
        m_ui->PageControl->setCurrentIndex(check.page);
        if (m_context.prompts)
            m_context.prompts->information(check.message);
    }
    showStatus(result.status);
    // A paste that was written empties the transfer list, so the same lines are not pasted twice.
    if (result.written) {
        m_transfer.clear();
        m_ui->btn_AudioPast->setEnabled(false);
    }
    showRow();
    m_ui->LB_NHoras->setFocus();
}

void AudioWindow::readAudiometer(AudiometerReader::Kind kind)
{
    // A bone-only reading first passes the module's checks. A refusal is shown as information, and
    // nothing is read.
    if (kind == AudiometerReader::Kind::BoneOnly)
        if (Status st = m_module->checkBoneRead(); !st) {
            if (m_context.prompts)
                m_context.prompts->information(st.error().text());
            return;
        }
    // The reading is tied to the audiometry id shown in the form. Its result arrives later through
    // readingDone.
    if (Status st = m_reader->read(kind, m_ui->AudioID->text().trimmed()); !st)
        showStatus(st);
}

void AudioWindow::readingDone(const AudiometerReader::Outcome& outcome)
{
    // A connection failure asks whether to retry, and the retry's own status is shown. Other
    // failures show the reader's message.
    if (outcome.failure == AudiometerReader::Failure::Connection) {
        if (m_context.prompts && m_context.prompts->confirm(AudiometerReader::kConnectionFailed))
            showStatus(m_reader->retry());
        return;
    }
    if (!outcome.ok()) {
        if (m_context.prompts)
            m_context.prompts->error(outcome.message);
        return;
    }
    const bool boneOnly = outcome.kind == AudiometerReader::Kind::BoneOnly;
    // A full reading dates the audiometry today. A bone-only reading keeps the existing date.
    if (!boneOnly)
        m_module->setNewTestDate(QDate::currentDate());
    showStatus(m_module->storeReading(outcome.reading, boneOnly));
    showRow();
    if (!boneOnly)
        m_ui->PageControl->setCurrentIndex(AudioModule::kAudiometerPage);
}

void AudioWindow::choosePort()
{
    if (!m_context.prompts)
        return;
    // The prompt lists the ports found, when there are any. A cancelled or blank answer keeps the
    // current port.
    const QStringList ports = AudiometerReader::availablePorts();
    const QString prompt =
        ports.isEmpty() ? QStringLiteral("Porta serial do audiômetro:")
                        : QStringLiteral("Porta serial do audiômetro (%1):").arg(ports.join(QStringLiteral(", ")));
    const std::optional<QString> name =
        m_context.prompts->inputText(QStringLiteral("Porta serial"), prompt, m_reader->portName());
    if (name && !name->trimmed().isEmpty()) {
        m_reader->setPortName(name->trimmed());
        storePort();
    }
}

void AudioWindow::storePort() const
{
    // sync writes the port at once, not only when the settings object is destroyed.
    auto settings = WindowPlacement::workstationSettings();
    settings->beginGroup(kPlacementGroup);
    settings->setValue(kPortValue, m_reader->portName());
    settings->endGroup();
    settings->sync();
}

void AudioWindow::pictureClicked(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Without an edit in progress, a click first asks whether to edit, and stops unless the answer
    // is yes and editing could start. A click outside any column still starts the edit.
    const int column = AudiogramPicture::columnAt(position.x());
    if (!m_module->cdsAudio()->isEditing()) {
        if (!m_context.prompts)
            return;
        MessageRequest ask{MessageRequest::Kind::Warning,
                           Prompts::kConfirmTitle,
                           kEditQuestion,
                           {QStringLiteral("Sim"), QStringLiteral("Não")}};
        if (m_context.prompts->ask(ask) != 0 || !edit())
            return;
    }
    if (column < 0)
        return;
    // Ctrl-click clears the threshold instead of setting the value under the pointer.
    const QString value = (modifiers & Qt::ControlModifier) ? QString() : AudiogramPicture::valueAt(position.y());
    // Columns 0 to 15 follow the air column order: ear = column / 8, frequency = column % 8.
    const int ear = column / 8;
    const int frequency = column % 8;
    QString target;
    if (button == Qt::LeftButton) {
        target = AudioProviders::airColumns().value(column);
    } else if (button == Qt::RightButton) {
        // Bone thresholds: 500 Hz to 4 kHz only.
        if (frequency < 1 || frequency > 5)
            return;
        // Right-clicks map to bone columns. For example, column 12 is ear 1 and frequency index 4,
        // which gives bone index 1 × 5 + 4 − 1 = 8, the left ear's 3 kHz column. Any other mouse
        // button leaves the target empty and does nothing.
        target = AudioProviders::boneColumns().value(ear * 5 + frequency - 1);
    }
    if (target.isEmpty())
        return;
    // The matching edit is updated and written directly, and the redraw then uses the clicked
    // column as the deciding one.
    for (const Field& f : std::as_const(m_fields))
        if (f.threshold && f.column == target) {
            f.edit->setText(value);
            writeField(f, value);
            paintField(f.edit);
        }
    redraw(target);
}

// --- closing ----------------------------------------------------------------------------------------

bool AudioWindow::queryClose()
{
    // Closing needs no question when nothing is being edited. Without prompts, an edit in progress
    // keeps the window open.
    if (!m_module->isEditing())
        return true;
    if (!m_context.prompts)
        return false;
    MessageRequest ask{MessageRequest::Kind::Confirmation,
                       AudioModule::kCloseTitle,
                       AudioModule::kCloseQuestion,
                       {QStringLiteral("Sim"), QStringLiteral("Não")}};
    const int answer = m_context.prompts->ask(ask);
    // Answer 0 saves, answer 1 cancels, and any other answer, such as a dismissed dialog, keeps
    // the window open.
    if (answer == 0) {
        save();
        // A check that failed keeps the window with what was typed.
        return !m_module->isEditing();
    }
    if (answer == 1) {
        cancel();
        return true;
    }
    return false;
}

void AudioWindow::closeEvent(QCloseEvent* event)
{
    // m_closing stays set during the question, so focus moving to the dialog does not trigger the
    // threshold check. It is cleared again when the window stays open.
    m_closing = true;
    if (!queryClose()) {
        m_closing = false;
        event->ignore();
        return;
    }
    if (m_pictureWindow)
        m_pictureWindow->close();
    WindowPlacement::save(this, kPlacementGroup, kPlacementNames);
    storePort();
    event->accept();
}

} // namespace quelvo
