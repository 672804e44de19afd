#pragma once

#include "data/RecordSet.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QToolBar;

namespace quelvo {

class AppContext;
class FieldBinder;

// The record window most data windows are built on: a fixed tool bar ("Novo", "Editar",
// "Salvar", "Cancelar", "Deletar", "Imprimir", "Pesquisar", "Fechar") whose actions follow
// the state of the window's record set, a content area for the window's own controls, a
// field binder for them, and a placement remembered per window name (the object name).
//
// A derived window sets its object name, puts its controls in contentArea(), binds its
// record set with setRecordSet() and its fields with binder(), and supplies the operations
// the actions call: search, delete, new, edit, cancel and save (and print, when it prints).
// Its own narrowing of the actions goes in refineActions(); installFieldNavigation() gives
// its fields the keyboard of a data-entry form. It lives in a sub-window of the main frame's
// MDI area, or on its own.
class RecordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordWindow(AppContext& context, QWidget* parent = nullptr);
    ~RecordWindow() override;

    AppContext& context() const { return m_context; }

    // The set whose state drives the tool bar. Without one, the actions keep whatever
    // enabled state they had.
    void setRecordSet(RecordSet* set);
    RecordSet* recordSet() const { return m_set; }
    FieldBinder* binder() const { return m_binder; }

    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* contentArea() const { return m_content; }
    QWidget* buttonFor(QAction* action) const;

    QAction* actNovo() const { return m_actNovo; }
    QAction* actEdita() const { return m_actEdita; }
    QAction* actSalva() const { return m_actSalva; }
    QAction* actCancela() const { return m_actCancela; }
    QAction* actDeleta() const { return m_actDeleta; }
    QAction* actImprimir() const { return m_actImprimir; }
    QAction* actPesquisa() const { return m_actPesquisa; }
    QAction* actFecha() const { return m_actFecha; }

    // The key of the window's placement: its object name.
    QString windowName() const { return objectName(); }
    // The widget whose position and size are remembered: the MDI sub-window holding this
    // window, or the window itself when it stands alone; null when it is embedded elsewhere.
    QWidget* placementFrame() const;
    bool restorePlacement();
    void savePlacement();

    // Closes the window, or the MDI sub-window that holds it, through the close rules.
    void closeWindow();

    // Enables the actions from the set's state (done on every change of the set), then lets
    // the window refine them (refineActions()).
    void updateActions();

protected:
    // The window's operations, called by the actions.
    virtual void search() = 0;
    virtual void deleteRecord() = 0;
    // Appends a record.
    virtual void newRecord();
    // Puts the current record in edit.
    virtual void editRecord();
    // Cancels the edit.
    virtual void cancelEdit();
    // Writes the controls, posts and, for a set read from the database, applies (discarding
    // every pending change when the database refuses).
    virtual void saveRecord();
    // The window's own print; none in the base window.
    virtual void print() {}

    // The window's own narrowing of the tool bar and of its other buttons, run at the end of
    // every updateActions() (after the base has set the actions from the set's state): an
    // action whose window is not there yet, a button that needs a current record.
    virtual void refineActions() {}

    // Enter moves to the next field and the Up and Down arrows to the next or previous one,
    // for the line edits and pickers in contentArea() when this is called (once the window's
    // form is set up). In a picker the arrows stay with its list. Ctrl or Alt leave the keys
    // alone.
    void installFieldNavigation();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the window may close. The base asks, while the set is being edited,
    // "Salvar as alterações efetuadas?" under "AVISO": Sim saves (and the window stays when
    // saving fails), Não cancels the edit, closing the box keeps the window open.
    virtual bool queryClose();
    bool askSaveBeforeClose(const QString& title, const QString& text);

    // Reports an error to the user through the program's message boxes.
    void showError(const QString& text) const;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* createAction(const QString& name, const QString& text, const QString& buttonText);
    void runNovo();
    void runEdita();
    void runSalva();
    void runCancela();
    void runDeleta();
    void runImprimir();
    void runPesquisa();

    AppContext& m_context;
    QPointer<RecordSet> m_set;
    QList<QMetaObject::Connection> m_setConnections;
    FieldBinder* m_binder = nullptr;
    QToolBar* m_toolBar = nullptr;
    QWidget* m_content = nullptr;
    QAction* m_actNovo = nullptr;
    QAction* m_actEdita = nullptr;
    QAction* m_actSalva = nullptr;
    QAction* m_actCancela = nullptr;
    QAction* m_actDeleta = nullptr;
    QAction* m_actImprimir = nullptr;
    QAction* m_actPesquisa = nullptr;
    QAction* m_actFecha = nullptr;
    bool m_placementRestored = false;
    bool m_placementSaved = false;
};

} // namespace quelvo
