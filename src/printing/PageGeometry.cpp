/*
 * Derives page measures from the canvas's resolution and size, which are read once at
 * construction. Line heights follow the canvas's current font, and m_y carries the running
 * vertical position.
 */
#include "printing/PageGeometry.h"

#include "printing/PrintCanvas.h"
#include "printing/PrintMath.h"

namespace quelvo {

PageGeometry::PageGeometry(PrintCanvas& canvas, int offset)
    : m_canvas(&canvas), m_dpiX(canvas.dpiX()), m_dpiY(canvas.dpiY()), m_pageWidth(canvas.pageWidth()),
      m_pageHeight(canvas.pageHeight()), m_offset(offset)
{
    // On a 2480-pixel-wide page with offset 0, m_half is 1240, c1 is 620 and c2 is 1860.
    m_half = divRound(m_pageWidth, 2) + m_offset;
    m_u = divRound(m_dpiX, 25);
    m_v = divRound(m_dpiY, 25);
    m_col = divRound(m_half, 16);
}

int PageGeometry::c1() const
{
    return divRound(m_half, 2);
}

int PageGeometry::c2() const
{
    return c1() + m_half;
}

int PageGeometry::line() const
{
    return m_canvas->textHeight();
}

int PageGeometry::lineFraction(int divisor) const
{
    return divRound(line(), divisor);
}

void PageGeometry::advance(int divisor)
{
    // With a 60-pixel line and a divisor of 4, y moves down by 75.
    m_y += line() + lineFraction(divisor);
}

void PageGeometry::advanceLines(int n)
{
    m_y += n * line();
}

int PageGeometry::framePenWidth() const
{
    return divRound(m_dpiX, 80);
}

int PageGeometry::fineRuleWidth() const
{
    return divRound(m_dpiX, 240);
}

PageGeometry::Copy PageGeometry::leftCopy() const
{
    // The two copies mirror each other around m_half. At 300 dpi (m_u 12) on that page, the left
    // copy spans 60 to 1156 and the right copy spans 1324 to 2420.
    return Copy{5 * m_u, m_half - 7 * m_u, 6 * m_u, c1()};
}

PageGeometry::Copy PageGeometry::rightCopy() const
{
    return Copy{m_half + 7 * m_u, m_pageWidth - 5 * m_u, m_half + 8 * m_u, c2()};
}

int PageGeometry::frameTop() const
{
    return 12 * m_v;
}

int PageGeometry::frameBottom() const
{
    return m_pageHeight - (divRound(m_dpiY, 2) + m_u);
}

int PageGeometry::portraitReach() const
{
    return roundHalfEven(m_dpiX * 3.9);
}

int PageGeometry::portraitWideReach() const
{
    return roundHalfEven(m_dpiX * 5.34);
}

} // namespace quelvo
