#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace quelvo {

class PageGeometry;
struct Session;

// The blocks many documents share, drawn at the geometry's running y. Blocks that set a
// font size give the previous size back when they end.
class PrintBlocks
{
public:
    // Two-copy landscape frames: pen round(dpiX / 80); a rectangle around each copy from
    // 12v to page height − (round(dpiY / 2) + u); the fold strokes on the centre line.
    // The frame pen stays selected for the rules that follow.
    static void drawTwoCopyFrames(PageGeometry& geometry);

    // Three strokes on x = half: 0 to topUnits × u, round(page height / 2) ± 5u, and
    // page height − 10u to the bottom. Drawn with the current pen.
    static void drawFoldMarks(PageGeometry& geometry, int topUnits = 14);

    // Title of a two-copy document in `size` points. With the practice logo present it is
    // right-aligned to half − 7u and page width − 5u; otherwise it is centred on c1 and c2
    // and y advances one line (of the title's size).
    static void drawTitleInCopies(PageGeometry& geometry, const QString& title, int size, bool practiceLogoExists);

    // Title of a single page in `size` points, centred on the centre line; y advances one line.
    static void drawTitleCentred(PageGeometry& geometry, const QString& title, int size);

    // The practice name in upper case, or "Q U E L V O", centred on the centre line in `size` points.
    static void drawPracticeHeader(PageGeometry& geometry, const Session& session, int size);

    // The signature rule of 35 underscores centred on each of `centres` in the current
    // font; y += line + round(line / 20); `physicianLine` in size 5 centred likewise.
    static void drawSignatureBlock(PageGeometry& geometry, const QList<int>& centres, const QString& physicianLine);

    // The practice city + ", " + date (or "Em, " + date) at x.
    static void drawPlaceAndDate(PageGeometry& geometry, int x, const Session& session, const QDate& date);

    // The copy texts at each copy's text start: "1ª via da empresa." and
    // "2ª via do funcionário." unless the document gives its own.
    static void drawCopyTexts(PageGeometry& geometry, const QString& left = {}, const QString& right = {});
};

} // namespace quelvo
