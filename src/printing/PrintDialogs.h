#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace quelvo {

// The print dialogs, behind an interface so that tests never open one.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;

    // The printer dialog (printer, copies); false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, const QString& title) = 0;
    // The print preview of `printer`; `paint` draws the document on the printer it is given,
    // as often as the preview needs. Returns when the preview is closed.
    virtual void preview(QPrinter& printer, const QString& title, const std::function<void(QPrinter&)>& paint) = 0;
};

} // namespace quelvo
