#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quelvo {

// A page's or a panel's title: a label in bold type, named for tests and the screen table.
QLabel* titleLabel(const QString& text, const QString& objectName, QWidget* parent);

} // namespace quelvo
