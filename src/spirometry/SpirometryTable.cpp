/*
 * Splits the spirometer's stored parameter text into lines and cuts each line into a label, a unit
 * and two values at the fixed character columns of kLayout, indexed by line number. rows() drives
 * the path: lines() decodes the rich text into paragraphs, then row() applies the layout for each
 * index. An index past the table gives an empty row.
 */
#include "spirometry/SpirometryTable.h"

#include "core/RtfText.h"

#include <array>

namespace quelvo {

namespace {

// Column layout of one table line; its index in kLayout is the line number it applies to.
struct Layout
{
    const char* label; // null: characters 1-4 of the line
    const char* unit;
    int firstFrom, firstTo, secondFrom, secondTo;
};

// Character positions count from 1, both ends included.
constexpr std::array<Layout, SpirometryTable::kRows> kLayout = {{
    {nullptr, "", 6, 17, 18, 29},       {"TEMPO", "", 6, 17, 18, 29},       {"FASE", "", 5, 10, 11, 16},
    {"FVC", "L", 6, 10, 11, 15},        {"FEV1", "L", 7, 11, 12, 16},       {"FEV1/VC", "%", 10, 12, 13, 15},
    {"FEV1/FVC", "%", 11, 15, 16, 20},  {"FEV7", "L", 7, 11, 12, 16},       {"FEV1/FEV6", "%", 13, 17, 18, 22},
    {"PEF", "L/s", 8, 12, 13, 17},      {"FEF2575", "L/s", 12, 16, 17, 21}, {"FEV3", "L", 7, 11, 12, 16},
    {"FEV3/FVC", "%", 12, 16, 17, 21},  {"ELA", "Anos", 9, 12, 13, 16},     {"FET", "s", 6, 10, 11, 15},
    {"FEF25", "L/s", 11, 15, 15, 19},   {"FEF50", "L/s", 11, 15, 15, 19},   {"FEF75", "L/s", 11, 15, 15, 19},
    {"EVol", "mL", 9, 12, 12, 15},      {"FIVC", "L", 7, 10, 10, 13},       {"FIV1", "L", 7, 9, 10, 12},
    {"FIV1/FIVC", "%", 12, 14, 15, 17}, {"PIF", "L/s", 8, 10, 11, 13},      {"MVV(cal)", "L/min", 15, 18, 19, 22},
}};

constexpr int kVentilationRow = 23;

// Turns 1-based inclusive positions into QString::mid arguments: span(line, 6, 17) is mid(5, 12),
// twelve characters; past the line's end mid returns what remains or nothing.
QString span(const QString& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1);
}

} // namespace

QStringList SpirometryTable::lines(const QString& storedText)
{
    QStringList out;
    for (const RtfParagraph& paragraph : RtfText::read(storedText))
        out << paragraph.text();
    return out;
}

SpirometryRow SpirometryTable::row(int n, const QString& line)
{
    // Negative indexes and lines from kRows on give an all-empty row instead of reading past
    // kLayout.
    if (n < 0 || n >= kRows)
        return {};
    const Layout& l = kLayout[static_cast<std::size_t>(n)];
    SpirometryRow r;
    r.label = l.label ? QString::fromLatin1(l.label) : span(line, 1, 4).trimmed();
    r.unit = QString::fromLatin1(l.unit);
    QString first = span(line, l.firstFrom, l.firstTo);
    // The maximum ventilation may carry its decimal comma where the second value starts.
    if (n == kVentilationRow && line.size() >= 19 && line.at(18) == u',')
        first = first.trimmed() + u',' + span(line, 20, 20);
    r.first = first.trimmed();
    r.second = span(line, l.secondFrom, l.secondTo).trimmed();
    return r;
}

// Unlike row(), this puts no limit on the count: a 30-line text gives 30 rows, the last 6 of them
// empty.
QList<SpirometryRow> SpirometryTable::rows(const QString& storedText)
{
    QList<SpirometryRow> out;
    const QStringList all = lines(storedText);
    for (int n = 0; n < all.size(); ++n)
        out << row(n, all.at(n));
    return out;
}

} // namespace quelvo
