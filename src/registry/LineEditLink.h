#pragma once

#include "core/Result.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QLineEdit;

namespace quelvo {

class RecordSet;

// A line edit tied to one field of a record set's current row, written when the user
// leaves it (or at commit) rather than at each key, for fields whose checks ask the user
// something or whose stored form differs from the text shown (a masked number stored
// without its separators, a date checked only once it is complete).
class LineEditLink : public QObject
{
    Q_OBJECT
public:
    // Text shown for the current row, and the value read back from the text.
    using ToText = std::function<QString(const RecordSet& set)>;
    using FromText = std::function<Result<QVariant>(const QString& text)>;

    LineEditLink(QLineEdit* edit, RecordSet* set, const QString& field, ToText toText, FromText fromText,
                 QObject* parent = nullptr);

    QLineEdit* edit() const;
    QString field() const { return m_field; }
    // A control that is never typed into (computed values).
    void setAlwaysReadOnly(bool readOnly);

    void refresh();
    // While the set is being edited, writes the text when it says something other than the
    // field. An error names the field when the text cannot be read.
    Status commit();

private:
    void updateReadOnly();

    QPointer<QLineEdit> m_edit;
    QPointer<RecordSet> m_set;
    QString m_field;
    ToText m_toText;
    FromText m_fromText;
    bool m_alwaysReadOnly = false;
    bool m_committing = false;
};

} // namespace quelvo
