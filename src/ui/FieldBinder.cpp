/*
 * Keeps a list of bindings, each tying a widget to a field of the record set's current row, and
 * moves values both ways between them. The set's signals call show() and applyReadOnly() to put
 * the row into the widgets and set whether they can be edited. The widgets' change signals call
 * userEdited(), which converts the control with read() and writes it; leave-bound line edits write
 * only through commitOnLeave(), on leaving or from commit(). m_updating flags the widget changes
 * made by show() so they are not written back, and m_writing names the control being written so
 * the value change it causes does not redraw it.
 */
#include "ui/FieldBinder.h"

#include "core/BrazilianLocale.h"
#include "data/RecordSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTime>

#include <limits>

namespace quelvo {

namespace {

// textFor writes these formats; valueFor accepts them along with the looser forms it tries after
// them.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
const QString kTimeFormat = QStringLiteral("HH:mm");

// The Brazilian locale without thousands separators: what an edit control shows and reads.
QLocale editLocale()
{
    QLocale locale = brazilianLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Every integer width counts here; valueFor narrows all but the two 64-bit types to the int range.
bool isIntegerType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isRealType(QMetaType::Type type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Null equals only null. Otherwise two values match when they are equal as variants or their text
// forms match, so an int 5 and a string "5" count as the same.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

// Only the characters a user types count: a mask's separators alone are an empty entry.
bool maskedTextIsEmpty(const QString& text)
{
    // A mask showing only blanks and separators, such as "  /  /    ", has no letter or digit and
    // so reads as null.
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// The strict form is tried first and then d/M/yyyy, so a day or month typed with one digit also
// reads; an invalid QDate means neither form matched.
QDate parseDate(const QString& text)
{
    for (const QString& format : {kDateFormat, QStringLiteral("d/M/yyyy")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

FieldBinder::FieldBinder(RecordSet* set, QObject* parent) : QObject(parent)
{
    setRecordSet(set);
}

void FieldBinder::setRecordSet(RecordSet* set)
{
    // Only the connections made to the previous set are dropped; the connections to the bound
    // widgets stay.
    for (const auto& c : m_setConnections)
        disconnect(c);
    m_setConnections.clear();
    m_set = set;
    // The set is connected first, then read-only state and the current row are applied. With a
    // null set every control shows empty and, while read-only is managed, stays read-only.
    attachSet();
    applyReadOnlyAll();
    refresh();
}

void FieldBinder::attachSet()
{
    if (!m_set)
        return;
    // Row moves and reloads redraw every control, state changes adjust read-only, and a single
    // value change redraws only the controls on that field.
    m_setConnections << connect(m_set, &RecordSet::currentChanged, this, &FieldBinder::refresh);
    m_setConnections << connect(m_set, &RecordSet::dataReset, this, &FieldBinder::refresh);
    m_setConnections << connect(m_set, &RecordSet::stateChanged, this, &FieldBinder::onStateChanged);
    m_setConnections << connect(m_set, &RecordSet::valueChanged, this, &FieldBinder::onValueChanged);
}

void FieldBinder::add(Binding binding)
{
    QWidget* widget = binding.widget;
    // Rebinding a widget first drops its earlier binding and every signal from it to this binder,
    // including those made by beginEditOnTyping, so a widget is never listed twice.
    unbind(widget);
    // When the widget is destroyed, its binding leaves the list, along with any binding whose
    // QPointer has already gone null.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        std::erase_if(m_bindings, [widget](const Binding& b) { return b.widget.isNull() || b.widget == widget; });
    });
    m_bindings.push_back(std::move(binding));
    // b points into the vector and stays valid only until the list next grows or shrinks.
    Binding& b = m_bindings.back();
    applyReadOnly(b);
    show(b);
}

void FieldBinder::bind(QLineEdit* edit, const QString& field)
{
    if (!edit)
        return;
    add({Kind::LineEdit, edit, field, {}, {}});
    // textEdited fires only for the user's typing, not for setText, so the text that show() puts
    // in never comes back here.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { userEdited(edit); });
}

void FieldBinder::bind(QPlainTextEdit* edit, const QString& field)
{
    if (!edit)
        return;
    add({Kind::PlainText, edit, field, {}, {}});
    // textChanged also fires on setPlainText; userEdited's m_updating check is what keeps show()
    // from writing the text back.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] { userEdited(edit); });
}

void FieldBinder::bind(QCheckBox* box, const QString& field, const QVariant& checkedValue,
                       const QVariant& uncheckedValue)
{
    if (!box)
        return;
    add({Kind::CheckBox, box, field, checkedValue, uncheckedValue});
    connect(box, &QCheckBox::toggled, this, [this, box] { userEdited(box); });
}

void FieldBinder::bind(QComboBox* combo, const QString& field)
{
    if (!combo)
        return;
    add({Kind::ComboBox, combo, field, {}, {}});
    // Both combo signals lead to userEdited: a non-editable box writes its item's data, and an
    // editable one writes its text (see read).
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { userEdited(combo); });
    connect(combo, &QComboBox::editTextChanged, this, [this, combo] { userEdited(combo); });
}

void FieldBinder::bindOnLeave(QLineEdit* edit, const QString& field, ToText toText, FromText fromText)
{
    if (!edit)
        return;
    Binding binding{Kind::LineEditOnLeave, edit, field, {}, {}};
    binding.toText = std::move(toText);
    binding.fromText = std::move(fromText);
    add(std::move(binding));
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // Text that cannot be read yet stays as typed: commit() reports it when the row is saved.
        static_cast<void>(commitOnLeave(edit));
    });
}

void FieldBinder::unbind(QWidget* widget)
{
    if (!widget)
        return;
    const auto before = m_bindings.size();
    std::erase_if(m_bindings, [widget](const Binding& b) { return b.widget == widget; });
    // Connections are dropped only when a binding was actually removed.
    if (m_bindings.size() != before)
        disconnect(widget, nullptr, this, nullptr);
}

// Linear search. The pointer lives only until m_bindings next changes, which is why callers look
// it up again after setValue.
FieldBinder::Binding* FieldBinder::find(QWidget* widget)
{
    for (Binding& b : m_bindings)
        if (b.widget == widget)
            return &b;
    return nullptr;
}

void FieldBinder::setAlwaysReadOnly(QWidget* widget, bool readOnly)
{
    // A widget with no binding is ignored.
    if (Binding* b = find(widget)) {
        b->alwaysReadOnly = readOnly;
        applyReadOnly(*b);
    }
}

void FieldBinder::setManageReadOnly(bool manage)
{
    m_manageReadOnly = manage;
    applyReadOnlyAll();
}

// A missing set or an unknown field counts as text, so its values are shown and read without
// conversion.
QMetaType::Type FieldBinder::fieldType(const QString& field) const
{
    if (!m_set)
        return QMetaType::QString;
    const int i = m_set->fieldIndex(field);
    return i >= 0 ? m_set->fields().at(i).type : QMetaType::QString;
}

// The field's label when it has one, otherwise its name; it prefixes the error messages of
// commit().
QString FieldBinder::fieldCaption(const QString& field) const
{
    if (m_set) {
        const int i = m_set->fieldIndex(field);
        if (i >= 0 && !m_set->fields().at(i).label.isEmpty())
            return m_set->fields().at(i).label;
    }
    return field;
}

void FieldBinder::refresh()
{
    for (Binding& b : m_bindings)
        show(b);
}

void FieldBinder::onStateChanged()
{
    applyReadOnlyAll();
    // A field written on leaving shows the row again when the edit ends (a cancel drops what
    // was typed into it).
    for (Binding& b : m_bindings)
        if (b.kind == Kind::LineEditOnLeave)
            show(b);
}

void FieldBinder::applyReadOnlyAll()
{
    for (Binding& b : m_bindings)
        applyReadOnly(b);
}

void FieldBinder::applyReadOnly(Binding& b)
{
    // With management off, only always-read-only controls are touched; the others keep whatever
    // state the form gave them.
    if (!b.widget || (!m_manageReadOnly && !b.alwaysReadOnly))
        return;
    // A control is editable only while the set exists and is editing and the binding is not fixed
    // read-only. Edits use setReadOnly, so their text stays selectable; check and combo boxes have
    // no such mode and are disabled instead.
    const bool readOnly = b.alwaysReadOnly || !m_set || !m_set->isEditing();
    switch (b.kind) {
    case Kind::LineEdit:
    case Kind::LineEditOnLeave:
        static_cast<QLineEdit*>(b.widget.data())->setReadOnly(readOnly);
        break;
    case Kind::PlainText:
        static_cast<QPlainTextEdit*>(b.widget.data())->setReadOnly(readOnly);
        break;
    case Kind::CheckBox:
    case Kind::ComboBox:
        b.widget->setEnabled(!readOnly);
        break;
    }
}

void FieldBinder::show(Binding& b)
{
    if (!b.widget)
        return;
    // Without a set, every control shows empty.
    const QVariant value = m_set ? m_set->value(b.field) : QVariant();
    const QMetaType::Type type = fieldType(b.field);
    // The flag is restored rather than cleared, so a show nested inside another through a
    // control's signal does not end the outer guard early.
    const bool wasUpdating = m_updating;
    m_updating = true;
    switch (b.kind) {
    case Kind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(b.widget.data());
        // This applies only to a text field on an unmasked edit still at Qt's default maximum of
        // 32767. The field's positive size becomes the limit unless the field is a text blob, and
        // a length set by the form is left alone.
        if (m_set && type == QMetaType::QString && edit->maxLength() == 32767 && !!edit->inputMask().isEmpty()) {
            const int i = m_set->fieldIndex(b.field);
            if (i >= 0 && m_set->fields().at(i).size > 0 && !m_set->fields().at(i).textBlob)
                edit->setMaxLength(m_set->fields().at(i).size);
        }
        // The control being typed into keeps its text (and cursor) while it says the same thing.
        const auto current = read(b);
        if (edit->hasFocus() && current && sameValue(current.value(), value))
            break;
        edit->setText(textFor(value, type));
        break;
    }
    case Kind::PlainText: {
        auto* edit = static_cast<QPlainTextEdit*>(b.widget.data());
        const QString text = textFor(value, type);
        // Compared first, because setPlainText resets the cursor and undo history and emits
        // textChanged.
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
        break;
    }
    case Kind::CheckBox: {
        auto* box = static_cast<QCheckBox*>(b.widget.data());
        QVariant checked = b.checked;
        // The default checked value depends on the type, as in read(): true for bool, 1 for
        // integers, "S" otherwise. The comparison is by trimmed text, so " S " still checks a text
        // field's box; null or any other value unchecks it.
        if (!checked.isValid())
            checked = type == QMetaType::Bool ? QVariant(true)
                      : isIntegerType(type)   ? QVariant(1)
                                              : QVariant(QStringLiteral("S"));
        box->setChecked(!value.isNull() && value.toString().trimmed() == checked.toString());
        break;
    }
    case Kind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(b.widget.data());
        int index = -1;
        if (!value.isNull()) {
            // The first item whose data matches is chosen or, for an item without data, the first
            // whose text equals the value's shown text. A null value or no match selects nothing
            // (index -1).
            for (int i = 0; i < combo->count() && index < 0; ++i) {
                const QVariant data = combo->itemData(i);
                if (data.isValid() ? sameValue(data, value) : combo->itemText(i) == textFor(value, type))
                    index = i;
            }
        }
        combo->setCurrentIndex(index);
        // An editable box also takes the value's text, so a value missing from the list still
        // shows.
        if (combo->isEditable())
            combo->setEditText(textFor(value, type));
        break;
    }
    case Kind::LineEditOnLeave: {
        auto* edit = static_cast<QLineEdit*>(b.widget.data());
        // An inactive set shows an empty edit; otherwise the text comes from toText when given, or
        // else the field's formatted value.
        const QString text = m_set && m_set->isActive() ? onLeaveText(b) : QString();
        if (edit->text() == text)
            break;
        edit->setText(text);
        // An empty masked entry is typed from its first position.
        if (text.isEmpty() && !edit->inputMask().isEmpty())
            edit->setCursorPosition(0);
        break;
    }
    }
    m_updating = wasUpdating;
}

QString FieldBinder::onLeaveText(const Binding& b) const
{
    if (!m_set)
        return {};
    return b.toText ? b.toText(*m_set) : textFor(m_set->value(b.field), fieldType(b.field));
}

// Gives null for empty text, the converted value, or an error message for text the field's type
// cannot read.
Result<QVariant> FieldBinder::read(const Binding& b) const
{
    const QMetaType::Type type = fieldType(b.field);
    switch (b.kind) {
    case Kind::LineEdit: {
        auto* edit = static_cast<QLineEdit*>(b.widget.data());
        if (!edit->inputMask().isEmpty() && maskedTextIsEmpty(edit->text()))
            return QVariant();
        return valueFor(edit->text(), type);
    }
    case Kind::LineEditOnLeave: {
        auto* edit = static_cast<QLineEdit*>(b.widget.data());
        if (b.fromText)
            return b.fromText(edit->text());
        if (!edit->inputMask().isEmpty() && maskedTextIsEmpty(edit->text()))
            return QVariant();
        return valueFor(edit->text(), type);
    }
    case Kind::PlainText:
        return valueFor(static_cast<QPlainTextEdit*>(b.widget.data())->toPlainText(), type);
    case Kind::CheckBox: {
        const bool on = static_cast<QCheckBox*>(b.widget.data())->isChecked();
        // Values given to bind win; otherwise a type default applies. For example, an integer
        // field reads 1 checked and 0 unchecked, and a text field reads "S" or "N".
        if (on && b.checked.isValid())
            return b.checked;
        if (!on && b.unchecked.isValid())
            return b.unchecked;
        if (type == QMetaType::Bool)
            return QVariant(on);
        if (isIntegerType(type))
            return QVariant(on ? 1 : 0);
        return QVariant(on ? QStringLiteral("S") : QStringLiteral("N"));
    }
    case Kind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(b.widget.data());
        // An editable box writes its typed text converted to the field's type, ignoring item data.
        if (combo->isEditable())
            return valueFor(combo->currentText(), type);
        const int i = combo->currentIndex();
        if (i < 0)
            return QVariant();
        const QVariant data = combo->itemData(i);
        return data.isValid() ? data : valueFor(combo->itemText(i), type);
    }
    }
    return QVariant();
}

