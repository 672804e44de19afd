/*
 * Opens the Qt print dialog and print preview dialog modally, parented to the widget held by
 * WidgetPrintDialogs, and titled from the job title.
 */
#include "printing/WidgetPrintDialogs.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace quelvo {

bool WidgetPrintDialogs::choosePrinter(QPrinter& printer, const QString& title)
{
    // The dialog edits the caller's printer directly, so the chosen settings stay on it after an
    // accepted dialog.
    QPrintDialog dialog(&printer, m_parent);
    // An empty title gives "Imprimir"; otherwise it gives "Imprimir - " followed by the title.
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Imprimir") : QStringLiteral("Imprimir - ") + title);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetPrintDialogs::preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Visualizar impressão - ") + title);
    // The callback runs each time the preview asks for pages. Capturing paint by reference holds
    // only while exec is running, which ends before this function returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

} // namespace quelvo
