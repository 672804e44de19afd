/*
 * Builds a main window named "frmPrincipal", 1024 by 700 pixels, with an MDI area as its central
 * widget, and keeps the context it is given.
 */
#include "MainFrame.h"

#include "AppContext.h"

#include <QMdiArea>

namespace quelvo {

MainFrame::MainFrame(AppContext& context, QWidget* parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Quelvo"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    resize(1024, 700);
}

} // namespace quelvo
