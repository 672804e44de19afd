/*
 * Binds the panel's controls to two record sets of the exam through two FieldBinders: the accident
 * row and its registration row. It also keeps the rich accident description and the disease code
 * in step with those rows. Typing into a bound control calls begin(), which edits the current row
 * or appends one when the set is empty. Every reset or row change of the exam, accident or
 * registration set calls refresh(), which reloads both binders, the code beside the picker and the
 * description. The description flows both ways, through showAccident() and accidentEdited(), and
 * two flags stop each one from setting off the other; post() commits the binders before posting
 * both rows.
 */
#include "exam/CatPanel.h"

#include "core/AppContext.h"
#include "data/RecordSet.h"
#include "exam/ExamRecord.h"
#include "reference/LocalTables.h"
#include "ui/ComboPicker.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"

#include "ui_CatPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quelvo {

namespace {

// Column of the accident description, read and written as RTF text through RtfText.
const QString kAcidente = QStringLiteral("ACIDENTE");
const QString kCidId = QStringLiteral("CIDID");
const QChar kTimeSeparator = u':';

// Whether a key only moves, deletes or ends the typing.
bool isEditingKey(QChar c)
{
    // Backspace, tab, return, newline, escape and delete pass the event filter unchanged, so
    // neither the hour rule nor the capitals rule replaces them.
    return c == u'\b' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x1B) || c == QChar(0x7F);
}

// Sends `text` to `target` in place of the key `original`.
void retype(QObject* target, const QKeyEvent* original, const QString& text)
{
    // The replacement goes back through eventFilter(). There a ':' or an upper-case text no longer
    // matches a rule, so it is not retyped again.
    QKeyEvent replaced(QEvent::KeyPress, original->key(), original->modifiers() & ~Qt::ShiftModifier, text);
    QApplication::sendEvent(target, &replaced);
}

// Adds a run to a paragraph, merged with the one before when their styles match.
void addRun(RtfParagraph& paragraph, const QString& text, bool bold, bool italic)
{
    if (text.isEmpty())
        return;
    // Example: a bold "ab" then a bold "cd" become one bold run "abcd", and an italic "e" after
    // them opens a second run; empty texts never create runs.
    if (!paragraph.runs.isEmpty() && paragraph.runs.last().bold == bold && paragraph.runs.last().italic == italic)
        paragraph.runs.last().text += text;
    else
        paragraph.runs.append({text, bold, italic});
}

} // namespace

