/*
 * Converts colours between QColor and the text stored in the screen table. toText writes a
 * standard colour name or a decimal BGR number. fromText accepts standard names, system-colour
 * names and numbers with a sign or a hexadecimal prefix. System colours are not fixed values: they
 * are resolved through the application palette at read time. The BGR helpers pack and unpack the
 * red, green and blue bytes.
 */
#include "reference/ColorText.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace quelvo {

namespace {

// One standard colour name with its fixed 0x00BBGGRR value.
struct NamedColour
{
    const char* name;
    quint32 bgr;
};

// The colour names of the Windows program with their 0x00BBGGRR values. The first entry
// of a value is the name written back.
constexpr std::array<NamedColour, 22> kNamedColours{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};

// One Windows system-colour name with its index and the palette entry that supplies its colour.
struct SystemColour
{
    const char* name;
    int index; // Windows COLOR_* index; the text value is 0xFF000000 | index
    // Role and group are passed to QPalette::color. clGrayText, for example, uses the Disabled
    // text colour.
    QPalette::ColorRole role;
    QPalette::ColorGroup group;
};

// Windows system colours and the palette colour that plays their part here.
constexpr std::array<SystemColour, 30> kSystemColours{{
    {"clScrollBar", 0, QPalette::Button, QPalette::Active},
    {"clBackground", 1, QPalette::Window, QPalette::Active},
    {"clActiveCaption", 2, QPalette::Highlight, QPalette::Active},
    {"clInactiveCaption", 3, QPalette::Mid, QPalette::Active},
    {"clMenu", 4, QPalette::Window, QPalette::Active},
    {"clWindow", 5, QPalette::Base, QPalette::Active},
    {"clWindowFrame", 6, QPalette::Shadow, QPalette::Active},
    {"clMenuText", 7, QPalette::WindowText, QPalette::Active},
    {"clWindowText", 8, QPalette::Text, QPalette::Active},
    {"clCaptionText", 9, QPalette::HighlightedText, QPalette::Active},
    {"clActiveBorder", 10, QPalette::Window, QPalette::Active},
    {"clInactiveBorder", 11, QPalette::Window, QPalette::Active},
    {"clAppWorkSpace", 12, QPalette::Dark, QPalette::Active},
    {"clHighlight", 13, QPalette::Highlight, QPalette::Active},
    {"clHighlightText", 14, QPalette::HighlightedText, QPalette::Active},
    {"clBtnFace", 15, QPalette::Button, QPalette::Active},
    {"clBtnShadow", 16, QPalette::Dark, QPalette::Active},
    {"clGrayText", 17, QPalette::Text, QPalette::Disabled},
    {"clBtnText", 18, QPalette::ButtonText, QPalette::Active},
    {"clInactiveCaptionText", 19, QPalette::WindowText, QPalette::Active},
    {"clBtnHighlight", 20, QPalette::Light, QPalette::Active},
    {"cl3DDkShadow", 21, QPalette::Shadow, QPalette::Active},
    {"cl3DLight", 22, QPalette::Midlight, QPalette::Active},
    {"clInfoText", 23, QPalette::ToolTipText, QPalette::Active},
    {"clInfoBk", 24, QPalette::ToolTipBase, QPalette::Active},
    {"clHotLight", 26, QPalette::Link, QPalette::Active},
    {"clGradientActiveCaption", 27, QPalette::Highlight, QPalette::Active},
    {"clGradientInactiveCaption", 28, QPalette::Mid, QPalette::Active},
    {"clMenuHighlight", 29, QPalette::Highlight, QPalette::Active},
    {"clMenuBar", 30, QPalette::Window, QPalette::Active},
}};

// A number whose top byte is all ones denotes a system colour; its low byte is the index.
constexpr quint32 kSystemFlag = 0xFF000000u;

QPalette applicationPalette()
{
    // Without a QGuiApplication, as in console tests, a default QPalette is used instead of the
    // application palette.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

QColor systemColour(int index)
{
    // The search runs by index. 25 appears in no entry, so "$FF000019" reads as an invalid colour.
    for (const SystemColour& s : kSystemColours)
        if (s.index == index)
            return applicationPalette().color(s.group, s.role);
    // An invalid colour, which fromText passes on as "not customised".
    return {};
}

// A number as the Windows program reads it: optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x".
std::optional<quint32> parseNumber(const QString& text)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // A lone sign, or a second sign such as "--5" or "+-5", is rejected.
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    qlonglong v = 0;
    // "$FF" and "0xff" both read as 255; the "0x" prefix is matched in either case, so "0XFF"
    // reads as 255 too.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // A value that still parses as negative, such as "$-5", is rejected; any sign must come before
    // the prefix.
    if (!ok || v < 0)
        return std::nullopt;
    if (negative) {
        // A negative number is taken as its 32-bit two's complement, down to -2147483648. For
        // example, "-1" gives 0xFFFFFFFF and "-16777211" gives 0xFF000005, which is clWindow.
        if (v > 0x80000000LL)
            return std::nullopt;
        return static_cast<quint32>(-v & 0xFFFFFFFFLL);
    }
    // Positive values must fit in 32 bits; "4294967296" is rejected.
    if (v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<quint32>(v);
}

} // namespace

quint32 ColorText::toBgr(const QColor& colour)
{
    // toRgb converts colours held in other specs, such as HSV. The alpha channel is not stored.
    const QColor c = colour.toRgb();
    // Red sits in the low byte: pure red (255, 0, 0) gives 0x0000FF = 255, and pure blue gives
    // 0xFF0000.
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) |
           (static_cast<quint32>(c.blue()) << 16);
}

QColor ColorText::fromBgr(quint32 bgr)
{
    // The top byte is ignored, so 0xFF0000FF unpacks to pure red.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString ColorText::toText(const QColor& colour)
{
    // An invalid colour means "not customised" and is written as an empty text.
    if (!colour.isValid())
        return {};
    const quint32 bgr = toBgr(colour);
    // Values held by two names come out under the first one: 0xC0C0C0 is written as clSilver,
    // never as clLtGray.
    for (const NamedColour& n : kNamedColours)
        if (n.bgr == bgr)
            return QString::fromLatin1(n.name);
    // A colour with no name is written in decimal: (1, 2, 3) becomes 0x030201 = "197121".
    return QString::number(bgr);
}

QColor ColorText::fromText(const QString& text)
{
    // Surrounding blanks are ignored, so " clRed " reads as red.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Names match in any case, so "CLRED" reads as red. Standard names are tried before system
    // names.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        for (const NamedColour& n : kNamedColours)
            if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return fromBgr(n.bgr);
        for (const SystemColour& s : kSystemColours)
            if (t.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                return systemColour(s.index);
        return {}; // clNone, clDefault and unknown names: not customised
    }
    const auto value = parseNumber(t);
    if (!value)
        return {};
    // Only the low byte is used as the index, so "$FF000005" and "$FF000105" both read as
    // clWindow, the palette's active Base colour.
    if ((*value & kSystemFlag) == kSystemFlag)
        return systemColour(static_cast<int>(*value & 0xFF));
    if (*value == 0x1FFFFFFFu || *value == 0x20000000u) // clNone, clDefault
        return {};
    // Palette-index and palette-relative forms keep the colour in the low three bytes.
    return fromBgr(*value & 0x00FFFFFFu);
}

} // namespace quelvo
