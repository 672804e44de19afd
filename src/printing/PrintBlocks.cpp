/*
 * Draws the blocks shared by documents on the geometry's canvas at its running y. A FontSection
 * scopes each font-size change, so the size comes back when the block ends; pen changes are not
 * scoped. Blocks that advance y use the line of the font in effect at that moment.
 */
#include "printing/PrintBlocks.h"

#include "printing/FontSection.h"
#include "printing/PageGeometry.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintMath.h"
#include "printing/PrintTexts.h"

namespace quelvo {

void PrintBlocks::drawTwoCopyFrames(PageGeometry& g)
{
    PrintCanvas& canvas = g.canvas();
    // The width is not restored, so the fold marks and any later rules use it too.
    canvas.setPenWidth(g.framePenWidth());
    for (const PageGeometry::Copy& copy : g.copies())
        canvas.drawRect(copy.frameLeft, g.frameTop(), copy.frameRight, g.frameBottom());
    // With 14 and u = 24 (600 dpi), the top stroke ends at 336 pixels.
    drawFoldMarks(g, 14);
}

void PrintBlocks::drawFoldMarks(PageGeometry& g, int topUnits)
{
    PrintCanvas& canvas = g.canvas();
    const int x = g.half();
    // A page height of 4800 with u = 24 gives a middle of 2400 and a middle stroke from 2280 to
    // 2520.
    const int middle = divRound(g.pageHeight(), 2);
    canvas.drawLine(x, 0, x, topUnits * g.u());
    canvas.drawLine(x, middle - 5 * g.u(), x, middle + 5 * g.u());
    canvas.drawLine(x, g.pageHeight() - 10 * g.u(), x, g.pageHeight());
}

void PrintBlocks::drawTitleInCopies(PageGeometry& g, const QString& title, int size, bool practiceLogoExists)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(size);
    // With the logo, the title goes on the copies' right frame edges and y stays put.
    if (practiceLogoExists) {
        for (const PageGeometry::Copy& copy : g.copies())
            canvas.drawTextRight(copy.frameRight, g.y(), title);
        return;
    }
    for (const PageGeometry::Copy& copy : g.copies())
        canvas.drawTextCentred(copy.centre, g.y(), title);
    // This runs while the section still holds the title size, so the line is the title's height.
    g.advanceLines(1);
}

void PrintBlocks::drawTitleCentred(PageGeometry& g, const QString& title, int size)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(size);
    canvas.drawTextCentred(g.half(), g.y(), title);
    g.advanceLines(1);
}

void PrintBlocks::drawPracticeHeader(PageGeometry& g, const Session& session, int size)
{
    PrintCanvas& canvas = g.canvas();
    const FontSection section(canvas);
    canvas.setFontSize(size);
    // y is not advanced; the caller moves it.
    canvas.drawTextCentred(g.half(), g.y(), PrintTexts::practiceName(session));
}

void PrintBlocks::drawSignatureBlock(PageGeometry& g, const QList<int>& centres, const QString& physicianLine)
{
    PrintCanvas& canvas = g.canvas();
    // The rule uses the caller's font, because it is drawn before the section changes the size.
    for (int centre : centres)
        canvas.drawTextCentred(centre, g.y(), PrintTexts::kSignatureRule);
    // This uses the caller's line: a line of 100 pixels gives y += 100 + 5.
    g.advance(20);
    const FontSection section(canvas);
    canvas.setFontSize(5);
    for (int centre : centres)
        canvas.drawTextCentred(centre, g.y(), physicianLine);
}

void PrintBlocks::drawPlaceAndDate(PageGeometry& g, int x, const Session& session, const QDate& date)
{
    g.canvas().drawText(x, g.y(), PrintTexts::placeAndDate(session, date));
}

void PrintBlocks::drawCopyTexts(PageGeometry& g, const QString& left, const QString& right)
{
    PrintCanvas& canvas = g.canvas();
    // An empty argument falls back to the standard copy text; y does not move.
    canvas.drawText(g.leftCopy().textStart, g.y(), left.isEmpty() ? PrintTexts::kFirstCopy : left);
    canvas.drawText(g.rightCopy().textStart, g.y(), right.isEmpty() ? PrintTexts::kSecondCopy : right);
}

} // namespace quelvo
