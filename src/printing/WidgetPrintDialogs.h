/*
 * Implements PrintDialogs with modal Qt dialogs centred on an optional parent widget that can be
 * changed after construction.
 */
#pragma once

#include "printing/PrintDialogs.h"

#include <QPointer>
#include <QWidget>

namespace quelvo {

// The real dialogs: QPrintDialog and QPrintPreviewDialog.
class WidgetPrintDialogs : public PrintDialogs
{
public:
    // A null parent gives top-level dialogs.
    explicit WidgetPrintDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    // Affects only the dialogs opened after this call.
    void setParent(QWidget* parent) { m_parent = parent; }

    bool choosePrinter(QPrinter& printer, const QString& title) override;
    void preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter&)>& paint) override;

private:
    // QPointer becomes null when the widget is destroyed, so later dialogs open without a parent
    // instead of holding a dangling pointer.
    QPointer<QWidget> m_parent;
};

} // namespace quelvo
