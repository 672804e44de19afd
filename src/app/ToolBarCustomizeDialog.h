#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace quelvo {

// "Configurar comandos": which commands stand on the tool bar, and in which order.
class ToolBarCustomizeDialog : public QDialog
{
    Q_OBJECT
public:
    // `current`: the commands on the tool bar now, in order.
    explicit ToolBarCustomizeDialog(const QStringList& current, QWidget* parent = nullptr);

    // The commands checked, in the order of the list.
    QStringList chosen() const;
    void setChosen(const QStringList& names);

private:
    void move(int delta);
    QListWidget* m_list = nullptr;
};

} // namespace quelvo