CatPanel::CatPanel(AppContext& context, ExamRecord& record, QWidget* parent)
    : QWidget(parent), m_context(context), m_record(record), m_ui(std::make_unique<Ui::CatPanel>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("catPanel"));
    m_ui->regimeComboBox->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    // Each leave text carries "Não" or "Sim" as its item data.
    m_ui->afastamentoComboBox->addItem(kNoLeave, QStringLiteral("Não"));
    m_ui->afastamentoComboBox->addItem(kWithLeave, QStringLiteral("Sim"));

    // Typing starts the edit: the controls stay open while the rows are browsed.
    m_cat = new FieldBinder(m_record.cdsCAT(), this);
    m_cat->setManageReadOnly(false);
    m_registration = new FieldBinder(m_record.cdsRegCAT(), this);
    m_registration->setManageReadOnly(false);
    auto refusedStart = [this](const Status& st) { refused(st); };
    auto onCat = [this](QWidget* control) {
        m_cat->beginEditOnTyping(
            control, [this] { return begin(m_record.cdsCAT()); }, [this](const Status& st) { refused(st); });
    };
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->dataAcidenteLineEdit, m_ui->horaAcidenteLineEdit, m_ui->hospitalLineEdit, m_ui->regimeComboBox,
             m_ui->duracaoLineEdit, m_ui->afastamentoComboBox, m_ui->lesaoLineEdit, m_ui->diagnosticoLineEdit,
             m_ui->cidComboBox, m_ui->obsLineEdit, m_ui->dataCatLineEdit})
        onCat(control);
    m_cat->bindOnLeave(m_ui->dataAcidenteLineEdit, QStringLiteral("DATAAC"));
    m_cat->bindOnLeave(m_ui->horaAcidenteLineEdit, QStringLiteral("HORAAC"));
    // The place of care is kept in capitals, also when it was pasted.
    m_cat->bindOnLeave(
        m_ui->hospitalLineEdit, QStringLiteral("HOSPITAL"), {},
        [](const QString& text) -> Result<QVariant> { return text.isEmpty() ? QVariant() : QVariant(text.toUpper()); });
    m_cat->bind(m_ui->regimeComboBox, QStringLiteral("REGIME"));
    m_cat->bind(m_ui->duracaoLineEdit, QStringLiteral("DURACAO"));
    m_cat->bind(m_ui->afastamentoComboBox, QStringLiteral("AFASTAMENTO"));
    m_cat->bind(m_ui->lesaoLineEdit, QStringLiteral("LESAO"));
    m_cat->bind(m_ui->diagnosticoLineEdit, QStringLiteral("DIAGNOSTICO"));
    m_cat->bind(m_ui->cidComboBox, kCidId);
    m_cat->bind(m_ui->obsLineEdit, QStringLiteral("OBS"));
    m_cat->bindOnLeave(m_ui->dataCatLineEdit, QStringLiteral("DATA"));

    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->registroLineEdit, m_ui->dataRegistroLineEdit})
        m_registration->beginEditOnTyping(
            control, [this] { return begin(m_record.cdsRegCAT()); }, refusedStart);
    m_registration->bind(m_ui->registroLineEdit, QStringLiteral("REGISTRO"));
    m_registration->bindOnLeave(m_ui->dataRegistroLineEdit, QStringLiteral("DATAREG"));

    // The hour and hospital fields have their keystrokes rewritten in eventFilter().
    m_ui->horaAcidenteLineEdit->installEventFilter(this);
    m_ui->hospitalLineEdit->installEventFilter(this);
    // The code beside the picker follows both the picker's index and later changes to the stored
    // CIDID column.
    connect(m_ui->cidComboBox, &QComboBox::currentIndexChanged, this, &CatPanel::showCode);

    m_ui->negritoToolButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_ui->italicoToolButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_ui->negritoToolButton, &QToolButton::clicked, this, [this](bool on) { toggleStyle(true, on); });
    connect(m_ui->italicoToolButton, &QToolButton::clicked, this, [this](bool on) { toggleStyle(false, on); });
    connect(m_ui->acidenteTextEdit, &QTextEdit::textChanged, this, &CatPanel::accidentEdited);
    connect(m_ui->acidenteTextEdit, &QTextEdit::currentCharFormatChanged, this, &CatPanel::showStyle);

    RecordSet* cat = m_record.cdsCAT();
    for (RecordSet* set : {m_record.cdsEMO(), cat, m_record.cdsRegCAT()}) {
        connect(set, &RecordSet::dataReset, this, &CatPanel::refresh);
        connect(set, &RecordSet::currentChanged, this, &CatPanel::refresh);
    }
    // Only a change in the CIDID column refreshes the code; other columns are left to the binders.
    connect(cat, &RecordSet::valueChanged, this, [this, cat](int, int column) {
        if (column == cat->fieldIndex(kCidId))
            showCode();
    });
    // Shows the current rows at once, while the disease list waits for showing().
    refresh();
}

CatPanel::~CatPanel() = default;

void CatPanel::setLocalTables(LocalTables* tables)
{
    m_tables = tables;
    // Makes the next showing() read the list again from the new tables; null tables leave the
    // picker empty.
    m_diseasesFilled = false;
    // Already on show: the list comes at once.
    if (m_shown)
        showing();
}

// ---------------------------------------------------------------------------------------
// Showing