void FieldBinder::userEdited(QWidget* widget)
{
    // Ignores the changes show() makes and anything raised while the set is not being edited,
    // since check and combo boxes still emit signals then.
    if (m_updating || !m_set || !m_set->isEditing())
        return;
    Binding* b = find(widget);
    if (!b || b->alwaysReadOnly)
        return;
    const auto value = read(*b);
    if (!value)
        return; // half-typed text: commit() reports it if it is still there at saving time
    // Copied before setValue, because the set's signals may change m_bindings and leave b
    // dangling.
    const QString field = b->field;
    const Kind kind = b->kind;
    // m_writing marks this control, so the onValueChanged that setValue triggers does not redraw
    // the control being typed into.
    m_writing = widget;
    const bool accepted = m_set->setValue(field, value.value());
    m_writing = nullptr;
    // A refused value shows what the field holds again, except in a text being typed.
    if (!accepted && kind != Kind::LineEdit && kind != Kind::PlainText)
        if (Binding* again = find(widget))
            show(*again);
}

void FieldBinder::onValueChanged(int row, int column)
{
    // Only a valid column of the current row matters.
    if (!m_set || row != m_set->recNo() || column < 0 || column >= m_set->fields().size())
        return;
    // Values set by the program, and other controls on the field being typed into, follow;
    // computed values shown read-only follow every change of the row.
    const QString field = m_set->fields().at(column).name;
    for (Binding& b : m_bindings) {
        // The control that caused the write is skipped. Every other control on the field (matched
        // case-insensitively) redraws, and so does every always-read-only leave-bound control,
        // whatever field changed.
        if (b.widget == m_writing)
            continue;
        const bool computed = b.kind == Kind::LineEditOnLeave && b.alwaysReadOnly;
        if (computed || b.field.compare(field, Qt::CaseInsensitive) == 0)
            show(b);
    }
}

