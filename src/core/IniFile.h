#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelvo {

// An INI file read and written literally, the way Windows programs write them: "[SECTION]"
// lines and "KEY=value" lines. A value is everything after the first "=", without the blanks
// around it and without one pair of enclosing quotes, so "," ";" "\" "$" and "=" inside a value
// come back exactly as they were written; there are no escape rules. Sections and keys are
// found whatever their case and keep the case the file gives them. Lines whose first character
// is ";" or "#" are comments. Every line the program does not change is written back as it
// was read, with its own line ending.
//
// The bytes are decoded as UTF-8, or as Windows-1252 when they are not valid UTF-8 (files
// written on Windows). Saving writes UTF-8 into a temporary file of the same folder, created
// readable by its owner only before anything is written to it, and renames it over the file.
class IniFile
{
public:
    enum class Encoding { Utf8, Windows1252 };

    // Error code of load() when the file does not exist.
    static constexpr int kMissingFile = 1;
    // Anything larger is not a settings file.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    IniFile() = default;

    static IniFile fromBytes(const QByteArray& bytes);
    static Result<IniFile> load(const QString& path);
    // As load(), but a missing file reads as an empty one.
    static Result<IniFile> loadOrEmpty(const QString& path);

    QByteArray toBytes() const;
    Status save(const QString& path) const;

    Encoding encoding() const { return m_encoding; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The first value of `key` in `section` ("" is the part before the first section).
    std::optional<QString> find(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const { return find(section, key).has_value(); }

    // Replaces the first value of the key, or adds the key at the end of its section, or adds
    // the section at the end of the file. Refuses what a line cannot hold (line breaks).
    Status setValue(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key in the section; false when there was none.
    bool remove(const QString& section, const QString& key);

    // Section names and the keys of one section, as the file writes them, without repeats.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Line
    {
        enum class Kind { Other, Section, Entry };
        Kind kind = Kind::Other;
        QString text;    // the line as read (or as it will be written), without its ending
        QString eol;     // "\r\n", "\n" or "" (last line without an ending)
        QString name;    // section name (Section) or key (Entry)
        QString value;   // Entry only
        QString section; // the section an Entry belongs to
    };

    static Line parseLine(const QString& text, const QString& currentSection);
    static QString encodeValue(const QString& value);
    QString newLineEnding() const;

    QList<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    bool m_byteOrderMark = false;
};

} // namespace quelvo
