#pragma once

#include "printing/PrintCanvas.h"

namespace quelvo {

// A section of a document: the font size in force on entry comes back on exit, and the
// style is set back to plain.
class FontSection
{
public:
    explicit FontSection(PrintCanvas& canvas) : m_canvas(canvas), m_size(canvas.fontSize()) {}
    ~FontSection()
    {
        m_canvas.setFontSize(m_size);
        m_canvas.setPlainStyle();
    }
    FontSection(const FontSection&) = delete;
    FontSection& operator=(const FontSection&) = delete;

private:
    PrintCanvas& m_canvas;
    int m_size;
};

} // namespace quelvo