Status FieldBinder::commitOnLeave(QWidget* widget)
{
    Binding* b = find(widget);
    // Success with nothing done when the control is gone, the set is not editing, the control is
    // fixed read-only, or this control's own write is already under way.
    if (!b || !b->widget || !m_set || !m_set->isEditing() || b->alwaysReadOnly || m_writing == widget)
        return {};
    auto* edit = static_cast<QLineEdit*>(b->widget.data());
    // Unchanged text is not read again, so leaving an edit without typing never runs fromText or
    // the field's checks.
    if (edit->text() == onLeaveText(*b))
        return {};
    const auto value = read(*b);
    // The error reads "Caption: message", using the field's label when it has one.
    if (!value)
        return makeError(QStringLiteral("%1: %2").arg(fieldCaption(b->field), value.error().message));
    const QString field = b->field;
    // Reading the text may have asked the user, who dropped the row: nothing to write.
    if (!m_set->isEditing()) {
        if (Binding* again = find(widget))
            show(*again);
        return {};
    }
    m_writing = widget;
    // A refused value was explained to the user by the field's own check; the control then
    // shows what the field holds.
    static_cast<void>(m_set->setValue(field, value.value()));
    m_writing = nullptr;
    if (Binding* again = find(widget))
        show(*again);
    return {};
}

