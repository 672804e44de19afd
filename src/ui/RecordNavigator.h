#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace quelvo {

class RecordSet;

// A row of buttons that moves a record set's cursor ("|<", "<", ">", ">|"), with optional
// commands of the panel that owns it (new, save, cancel, delete) and an optional "n/count"
// label. The moving buttons work while the set is browsing; save and cancel while it (or a
// set nested in it) is edited; new and delete while it browses. The commands run what the
// owner gives them, so that the owner shows what they return.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, New, Save, Cancel, Delete };
    using Command = std::function<void()>;
    // How the owner moves the cursor (a move may need to write what follows the set first);
    // by default the set moves itself.
    using Mover = std::function<void(int row)>;

    explicit RecordNavigator(const QString& objectNamePrefix, QWidget* parent = nullptr);

    void setRecordSet(RecordSet* set);
    RecordSet* recordSet() const { return m_set; }
    void setMover(Mover mover) { m_mover = std::move(mover); }
    // Shows the command's button and gives it its action.
    void setCommand(Button button, const QString& hint, Command command);
    void setCountShown(bool shown);

    QToolButton* button(Button which) const;
    QLabel* countLabel() const { return m_count; }

    // Enabled states and the count from the set.
    void updateState();

private:
    void moveBy(Button which);

    QPointer<RecordSet> m_set;
    QToolButton* m_buttons[Delete + 1] = {};
    Command m_commands[Delete + 1];
    QLabel* m_count = nullptr;
    Mover m_mover;
};

} // namespace quelvo
