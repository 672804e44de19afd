#pragma once

#include <array>

namespace quelvo {

class PrintCanvas;

// The geometry of one printing, computed from the canvas's resolution and page size and
// the document's horizontal offset, plus the running vertical position:
//
//   half = round(page width / 2) + offset   the x of the centre line
//   u    = round(dpiX / 25)                 horizontal unit, about one millimetre
//   v    = round(dpiY / 25)                 vertical unit
//   col  = round(half / 16)                 column unit
//   line = the text height of the current font, read from the canvas every time
//
// Every division rounds half to even. Build it after the orientation is set (the page
// size is read once, here).
class PageGeometry
{
public:
    // One copy of the two-copy landscape layout.
    struct Copy
    {
        int frameLeft = 0;
        int frameRight = 0;
        int textStart = 0;
        int centre = 0;
    };

    PageGeometry(PrintCanvas& canvas, int offset = 0);

    PrintCanvas& canvas() const { return *m_canvas; }

    int dpiX() const { return m_dpiX; }
    int dpiY() const { return m_dpiY; }
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }
    int offset() const { return m_offset; }
    int half() const { return m_half; }
    int u() const { return m_u; }
    int v() const { return m_v; }
    int col() const { return m_col; }

    // Centres of the two copies: c1 = round(half / 2), c2 = c1 + half.
    int c1() const;
    int c2() const;

    // Running vertical position, device pixels from the top of the page.
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    void moveY(int dy) { m_y += dy; }

    // Height of a line in the canvas's current font.
    int line() const;
    // round(line / divisor).
    int lineFraction(int divisor) const;
    // y += line + round(line / divisor).
    void advance(int divisor);
    // Skip n lines: y += n × line.
    void advanceLines(int n = 1);

    // Pens: frames round(dpiX / 80) (about 0.3 mm), fine rules round(dpiX / 240).
    int framePenWidth() const;
    int fineRuleWidth() const;

    // Two-copy landscape layout. Left copy: frame 5u .. half − 7u, text from 6u, centre c1.
    // Right copy: frame half + 7u .. page width − 5u, text from half + 8u, centre c2.
    Copy leftCopy() const;
    Copy rightCopy() const;
    std::array<Copy, 2> copies() const { return {leftCopy(), rightCopy()}; }
    // Frames run from 12v down to page height − (round(dpiY / 2) + u).
    int frameTop() const;
    int frameBottom() const;

    // Portrait single page: the printing area reaches round(dpiX × 3.9) to the left of the
    // centre line, and round(dpiX × 5.34) as the wider reach.
    int portraitReach() const;
    int portraitWideReach() const;

private:
    PrintCanvas* m_canvas;
    int m_dpiX;
    int m_dpiY;
    int m_pageWidth;
    int m_pageHeight;
    int m_offset;
    int m_half;
    int m_u;
    int m_v;
    int m_col;
    int m_y = 0;
};

} // namespace quelvo