Status FieldBinder::commit()
{
    if (!m_set || !m_set->isEditing())
        return {};
    // By index: a field's check may show the row again, but never adds or drops a binding.
    for (std::size_t i = 0; i < m_bindings.size() && m_set->isEditing(); ++i) {
        Binding& b = m_bindings[i];
        if (!b.widget || b.alwaysReadOnly)
            continue;
        // Leave-bound controls go through commitOnLeave so that their converters and the
        // unchanged-text check apply; an error moves the focus there and stops the commit.
        if (b.kind == Kind::LineEditOnLeave) {
            QWidget* widget = b.widget;
            const Status st = commitOnLeave(widget);
            if (!st) {
                widget->setFocus(Qt::OtherFocusReason);
                return st;
            }
            continue;
        }
        const auto value = read(b);
        if (!value) {
            b.widget->setFocus(Qt::OtherFocusReason);
            return makeError(QStringLiteral("%1: %2").arg(fieldCaption(b.field), value.error().message));
        }
        // Equal values are skipped, so the checks and change signals of fields the user did not
        // touch do not run.
        if (sameValue(value.value(), m_set->value(b.field)))
            continue;
        if (!m_set->setValue(b.field, value.value()))
            show(b); // refused by the field's own check, which has told the user why
    }
    return {};
}

