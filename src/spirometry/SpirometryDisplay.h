#pragma once

#include <QColor>
#include <QString>

namespace quelvo {

// What the spirometry window's worker panel and colours show, worked out from stored values.
class SpirometryDisplay
{
public:
    // The exam's height (metres, "1,75" or "1.75") in whole centimetres, rounded up, computed
    // on the decimal digits themselves; empty when the height is empty or unreadable.
    static QString heightText(const QString& altura);
    // The exam's weight as the panel shows it: its first three characters, or two when the
    // third is the decimal comma.
    static QString weightText(const QString& peso);
    // "Não fumante.", "Fuma <n> cigarros/dia" or "Ex fumante." from the worker's FUMA/QUANTO.
    static QString smokingLine(const QString& fuma, const QString& quanto);

    struct Shades
    {
        QColor groups; // the interpretation and situation groups
        QColor panel;  // the command panel
    };
    // The colours of screen row 173: the groups 16 steps and the panel 5 steps darker on each
    // channel, never below 0. Both invalid when the text names no colour.
    static Shades shades(const QString& colourText);
    static QColor darker(const QColor& colour, int steps);
};

} // namespace quelvo
