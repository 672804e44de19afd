#pragma once

#include <QString>
#include <QStringList>

namespace quelvo {

class PrintCanvas;

// Keeps printed texts inside their columns. Every width is in device pixels and measured in
// the canvas's current font.
class DocumentFit
{
public:
    // The longest start of `text` that fits in `width`.
    static QString cut(const PrintCanvas& canvas, const QString& text, int width);

    // Makes `text` fit in `width` by changing the canvas's font: first the narrow face, then
    // smaller sizes down to `smallest`; a text still too wide is cut. Returns what to print.
    // The caller restores the font (a FontSection).
    static QString fitName(PrintCanvas& canvas, const QString& text, int width, int smallest = 6);

    // `text` broken into lines of at most `width`, at blanks where possible; a word longer
    // than the width is broken where it reaches it. An empty text gives one empty line.
    static QStringList wrap(const PrintCanvas& canvas, const QString& text, int width);

    // The "(+ n)" row that stands for n rows left out of a list.
    static QString leftOut(int n);
};

} // namespace quelvo
