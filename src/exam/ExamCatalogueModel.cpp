/*
 * Adapts the catalogue's record set to a three-column grid (name, button number, key). It
 * overrides the edit role of the button column, the flags of the key column and the horizontal
 * titles. setOrderedColumn stores which title is highlighted and makes the view repaint the
 * titles.
 */
#include "exam/ExamCatalogueModel.h"

#include "data/RecordSet.h"

#include <QFont>

namespace quelvo {

namespace {

const QString kExame = QStringLiteral("EXAME");
const QString kBotao = QStringLiteral("BOTAO");
const QString kExameId = QStringLiteral("EXAMEID");

} // namespace

// The field list fixes the column order: 0 name, 1 button, 2 key, the indexes the window's resize
// modes use.
ExamCatalogueModel::ExamCatalogueModel(RecordSet* set, QObject* parent)
    : RecordSetModel(set, {kExame, kBotao, kExameId}, parent)
{
}

QVariant ExamCatalogueModel::data(const QModelIndex& index, int role) const
{
    // The button number is typed in a plain line: empty means no button.
    if (role == Qt::EditRole && fieldAt(index.column()) == kBotao) {
        // A null button gives an empty string, so the line editor opens blank.
        const QVariant v = RecordSetModel::data(index, role);
        return v.isNull() ? QString() : v.toString();
    }
    return RecordSetModel::data(index, role);
}

bool ExamCatalogueModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole && fieldAt(index.column()) == kBotao) {
        // Whitespace is trimmed: " 12 " stores the integer 12, an empty line stores null (no
        // button), and "1a" is refused with false, leaving the stored value as it was; the 1..82
        // range is left to the catalogue's check.
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return RecordSetModel::setData(index, QVariant(), role);
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok)
            return false;
        return RecordSetModel::setData(index, number, role);
    }
    return RecordSetModel::setData(index, value, role);
}

Qt::ItemFlags ExamCatalogueModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = RecordSetModel::flags(index);
    // The key is drawn from the sequence, so its column is never editable.
    if (fieldAt(index.column()) == kExameId)
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant ExamCatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return RecordSetModel::headerData(section, orientation, role);
    const QString field = fieldAt(section);
    switch (role) {
    case Qt::DisplayRole:
        if (field == kExame)
            return QStringLiteral("Exame");
        if (field == kBotao)
            return QStringLiteral("Botão");
        if (field == kExameId)
            return QStringLiteral("Código");
        break;
    case Qt::BackgroundRole:
        // Only the ordered column's title gets the colour and the bold font; other roles and
        // titles fall through to the base model.
        if (section == m_orderedColumn)
            return kOrderColour;
        break;
    case Qt::FontRole:
        if (section == m_orderedColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    default:
        break;
    }
    return RecordSetModel::headerData(section, orientation, role);
}

void ExamCatalogueModel::setOrderedColumn(int column)
{
    m_orderedColumn = column;
    // Every title is announced as changed, so the previously highlighted one loses its colour as
    // well.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace quelvo
