#pragma once

#include "core/Result.h"
#include "data/RecordSet.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quelvo {

// Binds edit controls to fields of a record set's current row.
//  - The controls show the current row and follow it (scrolling, reopening, values set by
//    the program).
//  - They are read-only while the set is browsing and editable while it is being edited or
//    inserted; only then does typing write into the field. Typing never starts an edit.
//  - Empty text is a null value and a null value is empty text. Dates are dd/MM/yyyy and
//    numbers use the decimal comma.
//  - Text that cannot be read as the field's type (a date half typed) is not written while
//    typing; commit() reports it, naming the field, and is what a save calls before posting.
//  - A line edit bound with bindOnLeave() is written when the user leaves it (or at commit())
//    rather than at each key, for fields whose checks ask the user something or whose stored
//    form differs from the text shown: a masked number stored without its separators, a date
//    checked only once it is complete.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    // Text shown for the current row, and the value read back from the text.
    using ToText = std::function<QString(const RecordSet& set)>;
    using FromText = std::function<Result<QVariant>(const QString& text)>;

    explicit FieldBinder(RecordSet* set = nullptr, QObject* parent = nullptr);

    void setRecordSet(RecordSet* set);
    RecordSet* recordSet() const { return m_set; }

    void bind(QLineEdit* edit, const QString& field);
    void bind(QPlainTextEdit* edit, const QString& field);
    // Checked/unchecked values; when not given, by the field's type: true/false for a
    // boolean, 1/0 for a number, "S"/"N" for text.
    void bind(QCheckBox* box, const QString& field, const QVariant& checkedValue = {},
              const QVariant& uncheckedValue = {});
    // The item whose data (or, for items without data, whose text) equals the value; an
    // editable combo box shows and writes its text.
    void bind(QComboBox* combo, const QString& field);
    // Written when the user leaves the control, and at commit() when its text says something
    // other than the field. Without `toText`/`fromText`, the field's own text and reading
    // (textFor, valueFor). `fromText` may ask the user about the value and end the edit (a
    // new row dropped); nothing is written then. A control that is always read-only follows
    // every change of the row (computed values).
    void bindOnLeave(QLineEdit* edit, const QString& field, ToText toText = {}, FromText fromText = {});
    void unbind(QWidget* widget);

    // A control that stays read-only whatever the set's state (keys, computed values).
    void setAlwaysReadOnly(QWidget* widget, bool readOnly = true);
    // Whether the binder makes the controls read-only while browsing (on by default).
    void setManageReadOnly(bool manage);

    // Typing into (or choosing in) the control while the set is not being edited first starts
    // the edit through `begin` (which may append the row when there is none); what the user
    // typed or chose is put back once the row is shown. A refused start goes to `refused` and
    // the controls show the row again. Call it before binding the control, so that the edit
    // has begun when the binder writes.
    void beginEditOnTyping(QWidget* control, std::function<Status()> begin, std::function<void(const Status&)> refused);

    // Shows the current row again in every control.
    void refresh();
    // Whether the binder itself is putting the row into the controls (their change signals
    // then come from the program, not from the user).
    bool isShowing() const { return m_updating; }
    // While editing, writes every control into its field, in the order they were bound. An
    // error names the first field whose text cannot be read, and the focus goes to its
    // control. When a field's own check ends the edit (a new row dropped), nothing further
    // is written.
    Status commit();

    // Text shown for a value of a field of the given type, and the value read back from a
    // text (an error message when it cannot be read).
    static QString textFor(const QVariant& value, QMetaType::Type type);
    static Result<QVariant> valueFor(const QString& text, QMetaType::Type type);

private:
    enum class Kind { LineEdit, PlainText, CheckBox, ComboBox, LineEditOnLeave };
    struct Binding
    {
        Kind kind;
        QPointer<QWidget> widget;
        QString field;
        QVariant checked;
        QVariant unchecked;
        bool alwaysReadOnly = false;
        ToText toText = {};
        FromText fromText = {};
    };

    void add(Binding binding);
    Binding* find(QWidget* widget);
    QMetaType::Type fieldType(const QString& field) const;
    QString fieldCaption(const QString& field) const;
    void show(Binding& b);
    void applyReadOnly(Binding& b);
    void applyReadOnlyAll();
    Result<QVariant> read(const Binding& b) const;
    QString onLeaveText(const Binding& b) const;
    Status commitOnLeave(QWidget* widget);
    void userEdited(QWidget* widget);
    void onStateChanged();
    void onValueChanged(int row, int column);
    void attachSet();

    QPointer<RecordSet> m_set;
    std::vector<Binding> m_bindings;
    QList<QMetaObject::Connection> m_setConnections;
    QWidget* m_writing = nullptr; // the control whose typing is being written
    bool m_updating = false;
    bool m_manageReadOnly = true;
};

} // namespace quelvo
