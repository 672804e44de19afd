/*
 * Keeps a record for each widget of the screen id that gives a control its caption and the one
 * that gives an area its colour. It shows the stored values from the screen table and turns
 * Ctrl+Shift and Ctrl left clicks on those widgets into edit prompts. Attaching goes through
 * entryFor, which installs this object as the widget's event filter and drops the record when the
 * widget is destroyed. The filter swallows press, release and double click alike but acts only on
 * release. It asks through Prompts, stores through ScreenTable, and changes the widget and emits a
 * signal only after the store succeeded.
 */
#include "reference/ScreenCustomizer.h"

#include "core/Prompts.h"
#include "reference/LocalTables.h"
#include "reference/ScreenTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWidget>

namespace quelvo {

namespace {

const QString kTitle = QStringLiteral("Configuração");
const QString kTitlePrompt = QStringLiteral("Entre com o título desejado");
const QString kInformationPrompt = QStringLiteral("Entre a informação desejada");
const QString kPanelTitle = QStringLiteral("Alterando o título");
const QString kPanelPrompt = QStringLiteral("Entre o texto para o titulo desejado.");

// Both Ctrl and Shift must be held; other modifiers such as Alt do not prevent the gesture.
bool isCaptionGesture(Qt::KeyboardModifiers m)
{
    return (m & Qt::ControlModifier) && (m & Qt::ShiftModifier);
}

// Ctrl without Shift, so one click can never match both gestures.
bool isColourGesture(Qt::KeyboardModifiers m)
{
    return (m & Qt::ControlModifier) && !(m & Qt::ShiftModifier);
}

} // namespace

ScreenCustomizer::ScreenCustomizer(ScreenTable& screens, Prompts* prompts, QObject* parent)
    : QObject(parent), m_screens(screens), m_prompts(prompts)
{
}

// Returns the widget's record, creating it on first use, so the filter and the destroyed hook are
// set up once per widget and a caption id and a colour id on the same widget share one record.
ScreenCustomizer::Entry& ScreenCustomizer::entryFor(QWidget* widget)
{
    auto it = m_entries.find(widget);
    if (it == m_entries.end()) {
        it = m_entries.insert(widget, Entry{});
        it->widget = widget;
        widget->installEventFilter(this);
        // The captured pointer serves only as the hash key to remove; the widget is not touched
        // once it is being destroyed.
        connect(widget, &QObject::destroyed, this, [this, widget] { m_entries.remove(widget); });
    }
    return *it;
}

void ScreenCustomizer::attachCaption(QWidget* control, int screenId, Prompt prompt)
{
    // Zero, negative and the delete password's id are ignored silently, so that row can never be
    // shown or edited as a caption.
    if (!control || screenId <= 0 || screenId == ScreenTable::kDeletePasswordId)
        return;
    Entry& e = entryFor(control);
    e.captionId = screenId;
    e.prompt = prompt;
    // Mirrors the id into the dynamic property that attachTagged reads.
    control->setProperty(kScreenIdProperty, screenId);
    apply(e);
}

void ScreenCustomizer::attachColour(QWidget* area, int screenId)
{
    if (!area || screenId <= 0 || screenId == ScreenTable::kDeletePasswordId)
        return;
    Entry& e = entryFor(area);
    e.colourId = screenId;
    area->setProperty(kColourScreenIdProperty, screenId);
    apply(e);
}

void ScreenCustomizer::attachTagged(QWidget* root)
{
    if (!root)
        return;
    // The root is added by hand because findChildren returns descendants only.
    QList<QWidget*> widgets{root};
    widgets << root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        bool ok = false;
        // toInt with ok rejects a missing property (an invalid variant) as well as text that is
        // not a number; each toInt call sets ok again.
        const int captionId = w->property(kScreenIdProperty).toInt(&ok);
        // Tagged widgets get the Automatic prompt, since the property carries no prompt kind.
        if (ok && captionId > 0)
            attachCaption(w, captionId);
        const int colourId = w->property(kColourScreenIdProperty).toInt(&ok);
        if (ok && colourId > 0)
            attachColour(w, colourId);
    }
}

void ScreenCustomizer::detach(QWidget* widget)
{
    // The filter is removed only when a record was actually dropped; QHash::remove returns how
    // many it removed.
    if (m_entries.remove(widget) > 0)
        widget->removeEventFilter(this);
}

void ScreenCustomizer::applyAll()
{
    for (const Entry& e : std::as_const(m_entries))
        apply(e);
}