QString FieldBinder::textFor(const QVariant& value, QMetaType::Type type)
{
    // Null and invalid values show as empty text whatever the type.
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case QMetaType::QDate:
        return value.toDate().toString(kDateFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kDateTimeFormat);
    case QMetaType::QTime:
        return value.toTime().toString(kTimeFormat);
    default:
        break;
    }
    // Integers show without group separators (1234567 as "1234567"); reals use the decimal comma
    // and the shortest digits that give back the value, so 2.5 shows as "2,5".
    if (isIntegerType(type))
        return editLocale().toString(value.toLongLong());
    if (isRealType(type))
        return editLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

Result<QVariant> FieldBinder::valueFor(const QString& text, QMetaType::Type type)
{
    const QString t = text.trimmed();
    // Text-like fields keep the text exactly as typed, spaces included, and only wholly empty text
    // is null. Every other type is trimmed first, and blank text is null.
    if (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::UnknownType)
        return text.isEmpty() ? QVariant() : QVariant(text);
    if (t.isEmpty())
        return QVariant();
    switch (type) {
    case QMetaType::QDate: {
        const QDate d = parseDate(t);
        if (!d.isValid())
            return makeError(QStringLiteral("'%1' não é uma data válida.").arg(t));
        return QVariant(d);
    }
    case QMetaType::QDateTime: {
        // Tries the full form with seconds, then without them, and finally a date alone taken at
        // the start of that day.
        for (const QString& format : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), kDateTimeFormat}) {
            const QDateTime dt = QDateTime::fromString(t, format);
            if (dt.isValid())
                return QVariant(dt);
        }
        const QDate d = parseDate(t);
        if (!d.isValid())
            return makeError(QStringLiteral("'%1' não é uma data e hora válida.").arg(t));
        return QVariant(d.startOfDay());
    }
    case QMetaType::QTime: {
        // H:mm also accepts an hour typed with one digit.
        for (const QString& format : {QStringLiteral("HH:mm:ss"), kTimeFormat, QStringLiteral("H:mm")}) {
            const QTime tm = QTime::fromString(t, format);
            if (tm.isValid())
                return QVariant(tm);
        }
        return makeError(QStringLiteral("'%1' não é uma hora válida.").arg(t));
    }
    case QMetaType::Bool:
        // Only "1", "S" or "true" (case-insensitive) are true; any other non-blank text is false
        // and never an error.
        return QVariant(t == QStringLiteral("1") || t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0 ||
                        t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    default:
        break;
    }
    // Numbers are read with the Brazilian locale, so "2,5" reads as 2.5.
    const QLocale locale = brazilianLocale();
    bool ok = false;
    if (isIntegerType(type)) {
        const qlonglong n = locale.toLongLong(t, &ok);
        if (!ok)
            return makeError(QStringLiteral("'%1' não é um número inteiro válido.").arg(t));
        // The 64-bit types keep the full value; the narrower integer types must fit int, or else
        // get the same error as unreadable text, so "3000000000" is refused for an Int field.
        if (type == QMetaType::LongLong || type == QMetaType::ULongLong)
            return QVariant(n);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return makeError(QStringLiteral("'%1' não é um número inteiro válido.").arg(t));
        return QVariant(static_cast<int>(n));
    }
    if (isRealType(type)) {
        const double d = locale.toDouble(t, &ok);
        if (!ok)
            return makeError(QStringLiteral("'%1' não é um valor numérico válido.").arg(t));
        return QVariant(d);
    }
    // Any other type keeps the untrimmed text.
    return QVariant(text);
}