void CatPanel::showing()
{
    m_shown = true;
    if (!m_diseasesFilled)
        fillDiseases();
    refresh();
}

void CatPanel::fillDiseases()
{
    // Marked before filling, so a null or inactive table is not retried on every showing(). Only
    // setLocalTables() clears the mark.
    m_diseasesFilled = true;
    m_codes.clear();
    RecordSet* diseases = m_tables ? m_tables->cdsCID() : nullptr;
    // By text, as the physician looks for a diagnosis.
    ComboPicker::fill(m_ui->cidComboBox, diseases, QStringLiteral("TEXTO"), kCidId, ComboPicker::Order::Portuguese);
    if (diseases && diseases->isActive()) {
        const int key = diseases->fieldIndex(kCidId);
        const int code = diseases->fieldIndex(QStringLiteral("CID"));
        // Example: a row with CIDID 7 and CID " X1 " stores 7 → "X1", which showCode() then puts
        // beside the picker.
        for (int row = 0; row < diseases->count(); ++row)
            m_codes.insert(diseases->valueAt(row, key).toLongLong(), diseases->valueAt(row, code).toString().trimmed());
    }
}

void CatPanel::refresh()
{
    m_cat->refresh();
    m_registration->refresh();
    showCode();
    showAccident();
}

void CatPanel::showCode()
{
    RecordSet* cat = m_record.cdsCAT();
    // Without an exam, an open set or a row, the code box is emptied; a key missing from m_codes
    // also shows empty.
    const bool row = m_record.hasExam() && cat->isActive() && !cat->isEmpty();
    const QVariant key = row ? cat->value(kCidId) : QVariant();
    m_ui->cidCodigoLineEdit->setText(key.isNull() ? QString() : m_codes.value(key.toLongLong()));
}

void CatPanel::showAccident()
{
    RecordSet* cat = m_record.cdsCAT();
    const bool row = m_record.hasExam() && cat->isActive() && !cat->isEmpty();
    const QString stored = row ? cat->text(kAcidente) : QString();
    // No redraw while accidentEdited() is starting the row, when the stored RTF already equals
    // what the editor would write, or when both are empty. A redraw in those cases would clear the
    // editor and move the cursor while the user types.
    if (m_writingAccident || stored == RtfText::write(accidentParagraphs()) ||
        (stored.isEmpty() && m_ui->acidenteTextEdit->document()->isEmpty()))
        return;
    // Set while filling, so accidentEdited() ignores the textChanged signals from clear() and
    // insertText() instead of writing them back.
    m_showingAccident = true;
    QTextEdit* edit = m_ui->acidenteTextEdit;
    edit->clear();
    QTextCursor cursor(edit->document());
    const QList<RtfParagraph> paragraphs = RtfText::read(stored);
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const RtfRun& run : paragraphs.at(i).runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            cursor.insertText(run.text, format);
        }
    }
    // Text typed after filling starts plain, not in the style of the last run inserted.
    edit->setCurrentCharFormat(QTextCharFormat());
    m_showingAccident = false;
    showStyle();
}