void ScreenCustomizer::apply(const Entry& entry)
{
    // A record whose widget has gone reads as a null QPointer and is skipped.
    if (!entry.widget)
        return;
    if (entry.captionId > 0) {
        const QString caption = m_screens.text(entry.captionId);
        // A null caption means not customised, so the control keeps its own text; an empty but
        // non-null caption is applied.
        if (!caption.isNull())
            setCaption(entry.widget, caption);
    }
    if (entry.colourId > 0) {
        const QColor colour = m_screens.colour(entry.colourId);
        // An invalid colour means none stored, so the widget keeps its palette.
        if (colour.isValid())
            setAreaColour(entry.widget, colour);
    }
}

// ---------------------------------------------------------------------------------------
// Captions and colours of widgets

QString ScreenCustomizer::captionOf(const QWidget* control)
{
    // QAbstractButton covers push, check and radio buttons, so a single cast handles all three.
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    // Other widgets use a "text" property when they declare one; a widget without it falls back to
    // the window title.
    const QVariant text = control->property("text");
    return text.isValid() ? text.toString() : control->windowTitle();
}

void ScreenCustomizer::setCaption(QWidget* control, const QString& caption)
{
    // The same order of cases as captionOf, so what captionOf reads is what setCaption writes.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(caption);
    else if (control->property("text").isValid())
        control->setProperty("text", caption);
    else
        control->setWindowTitle(caption);
}

void ScreenCustomizer::setAreaColour(QWidget* area, const QColor& colour)
{
    // Changing a copy of the palette keeps its other roles; without auto fill the Window colour is
    // not painted behind most child widgets.
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, colour);
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    area->update();
}

QColor ScreenCustomizer::areaColour(const QWidget* area)
{
    return area->palette().color(QPalette::Window);
}

// ---------------------------------------------------------------------------------------
// Gestures

bool ScreenCustomizer::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse press, release and double click are examined; any other event goes to the base
    // filter untouched.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto it = m_entries.constFind(widget);
    // A watched object that is not a QWidget gives null here and is passed on.
    if (!widget || it == m_entries.constEnd())
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only the left button takes part in the gestures.
    if (mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    const Qt::KeyboardModifiers modifiers = mouse->modifiers();
    // A copy, so the record stays usable during the edit even if the hash changes meanwhile.
    const Entry entry = *it;
    // For a user without the right to customise screens the gestures do not exist: the
    // click reaches the control as any other click.
    if (!m_screens.customisingAllowed())
        return QObject::eventFilter(watched, event);

    // Caption is tested before colour, so a widget with both ids edits its caption under
    // Ctrl+Shift.
    if (entry.captionId > 0 && isCaptionGesture(modifiers)) {
        // The press (and a double click) are swallowed so the control does not react;
        // the box opens when the button is released.
        if (type == QEvent::MouseButtonRelease)
            editCaption(widget, entry);
        return true;
    }
    // Ctrl alone on a widget without a colour id falls through, and the control gets the click.
    if (entry.colourId > 0 && isColourGesture(modifiers)) {
        if (type == QEvent::MouseButtonRelease)
            editColour(widget, entry);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ScreenCustomizer::editCaption(QWidget* control, const Entry& entry)
{
    // Without a Prompts object no box can be asked, so the gesture does nothing.
    if (!m_prompts)
        return;
    Prompt prompt = entry.prompt;
    if (prompt == Prompt::Automatic)
        prompt = (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) ? Prompt::Information
                                                                                             : Prompt::Title;
    // Only Panel changes the box title; Title and Information share the same one.
    const QString title = prompt == Prompt::Panel ? kPanelTitle : kTitle;
    const QString text = prompt == Prompt::Panel         ? kPanelPrompt
                         : prompt == Prompt::Information ? kInformationPrompt
                                                         : kTitlePrompt;
    // The control's current caption is offered as the starting text.
    const auto answer = m_prompts->inputText(title, text, captionOf(control));
    // A cancelled box or an empty answer leaves both the table and the control as they were.
    if (!answer || answer->isEmpty())
        return;
    // The control changes only after the table accepted the text; on refusal the error box is
    // shown and no signal is emitted.
    if (const Status st = m_screens.setText(entry.captionId, *answer); !st) {
        m_prompts->ask(LocalTables::errorBox(st.error()));
        return;
    }
    setCaption(control, *answer);
    Q_EMIT captionChanged(control, entry.captionId);
}

void ScreenCustomizer::editColour(QWidget* area, const Entry& entry)
{
    if (!m_prompts)
        return;
    // The dialog opens at the area's current Window colour.
    const auto chosen = m_prompts->colour(areaColour(area));
    // A cancelled dialog or an invalid colour stores nothing.
    if (!chosen || !chosen->isValid())
        return;
    if (const Status st = m_screens.setColour(entry.colourId, *chosen); !st) {
        m_prompts->ask(LocalTables::errorBox(st.error()));
        return;
    }
    setAreaColour(area, *chosen);
    Q_EMIT colourChanged(area, entry.colourId);
}

} // namespace quelvo
