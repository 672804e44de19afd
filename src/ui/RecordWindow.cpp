/*
 * Base widget for a record-editing window: a toolbar of eight actions over a content area, plus a
 * FieldBinder that ties the content's fields to a record set. The set's state, reset and cursor
 * signals drive updateActions, and the run slots call steps such as newRecord, saveRecord or
 * search. Closing asks whether to save an open edit first. The window's placement is restored at
 * its first show and saved when it closes, or when it is destroyed if it was not saved before.
 */
#include "ui/RecordWindow.h"

#include "core/AppContext.h"
#include "core/Prompts.h"
#include "data/RecordSet.h"
#include "ui/DatabaseErrorPrompt.h"
#include "ui/FieldBinder.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace quelvo {

RecordWindow::RecordWindow(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    // The first text labels the action; the second, with its & mnemonic, becomes the toolbar
    // button's text.
    m_actNovo = createAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), QStringLiteral("Novo"));
    m_actEdita = createAction(QStringLiteral("actEdita"), QStringLiteral("&Edita"), QStringLiteral("&Editar"));
    m_actSalva = createAction(QStringLiteral("actSalva"), QStringLiteral("&Salva"), QStringLiteral("&Salvar"));
    m_actCancela = createAction(QStringLiteral("actCancela"), QStringLiteral("&Cancela"), QStringLiteral("&Cancelar"));
    m_actDeleta = createAction(QStringLiteral("actDeleta"), QStringLiteral("&Deleta"), QStringLiteral("&Deletar"));
    m_actImprimir = createAction(QStringLiteral("actImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    m_actPesquisa =
        createAction(QStringLiteral("actPesquisa"), QStringLiteral("&Pesquisa"), QStringLiteral("&Pesquisar"));
    m_actFecha = createAction(QStringLiteral("actFecha"), QStringLiteral("&Fecha"), QStringLiteral("&Fechar"));

    connect(m_actNovo, &QAction::triggered, this, &RecordWindow::runNovo);
    connect(m_actEdita, &QAction::triggered, this, &RecordWindow::runEdita);
    connect(m_actSalva, &QAction::triggered, this, &RecordWindow::runSalva);
    connect(m_actCancela, &QAction::triggered, this, &RecordWindow::runCancela);
    connect(m_actDeleta, &QAction::triggered, this, &RecordWindow::runDeleta);
    connect(m_actImprimir, &QAction::triggered, this, &RecordWindow::runImprimir);
    connect(m_actPesquisa, &QAction::triggered, this, &RecordWindow::runPesquisa);
    connect(m_actFecha, &QAction::triggered, this, &RecordWindow::closeWindow);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    layout->addWidget(m_content, 1);

    m_binder = new FieldBinder(nullptr, this);
}

RecordWindow::~RecordWindow()
{
    // A window standing alone that is destroyed without being closed still keeps its place.
    if (m_placementRestored && !m_placementSaved && isWindow())
        savePlacement();
}

QAction* RecordWindow::createAction(const QString& name, const QString& text, const QString& buttonText)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setIconText(buttonText);
    QString plain = buttonText;
    // The tooltip is the button text without the &, so "&Editar" shows "Editar".
    plain.remove(QLatin1Char('&'));
    action->setToolTip(plain);
    m_toolBar->addAction(action);
    if (QWidget* button = m_toolBar->widgetForAction(action)) {
        // The button's object name comes from the action's: "actNovo" drops "act" and lowers its
        // first letter, giving "novoToolButton".
        QString buttonName = name.mid(3);
        buttonName[0] = buttonName[0].toLower();
        button->setObjectName(buttonName + QStringLiteral("ToolButton"));
    }
    return action;
}

QWidget* RecordWindow::buttonFor(QAction* action) const
{
    return m_toolBar->widgetForAction(action);
}

void RecordWindow::setRecordSet(RecordSet* set)
{
    // Only the connections made here are dropped, so the binder's own links to the old set are
    // left to setRecordSet on the binder.
    for (const auto& c : m_setConnections)
        disconnect(c);
    m_setConnections.clear();
    m_set = set;
    m_binder->setRecordSet(set);
    if (!set)
        return;
    m_setConnections << connect(set, &RecordSet::stateChanged, this, &RecordWindow::updateActions);
    m_setConnections << connect(set, &RecordSet::dataReset, this, &RecordWindow::updateActions);
    m_setConnections << connect(set, &RecordSet::currentChanged, this, &RecordWindow::updateActions);
    updateActions();
}

void RecordWindow::updateActions()
{
    if (!m_set)
        return;
    // While editing, only Save and Cancel are enabled. refineActions runs last, so its settings
    // override these.
    const bool editing = m_set->isEditing();
    for (QAction* a : {m_actPesquisa, m_actFecha, m_actNovo, m_actEdita, m_actDeleta, m_actImprimir})
        a->setEnabled(!editing);
    m_actSalva->setEnabled(editing);
    m_actCancela->setEnabled(editing);
    refineActions();
}

