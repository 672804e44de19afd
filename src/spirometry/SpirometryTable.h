#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo {

// One row of the parameter table printed beside the graph.
struct SpirometryRow
{
    QString label;
    QString unit;
    QString first;
    QString second;

    bool operator==(const SpirometryRow&) const = default;
};

// The spirometer's parameter table as its software lays it out: line n of the stored text
// (rich text, decoded) holds the values of parameter n at fixed character positions. Lines
// from kRows on hold nothing printed. A position past a line's end gives an empty value.
class SpirometryTable
{
public:
    static constexpr int kRows = 24;

    // The lines of a stored parameter text (rich text or plain).
    static QStringList lines(const QString& storedText);
    // The row printed for line n (empty past the table).
    static SpirometryRow row(int n, const QString& line);
    // One row for every line of the stored text.
    static QList<SpirometryRow> rows(const QString& storedText);
};

} // namespace quelvo
