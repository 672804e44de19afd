#pragma once

#include <QMainWindow>

class QMdiArea;

namespace quelvo {

class AppContext;

// The frame inside which every window of the program opens.
class MainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainFrame(AppContext& context, QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return m_mdi; }

private:
    AppContext& m_context;
    QMdiArea* m_mdi = nullptr;
};

} // namespace quelvo