void FieldBinder::beginEditOnTyping(QWidget* control, std::function<Status()> begin,
                                    std::function<void(const Status&)> refused)
{
    auto start = [this, control, begin = std::move(begin), refused = std::move(refused)] {
        // Acts only on the user's first change while the set is browsing; once editing, or while
        // show() runs, it does nothing.
        if (m_updating || !m_set || m_set->isEditing())
            return;
        auto* edit = qobject_cast<QLineEdit*>(control);
        auto* combo = qobject_cast<QComboBox*>(control);
        // What the user typed or chose is saved first, because begin() may show a row and
        // overwrite the control.
        const QString typed = edit ? edit->text() : QString();
        const int cursor = edit ? edit->cursorPosition() : 0;
        const QString chosen = combo ? combo->currentText() : QString();
        // A refused start is reported, and every control shows the row again, dropping what was
        // typed.
        if (const Status st = begin(); !st) {
            if (refused)
                refused(st);
            refresh();
            return;
        }
        // The typed text and cursor position are put back if starting the edit replaced them.
        if (edit && edit->text() != typed) {
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
        if (combo && combo->currentText() != chosen)
            combo->setCurrentIndex(combo->findText(chosen));
    };
    // Only line edits and combo boxes get a connection. Because it is made before bind's own, Qt
    // runs this slot first on the same signal, so the edit has begun when userEdited writes.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textEdited, this, start);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, start);
}

} // namespace quelvo
