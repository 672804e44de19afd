/*
 * Reads, edits and writes INI files as a list of lines, each keeping its original text and line
 * ending, so lines the program leaves alone are written back byte for byte. fromBytes drops a
 * UTF-8 byte order mark, decodes as UTF-8 or falls back to Windows-1252, and splits the text into
 * lines. parseLine classifies each line and tags entries with the section in force. Lookups and
 * edits scan the list in order and match names whatever their case, so the first matching entry
 * wins. setValue rewrites a found line in place or inserts a new one, adding a header when needed,
 * and save writes the UTF-8 result through a temporary file that is renamed over the target.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelvo {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their own value
// (C1 control characters), as Windows does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte becomes exactly one QChar, so the string is allocated at the byte count and filled in
// place; bytes outside 0x80..0x9F map to the same code point, as in Latin-1.
QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // Going through unsigned char matters because char may be signed, and bytes from 0x80 up
        // would then fail the range test and index the table with a negative offset.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Only space and tab count as blanks, so other characters such as a stray "\r" stay part of a name
// or value.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Strips only spaces and tabs from both ends, unlike QString::trimmed; for example " \tA=1 " gives
// "A=1", and an all-blank string gives "".
QString trimBlanks(const QString& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s.at(from)))
        ++from;
    while (to > from && isBlank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

// A value may be enclosed in double or single quotes, but callers also require both ends to be the
// same character.
bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Every section and key comparison goes through here, so "[Banco]" and "[BANCO]" are the same
// section.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Reads errno, so it has to be called right after the failing call; save copies it into a local
// before unlink can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Error writeError(const QString& path, const QString& detail)
{
    return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), detail);
}

} // namespace

// A line starts out as Kind::Other in the current section; only a header changes the section
// carried on to the following lines.
IniFile::Line IniFile::parseLine(const QString& text, const QString& currentSection)
{
    Line line;
    line.text = text;
    line.section = currentSection;
    const QString trimmed = trimBlanks(text);
    // The comment test is made on the trimmed text, so indented ";" or "#" lines are comments too.
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('['))) {
        // The last "]" closes the name, so "[ Banco ] x" gives "Banco"; a header with no "]" takes
        // everything after "[" as its name.
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        line.kind = Line::Kind::Section;
        line.name = trimBlanks(close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1));
        line.section = line.name;
        return line;
    }
    // With no "=" (-1), or with "=" as the first character, the line has no key and stays Other,
    // to be written back untouched.
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    const QString key = trimBlanks(trimmed.left(eq));
    if (key.isEmpty())
        return line;
    // Only one matching pair of quotes is removed: "\"  a \"" reads as "  a ", while "\"a'" stays
    // as written; a lone quote is too short to be stripped.
    QString value = trimBlanks(trimmed.mid(eq + 1));
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    line.kind = Line::Kind::Entry;
    line.name = key;
    line.value = value;
    return line;
}

// For example " x" is written as "\" x\"", and "'a'" as "\"'a'\"", which reads back as 'a'; an
// empty value gives "KEY=", which reads back empty.
QString IniFile::encodeValue(const QString& value)
{
    // Quotes keep what reading would otherwise take away: blanks at either end, or a pair
    // of quotes that belongs to the value.
    const bool needsQuotes =
        !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) ||
                             (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()));
    return needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    QByteArray body = bytes;
    // The mark is remembered so that toBytes can put it back in front of the text.
    if (body.startsWith("\xEF\xBB\xBF")) {
        ini.m_byteOrderMark = true;
        body.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // Any invalid sequence sends the whole file to Windows-1252; the mark flag is cleared so
    // saving adds no mark the file did not have.
    if (utf8.hasError()) {
        ini.m_encoding = Encoding::Windows1252;
        ini.m_byteOrderMark = false;
        text = fromWindows1252(bytes);
    }

    QString section;
    qsizetype start = 0;
    // Splits on "\n" and moves a trailing "\r" into the ending, so "A=1\r\nB=2" gives "A=1" ending
    // "\r\n" and "B=2" ending ""; a final "\n" adds no empty last line, and empty text gives no
    // lines.
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = newline < 0 ? text.size() : newline;
        QString lineText = text.mid(start, end - start);
        QString eol = newline >= 0 ? QStringLiteral("\n") : QString();
        if (lineText.endsWith(QLatin1Char('\r'))) {
            lineText.chop(1);
            eol.prepend(QLatin1Char('\r'));
        }
        Line line = parseLine(lineText, section);
        line.eol = eol;
        // The section returned by parseLine is carried forward, so entries after a header belong
        // to it.
        section = line.section;
        ini.m_lines << line;
        start = end + 1;
    }
    return ini;
}

// Existence is checked first so a missing file gets kMissingFile, the code loadOrEmpty tests for.
Result<IniFile> IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return makeError(QStringLiteral("O arquivo %1 não existe.").arg(path), {}, kMissingFile);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path), file.errorString());
    if (file.size() > kMaxBytes)
        return makeError(QStringLiteral("O arquivo %1 é grande demais para um arquivo de configuração.").arg(path));
    // Reading one byte past the limit catches a file that grew after size() was checked, without
    // reading all of it.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return makeError(QStringLiteral("O arquivo %1 é grande demais para um arquivo de configuração.").arg(path));
    if (file.error() != QFileDevice::NoError)
        return makeError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path), file.errorString());
    return fromBytes(bytes);
}

// Only a missing file becomes an empty one; an unreadable or oversized file is still an error.
Result<IniFile> IniFile::loadOrEmpty(const QString& path)
{
    Result<IniFile> loaded = load(path);
    if (!loaded && loaded.error().code == kMissingFile)
        return IniFile();
    return loaded;
}

// Always produces UTF-8, whatever encoding was read, so a Windows-1252 file is saved as UTF-8.
QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.eol;
    QByteArray bytes = text.toUtf8();
    if (m_byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

Status IniFile::save(const QString& path) const
{
    const QByteArray bytes = toBytes();
    const QByteArray target = QFile::encodeName(path);
    // mkostemp replaces the six X characters in place; the temporary sits in the target's folder
    // so the rename stays on one file system.
    QByteArray temporary = target + ".XXXXXX";
    // mkostemp creates the file with mode 0600, before a single byte is written to it.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return writeError(path, systemError());
    // Closing and unlinking the temporary on failure leaves the original file as it was.
    auto fail = [&](const QString& detail) {
        ::close(fd);
        ::unlink(temporary.constData());
        return writeError(path, detail);
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return fail(systemError());
    // write may store fewer bytes than asked, so the loop continues from where it stopped; EINTR
    // is retried, and 0 is treated as failure so the loop cannot spin.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(systemError());
        written += n;
    }
    // The data reaches the disk before the rename; otherwise a crash could leave an empty file
    // under the old name.
    if (::fsync(fd) != 0)
        return fail(systemError());
    // close can report a delayed write error; fail() is not used here because the descriptor is
    // already closed.
    if (::close(fd) != 0) {
        const QString detail = systemError();
        ::unlink(temporary.constData());
        return writeError(path, detail);
    }
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString detail = systemError();
        ::unlink(temporary.constData());
        return writeError(path, detail);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        // The renamed file is in place either way; a folder that cannot be synced only makes it
        // less sure to survive a power cut.
        (void)::fsync(dir);
        ::close(dir);
    }
    return {};
}

// Linear scan where the first match wins and later duplicates are ignored; section "" matches
// entries before the first header, which carry an empty section.
std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    for (const Line& line : m_lines)
        if (line.kind == Line::Kind::Entry && sameName(line.section, section) && sameName(line.name, key))
            return line.value;
    return std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    return find(section, key).value_or(fallback);
}

// Added lines reuse the first "\r\n" or "\n" ending found in the file; a file with no line ending
// at all gets "\r\n".
QString IniFile::newLineEnding() const
{
    for (const Line& line : m_lines)
        if (line.eol.endsWith(QLatin1Char('\n')))
            return line.eol;
    return QStringLiteral("\r\n");
}

Status IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString cleanKey = trimBlanks(key);
    // The key must already be trimmed and must not hold "=" or start like a header or comment, so
    // the written line parses back to the same key; " A" is refused.
    if (cleanKey.isEmpty() || cleanKey != key || key.contains(QLatin1Char('=')) || hasLineBreak(key) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')))
        return makeError(QStringLiteral("Nome de chave inválido: \"%1\".").arg(key));
    // A section name with blanks at either end would come back trimmed from its header, so such
    // names are refused.
    if (trimBlanks(section) != section || section.contains(QLatin1Char(']')) || hasLineBreak(section))
        return makeError(QStringLiteral("Nome de seção inválido: \"%1\".").arg(section));
    if (hasLineBreak(value))
        return makeError(QStringLiteral("O valor de %1 não pode ter quebras de linha.").arg(key));

    // Only the first matching entry is rewritten, keeping the key's spelling from the file; find
    // also returns the first, so the new value is what is read.
    for (Line& line : m_lines) {
        if (line.kind == Line::Kind::Entry && sameName(line.section, section) && sameName(line.name, key)) {
            line.text = line.name + QLatin1Char('=') + encodeValue(value);
            line.value = value;
            return {};
        }
    }

    const QString eol = newLineEnding();
    Line entry;
    entry.kind = Line::Kind::Entry;
    entry.name = key;
    entry.value = value;
    entry.section = section;
    entry.text = key + QLatin1Char('=') + encodeValue(value);
    entry.eol = eol;

    // After the last line that is not blank in the section's first block (for the part before
    // the first section, that block starts at the top of the file).
    qsizetype insertAt = -1;
    // For example, with "[A]", "x=1", "", "[B]", adding to A: the header sets 1, "x=1" sets 2, the
    // blank line keeps 2 and "[B]" stops, so the entry goes before the blank line; only the first
    // block of a repeated section counts.
    bool inBlock = section.isEmpty();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Line::Kind::Section) {
            if (inBlock)
                break;
            inBlock = sameName(line.name, section);
            if (inBlock)
                insertAt = i + 1;
            continue;
        }
        if (inBlock && !trimBlanks(line.text).isEmpty())
            insertAt = i + 1;
    }
    // A part before the first header that has no non-blank lines gets the entry at the very top.
    if (insertAt < 0 && section.isEmpty())
        insertAt = 0;
    // An unknown section gets a header at the end of the file, and the entry goes right after it.
    if (insertAt < 0) {
        Line header;
        header.kind = Line::Kind::Section;
        header.name = section;
        header.section = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        header.eol = eol;
        m_lines << header;
        insertAt = m_lines.size();
    }
    m_lines.insert(insertAt, entry);
    // Every line but the last ends with a line break.
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i)
        if (m_lines[i].eol.isEmpty())
            m_lines[i].eol = eol;
    return {};
}

// Removes every duplicate of the key, unlike setValue and find, which touch only the first.
bool IniFile::remove(const QString& section, const QString& key)
{
    const qsizetype removed = m_lines.removeIf([&](const Line& line) {
        return line.kind == Line::Kind::Entry && sameName(line.section, section) && sameName(line.name, key);
    });
    return removed > 0;
}

// A section repeated in the file is listed once, spelled as its first header; the part before the
// first header has no header and is not listed.
QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind != Line::Kind::Section)
            continue;
        if (!names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    }
    return names;
}

// Each key is listed once, spelled as its first occurrence in the section.
QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    for (const Line& line : m_lines)
        if (line.kind == Line::Kind::Entry && sameName(line.section, section) &&
            !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    return names;
}

} // namespace quelvo
