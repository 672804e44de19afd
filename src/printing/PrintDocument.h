#pragma once

#include "core/Result.h"

#include <QPageLayout>
#include <QString>

namespace quelvo {

class PrintCanvas;

// One printing of one document: an object made for the printing, which computes its
// geometry from the canvas and draws its sections in order. draw() runs inside a started
// print job; an error (a screen-table value that is not a number, for instance) stops
// the drawing and is shown to the user, and the job is still ended.
class PrintDocument
{
public:
    virtual ~PrintDocument() = default;

    // The job's name, also the suggested PDF file name.
    virtual QString title() const = 0;
    virtual QPageLayout::Orientation orientation() const { return QPageLayout::Portrait; }
    virtual Status draw(PrintCanvas& canvas) = 0;
};

} // namespace quelvo