namespace {

// A picker, or the text entry inside an editable one.
bool isPicker(const QWidget* widget)
{
    // The text entry of an editable combo box has the box as its parent widget.
    return qobject_cast<const QComboBox*>(widget) ||
           (qobject_cast<const QLineEdit*>(widget) && qobject_cast<const QComboBox*>(widget->parentWidget()));
}

} // namespace

void RecordWindow::installFieldNavigation()
{
    // Only fields already inside the content area get the filter, so this must run after they are
    // created.
    for (QWidget* w : m_content->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && m_content->isAncestorOf(widget) &&
        (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Up and Down are left to pickers, where they change the chosen item.
        const bool arrow = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !isPicker(widget);
        if ((enter || arrow) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Enter and Down go to the next field and Up to the previous one. Returning true keeps
            // the key from the field.
            focusNextPrevChild(key->key() != Qt::Key_Up);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordWindow::runNovo()
{
    newRecord();
}

void RecordWindow::runEdita()
{
    if (m_set && m_set->isActive())
        editRecord();
}

void RecordWindow::runSalva()
{
    saveRecord();
}

void RecordWindow::runCancela()
{
    cancelEdit();
}

void RecordWindow::runDeleta()
{
    if (m_set && m_set->isActive() && !m_set->isEmpty())
        deleteRecord();
}

void RecordWindow::runImprimir()
{
    print();
}

void RecordWindow::runPesquisa()
{
    search();
}

void RecordWindow::newRecord()
{
    if (!m_set)
        return;
    const Status st = m_set->append();
    if (!st)
        showError(st.error().text());
}

void RecordWindow::editRecord()
{
    if (!m_set)
        return;
    const Status st = m_set->edit();
    if (!st)
        showError(st.error().text());
}

void RecordWindow::cancelEdit()
{
    if (m_set)
        m_set->cancel();
}

void RecordWindow::saveRecord()
{
    if (!m_set || !m_set->isEditing())
        return;
    // The binder writes the fields into the record before post. Each step stops at the first error
    // and shows it.
    Status st = m_binder->commit();
    if (!st) {
        showError(st.error().text());
        return;
    }
    st = m_set->post();
    if (!st) {
        showError(st.error().text());
        return;
    }
    // Without a provider, post ends the save; with one, the change is also applied or discarded.
    if (!m_set->hasProvider())
        return;
    st = m_set->applyOrDiscard();
    if (!st)
        showError(st.error().text());
}

bool RecordWindow::queryClose()
{
    if (!m_set || !m_set->isEditing())
        return true;
    return askSaveBeforeClose(QStringLiteral("AVISO"), QStringLiteral("Salvar as alterações efetuadas?"));
}

bool RecordWindow::askSaveBeforeClose(const QString& title, const QString& text)
{
    // With no prompts to ask through, the close is refused.
    if (!m_context.prompts)
        return false;
    const int answer = m_context.prompts->ask(
        {MessageRequest::Kind::Warning, title, text, {QStringLiteral("Sim"), QStringLiteral("Não")}, 0});
    if (answer == 0) {
        saveRecord();
        // The window closes only if the save ended editing, so a failed save keeps it open.
        return !m_set || !m_set->isEditing();
    }
    if (answer == 1) {
        cancelEdit();
        return true;
    }
    // Any other answer keeps the window open.
    return false;
}

void RecordWindow::showError(const QString& text) const
{
    DatabaseErrorPrompt::show(m_context, text);
}

QWidget* RecordWindow::placementFrame() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    // The frame whose geometry is kept: the MDI sub-window around this widget, the widget itself
    // when it is a top-level window, or none when it is embedded.
    return isWindow() ? const_cast<RecordWindow*>(this) : nullptr;
}

bool RecordWindow::restorePlacement()
{
    QWidget* frame = placementFrame();
    if (!frame || windowName().isEmpty())
        return false;
    return WindowPlacement::restore(frame, windowName());
}

void RecordWindow::savePlacement()
{
    QWidget* frame = placementFrame();
    if (!frame || windowName().isEmpty() || frame->isMinimized())
        return;
    // A maximised or full-screen window has its normal geometry written instead, so it comes back
    // at its normal size.
    if (frame->isWindow() && (frame->isMaximized() || frame->isFullScreen()))
        WindowPlacement::write(windowName(), frame->normalGeometry());
    else
        WindowPlacement::save(frame, windowName());
    m_placementSaved = true;
}

void RecordWindow::closeWindow()
{
    // Inside an MDI area the sub-window is closed, so the frame goes away together with this
    // widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    if (!queryClose()) {
        // Ignoring the event keeps the window open when the answer is not to close or when the
        // save fails.
        event->ignore();
        return;
    }
    savePlacement();
    QWidget::closeEvent(event);
}

void RecordWindow::showEvent(QShowEvent* event)
{
    // Placement is restored only at the first show. The saved flag is cleared so that the
    // destructor can still save it if no close does.
    if (!m_placementRestored) {
        m_placementRestored = true;
        m_placementSaved = false;
        restorePlacement();
    }
    QWidget::showEvent(event);
}

} // namespace quelvo
