/*
 * Measures text on a print canvas to cut, shrink or wrap it into pixel widths. fitName() and
 * wrap() both rely on cut() for the longest prefix that fits.
 */
#include "exam/DocumentFit.h"

#include "printing/PrintCanvas.h"
#include "printing/PrintFonts.h"

namespace quelvo {

QString DocumentFit::cut(const PrintCanvas& canvas, const QString& text, int width)
{
    if (canvas.textWidth(text) <= width)
        return text;
    // Binary search on the length: widths grow with the length.
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        // Rounding mid up keeps low moving when high is low + 1, so the loop ends. low is always a
        // length known to fit, starting from 0.
        const qsizetype mid = (low + high + 1) / 2;
        if (canvas.textWidth(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

QString DocumentFit::fitName(PrintCanvas& canvas, const QString& text, int width, int smallest)
{
    if (canvas.textWidth(text) <= width)
        return text;
    canvas.setFontFace(PrintFonts::kArialNarrow);
    while (canvas.textWidth(text) > width && canvas.fontSize() > smallest)
        canvas.setFontSize(canvas.fontSize() - 1);
    // The narrower font and smaller size stay set on return, so the caller prints in them.
    return cut(canvas, text, width);
}

QStringList DocumentFit::wrap(const PrintCanvas& canvas, const QString& text, int width)
{
    QStringList lines;
    QString rest = text;
    while (canvas.textWidth(rest) > width) {
        QString head = cut(canvas, rest, width);
        if (head.isEmpty())
            head = rest.left(1); // not even one character fits: one per line
        qsizetype breakAt = head.size();
        // Example: for rest "ab cd" where "ab c" fits, the next character 'd' is not a blank, so
        // the break moves back to the blank at 2, giving "ab" and then "cd". A blank at 0 is never
        // used.
        if (breakAt < rest.size() && !rest.at(breakAt).isSpace()) {
            const qsizetype blank = head.lastIndexOf(u' ');
            if (blank > 0)
                breakAt = blank;
        }
        lines.append(rest.left(breakAt).trimmed());
        rest = rest.mid(breakAt);
        while (!rest.isEmpty() && rest.at(0) == u' ')
            rest.remove(0, 1);
    }
    // An empty text still yields one (empty) line.
    if (!rest.isEmpty() || lines.isEmpty())
        lines.append(rest);
    return lines;
}

QString DocumentFit::leftOut(int n)
{
    return QStringLiteral("(+ %1)").arg(n);
}

} // namespace quelvo
