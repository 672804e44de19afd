#pragma once

#include <QList>
#include <QPair>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

namespace quelvo {

// A grid column that holds a key and shows a name: the cell shows the name of its key and
// is edited with a picker of names. The choices are asked for each edit, so that they may
// depend on the row (the agents of the row's risk type).
class PickerDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Choice = QPair<QVariant, QString>; // key, name
    using Choices = std::function<QList<Choice>(const QModelIndex& index)>;
    using Name = std::function<QString(const QVariant& key)>;

    PickerDelegate(Choices choices, Name name, QObject* parent = nullptr);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Choices m_choices;
    Name m_name;
};

} // namespace quelvo