QList<RtfParagraph> CatPanel::accidentParagraphs() const
{
    QList<RtfParagraph> paragraphs;
    const QTextDocument* document = m_ui->acidenteTextEdit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        RtfParagraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Any weight from bold up counts as bold, the same test showStyle() uses.
            const bool bold = format.fontWeight() >= QFont::Bold;
            // A forced line break starts a line of its own.
            const QStringList lines = fragment.text().split(QChar::LineSeparator);
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    paragraphs.append(paragraph);
                    paragraph = RtfParagraph();
                }
                addRun(paragraph, lines.at(i), bold, format.fontItalic());
            }
        }
        paragraphs.append(paragraph);
    }
    // Trailing paragraphs with no runs are dropped, so an empty editor gives an empty list, which
    // accidentEdited() stores as null.
    while (!paragraphs.isEmpty() && paragraphs.last().runs.isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

void CatPanel::showStyle()
{
    const QTextCharFormat format = m_ui->acidenteTextEdit->currentCharFormat();
    // Signals are blocked so that following the cursor's format only changes how the buttons look.
    const QSignalBlocker bold(m_ui->negritoToolButton);
    const QSignalBlocker italic(m_ui->italicoToolButton);
    m_ui->negritoToolButton->setChecked(format.fontWeight() >= QFont::Bold);
    m_ui->italicoToolButton->setChecked(format.fontItalic());
}

// ---------------------------------------------------------------------------------------
// Editing

Status CatPanel::begin(RecordSet* set)
{
    // Example: with no exam the result is kNoExam; a row already being edited succeeds at once; an
    // empty set appends its first row; otherwise the current row is edited.
    if (!m_record.hasExam())
        return makeError(ExamRecord::kNoExam);
    if (set->isEditing())
        return {};
    return set->isEmpty() ? set->append() : set->edit();
}

void CatPanel::refused(const Status& status)
{
    // Only failures are shown, so callers can pass any status here.
    if (!status)
        DatabaseErrorPrompt::show(m_context, status.error());
}

void CatPanel::toggleStyle(bool bold, bool on)
{
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else
        format.setFontItalic(on);
    // Applies to the selection, or to the next typed text when nothing is selected; focus returns
    // to the editor so typing goes on there.
    m_ui->acidenteTextEdit->mergeCurrentCharFormat(format);
    m_ui->acidenteTextEdit->setFocus();
}

void CatPanel::accidentEdited()
{
    // Changes made by showAccident() are not user edits.
    if (m_showingAccident)
        return;
    RecordSet* cat = m_record.cdsCAT();
    // Starting the row shows it again: the text typed stays in the editor meanwhile.
    m_writingAccident = true;
    const Status st = begin(cat);
    m_writingAccident = false;
    // On refusal, the editor goes back to what the row stores and the typed change is dropped.
    if (!st) {
        refused(st);
        showAccident();
        return;
    }
    const QList<RtfParagraph> paragraphs = accidentParagraphs();
    // The whole description is rewritten on every change to the editor.
    cat->setValue(kAcidente, paragraphs.isEmpty() ? QVariant() : QVariant(RtfText::write(paragraphs)));
}

Status CatPanel::commit()
{
    // Only binders whose set is editing commit; the first failure is returned and the binders
    // after it are not committed.
    for (FieldBinder* binder : {m_cat, m_registration})
        if (binder->recordSet() && binder->recordSet()->isEditing())
            if (Status st = binder->commit(); !st)
                return st;
    return {};
}

Status CatPanel::post()
{
    if (Status st = commit(); !st)
        return st;
    // The accident row is posted before the registration row. A failure on the registration
    // returns with the accident row already posted.
    for (RecordSet* set : {m_record.cdsCAT(), m_record.cdsRegCAT()})
        if (set->isEditing())
            if (Status st = set->post(); !st)
                return st;
    return {};
}

bool CatPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Empty texts, Ctrl chords (so the bold and italic shortcuts reach their buttons) and editing
    // keys pass unchanged.
    if (text.isEmpty() || key->modifiers().testFlag(Qt::ControlModifier) || isEditingKey(text.at(0)))
        return QWidget::eventFilter(watched, event);
    // The hour: any key but a digit types the time separator.
    if (watched == m_ui->horaAcidenteLineEdit && !text.at(0).isDigit() && text != kTimeSeparator) {
        // Example: typing "h" or "." in the hour field types ":" instead; digits and ":" pass as
        // typed.
        retype(watched, key, kTimeSeparator);
        return true;
    }
    // The place of care is typed in capitals.
    if (watched == m_ui->hospitalLineEdit && text != text.toUpper()) {
        // Example: "a" becomes "A"; text that is already upper case, such as digits, passes.
        retype(watched, key, text.toUpper());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quelvo
