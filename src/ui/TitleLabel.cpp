/*
 * Builds a bold label with the given text and object name, owned by the given parent widget.
 */
#include "ui/TitleLabel.h"

#include <QLabel>

namespace quelvo {

QLabel* titleLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace quelvo
