#pragma once

#include "printing/RecordingCanvas.h"

#include <QImage>
#include <QList>

#include <functional>

class QPainter;

namespace quelvo::bench {

// The bare side of a drawing benchmark: what a document or picture drew on a RecordingCanvas,
// drawn again by a plain QPainter, with fonts made as a plain program makes them (face, pixel
// size, weight, slant; each made once), pens and brushes as recorded, `image` for every image
// item and `newPage` for every page break. The same items in the same fonts, without the
// canvas, the settings or the layout rules.
void replay(QPainter& painter, const QList<RecordedItem>& items, const QImage& image = {},
            const std::function<void()>& newPage = {});

} // namespace quelvo::bench
