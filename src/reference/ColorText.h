#pragma once

#include <QColor>
#include <QString>

namespace quelvo {

// Colours kept as text in the screen table, in the form the Windows program of the same
// database writes and reads: a colour name ("clRed", "clWindow") or a number holding the
// colour as 0x00BBGGRR, written in decimal ("255") or in hexadecimal ("$000000FF").
// Numbers with the high byte 0xFF are Windows system colours ("clWindow" = $FF000005);
// they are read as the matching colour of the application's palette.
class ColorText
{
public:
    // The name of a standard colour, otherwise the decimal number of its BGR value;
    // empty for an invalid colour (nothing customised).
    static QString toText(const QColor& colour);

    // The colour a text names; an invalid colour for an empty or unreadable text and for
    // "clNone" / "clDefault" (the caller keeps its own colour).
    static QColor fromText(const QString& text);

    // The Windows 0x00BBGGRR value of an RGB colour.
    static quint32 toBgr(const QColor& colour);
    static QColor fromBgr(quint32 bgr);
};

} // namespace quelvo
