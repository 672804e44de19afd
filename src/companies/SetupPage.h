#pragma once

#include <QString>
#include <QWidget>

namespace quelvo {

class RecordSet;

// A page of Setup. The Setup window's tool bar acts on the page shown: "Novo" inserts into
// the page's record set, "Deleta" runs the page's own delete, save and "Cancelar" end its
// edit, the navigator moves its cursor. A page says when it is being edited (editingChanged)
// so that the tool bar and the caption follow.
class SetupPage : public QWidget
{
    Q_OBJECT
public:
    explicit SetupPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // The set the tool bar and the navigator work on; null for pages without one.
    virtual RecordSet* recordSet() const = 0;
    // Whether the page's set (or one nested in it) is being edited.
    virtual bool isEditing() const = 0;

    virtual void newRecord() = 0;
    virtual void deleteRecord() = 0;
    // Whether the tool bar's "Deleta" means anything on this page.
    virtual bool canDelete() const { return true; }
    // Saves the page; false when the page is still being edited afterwards (refused or failed).
    virtual bool save() = 0;
    virtual void cancel() = 0;

    // The name shown in the caption while the page edits: the set's name without its
    // first three letters ("cdsCoordenador" → "Coordenador").
    virtual QString editedName() const;

    // The question asked when the page is left while it is edited, in place of Setup's
    // own; asked as a confirmation: "Sim" saves, "Cancelar" stays on the page. Empty: Setup's.
    virtual QString leaveQuestion() const { return {}; }

Q_SIGNALS:
    void editingChanged();
};

} // namespace quelvo
