// quelvo-reference-convert: turns the public reference data (CID-10, CBO 2002, CNAE, IBGE
// states and municipalities) and the project's own lists (medications, screen-table defaults)
// into the UTF-8, tab-separated files that the program carries as resources.
//
//   quelvo-reference-convert --source <public data folder> --lists <folder of the own lists>
//                            --output <resources/reference folder> [--verbose]
//
// Every output file starts with one line "# COLUMN<TAB>COLUMN..." naming its columns; an
// empty field stands for a null value.

#include "CidShortener.h"
#include "DelimitedReader.h"
#include "core/TextCheck.h"

#include <QCollator>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// One stream on standard error, created on first use and shared by every converter and by Table;
// each message ends with Qt::endl, which also flushes it.
QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// One column of an output file; maxLength is counted in QChar units, as QString::size() counts
// them.
struct Column
{
    QString name;
    int maxLength = 0; // 0: no limit (numbers)
};

// Collects the rows of one output file and checks them against the database columns.
class Table
{
public:
    // A Table starts out ok and holds no rows until add() accepts them.
    Table(QString fileName, QList<Column> columns) : m_fileName(std::move(fileName)), m_columns(std::move(columns)) {}

    // Checks one row in this order: field count, then for each field tabs or line breaks (they
    // would split the row in the TSV), length, and Windows-1252 characters. At the first failure
    // it reports the row and stores nothing. The converters ignore the return value and check ok()
    // after the loop, so every bad row gets reported before the file is refused.
    bool add(const QStringList& fields)
    {
        if (fields.size() != m_columns.size())
            return fail(QStringLiteral("%1 fields instead of %2").arg(fields.size()).arg(m_columns.size()), fields);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString& f = fields.at(i);
            if (f.contains(QLatin1Char('\t')) || f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r')))
                return fail(QStringLiteral("tab or line break in %1").arg(m_columns.at(i).name), fields);
            if (m_columns.at(i).maxLength > 0 && f.size() > m_columns.at(i).maxLength)
                return fail(QStringLiteral("%1 longer than %2 characters")
                                .arg(m_columns.at(i).name)
                                .arg(m_columns.at(i).maxLength),
                            fields);
            const QString bad = quelvo::TextCheck::invalidWin1252Characters(f);
            if (!bad.isEmpty())
                return fail(QStringLiteral("characters outside Windows-1252 (%1)").arg(bad), fields);
        }
        m_rows << fields;
        return true;
    }

    qsizetype size() const { return m_rows.size(); }

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // run leaves the earlier file in place. The header is "# " plus the column names joined by
    // tabs. Each row ends with '\n', and a null is written as an empty field.
    bool write(const QString& folder) const
    {
        QSaveFile file(QDir(folder).filePath(m_fileName));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QStringList names;
        for (const Column& c : m_columns)
            names << c.name;
        QByteArray out = "# " + names.join(QLatin1Char('\t')).toUtf8() + '\n';
        for (const QStringList& row : m_rows)
            out += row.join(QLatin1Char('\t')).toUtf8() + '\n';
        file.write(out);
        return file.commit();
    }

    bool ok() const { return m_ok; }
    const QString& fileName() const { return m_fileName; }

private:
    // Sets m_ok to false for good, so no later add() can make the table writable again.
    bool fail(const QString& why, const QStringList& fields)
    {
        err() << m_fileName << ": " << why << ": " << fields.join(QLatin1Char('|')) << Qt::endl;
        m_ok = false;
        return false;
    }

    QString m_fileName;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    bool m_ok = true;
};

// Returns nothing if the reader reports an error or any row has fewer than minFields fields, so
// callers can index fields 0 to minFields-1 without checks. Extra fields are allowed.
std::optional<QList<QStringList>> readRows(const QString& path, const DelimitedReader::Options& options, int minFields)
{
    QString error;
    QList<QStringList> rows = DelimitedReader::read(path, options, &error);
    if (!error.isEmpty()) {
        err() << error << Qt::endl;
        return std::nullopt;
    }
    for (const QStringList& r : rows)
        if (r.size() < minFields) {
            err() << path << ": short line: " << r.join(QLatin1Char('|')) << Qt::endl;
            return std::nullopt;
        }
    return rows;
}

// "A000" → "A00.0"; three-character categories without subdivisions stay as they are.
QString dottedCid(const QString& code)
{
    // Only the length is checked: "A00" stays "A00", and "A000" becomes "A00.0", which fits the
    // 5-character CID column.
    return code.size() > 3 ? code.left(3) + QLatin1Char('.') + code.mid(3) : code;
}

// Each CSV row gives the code (field 0), the abbreviated text (field 4, whitespace collapsed) and
// the full text (field 5, as read). shortTexts returns one text per entry, in the same order, and
// the loop relies on that.
bool convertCid(const QString& source, const QString& output, bool verbose)
{
    DelimitedReader::Options o;
    o.encoding = DelimitedReader::Encoding::Latin1;
    o.separator = QLatin1Char(';');
    o.hasHeader = true;
    const auto rows = readRows(QDir(source).filePath(QStringLiteral("CID-10-SUBCATEGORIAS.CSV")), o, 6);
    if (!rows)
        return false;
    QList<CidShortener::Entry> entries;
    for (const QStringList& r : *rows)
        entries << CidShortener::Entry{r.at(0).trimmed(), r.at(4).simplified(), r.at(5)};
    const QStringList texts = CidShortener::shortTexts(entries);
    Table table(QStringLiteral("cid10.tsv"), {{QStringLiteral("CID"), 5},
                                              {QStringLiteral("TEXTO"), CidShortener::kLimit},
                                              {QStringLiteral("TEXTOCOMPLETO"), 300}});
    int cut = 0, abbreviated = 0, qualified = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CidShortener::Entry& e = entries.at(i);
        // A text that was changed counts as abbreviated if it equals the abbreviated form without
        // its code. It counts as cut if it is a prefix of the full text, and as qualified
        // otherwise.
        if (texts.at(i) != e.full) {
            if (texts.at(i) == CidShortener::withoutCode(e.abbreviated))
                ++abbreviated;
            else if (e.full.startsWith(texts.at(i)))
                ++cut;
            else
                ++qualified;
            if (verbose)
                QTextStream(stdout) << e.code << '\t' << texts.at(i) << "\t<- " << e.full << Qt::endl;
        }
        table.add({dottedCid(e.code), texts.at(i), e.full});
    }
    QTextStream(stdout) << QStringLiteral("cid10.tsv: %1 codes; shortened: %2 cut at a word, %3 abbreviated, "
                                          "%4 cut before their qualifier")
                               .arg(table.size())
                               .arg(cut)
                               .arg(abbreviated)
                               .arg(qualified)
                        << Qt::endl;
    // ok() is tested first, so a file with any rejected row is not written at all. Files written
    // by earlier converters stay as they are.
    return table.ok() && table.write(output);
}

// "010105" → "0101-05", the way the classification prints its codes.
bool convertCbo(const QString& source, const QString& output)
{
    DelimitedReader::Options o;
    o.separator = QLatin1Char(',');
    o.quoted = true;
    o.hasHeader = true;
    const auto rows = readRows(QDir(source).filePath(QStringLiteral("CBO2002-Ocupacao.csv")), o, 2);
    if (!rows)
        return false;
    // The comparison works on the untrimmed strings; six-digit codes of equal length sort in
    // numeric order this way.
    QList<QStringList> sorted = *rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const QStringList& a, const QStringList& b) { return a.at(0) < b.at(0); });
    Table table(QStringLiteral("cbo.tsv"),
                {{QStringLiteral("CBOID"), 0}, {QStringLiteral("CBO"), 10}, {QStringLiteral("TITULO"), 150}});
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    // Keys run from 1 in code order. Skipped placeholders use no key.
    int key = 0;
    for (const QStringList& r : sorted) {
        const QString code = r.at(0).trimmed();
        if (code == QLatin1String("XXX") || code == QLatin1String("000000"))
            continue; // the file's placeholders "CBO Inexistente", not occupations
        if (!sixDigits.match(code).hasMatch()) {
            err() << "CBO: unexpected code " << code << Qt::endl;
            return false;
        }
        // Every field after the code is joined back with commas, so a title that the reader split
        // into several fields comes back whole. For example, "010105" becomes "0101-05".
        table.add({QString::number(++key), code.left(4) + QLatin1Char('-') + code.mid(4),
                   r.mid(1).join(QLatin1Char(',')).simplified()});
    }
    QTextStream(stdout) << "cbo.tsv: " << table.size() << " occupations" << Qt::endl;
    return table.ok() && table.write(output);
}

// "0111301" → "0111-3/01", the way the classification prints its subclasses.
bool convertCnae(const QString& source, const QString& output)
{
    // hasHeader is not set here, so every line, the first one too, must start with a seven-digit
    // code; otherwise the whole conversion stops.
    DelimitedReader::Options o;
    o.encoding = DelimitedReader::Encoding::Latin1;
    o.separator = QLatin1Char(';');
    o.quoted = true;
    const auto rows = readRows(QDir(source).filePath(QStringLiteral("cnaes.csv")), o, 2);
    if (!rows)
        return false;
    QList<QStringList> sorted = *rows;
    std::sort(sorted.begin(), sorted.end(),
              [](const QStringList& a, const QStringList& b) { return a.at(0) < b.at(0); });
    Table table(QStringLiteral("cnae.tsv"), {{QStringLiteral("CENAE"), 10}, {QStringLiteral("ATIVIDADE"), 250}});
    static const QRegularExpression sevenDigits(QStringLiteral("^\\d{7}$"));
    for (const QStringList& r : sorted) {
        const QString code = r.at(0).trimmed();
        if (!sevenDigits.match(code).hasMatch()) {
            err() << "CNAE: unexpected code " << code << Qt::endl;
            return false;
        }
        // "0111301" splits into left(4) "0111", mid(4,1) "3" and mid(5) "01", giving "0111-3/01"
        // (9 of the 10 characters allowed).
        table.add(
            {code.left(4) + QLatin1Char('-') + code.mid(4, 1) + QLatin1Char('/') + code.mid(5), r.at(1).simplified()});
    }
    QTextStream(stdout) << "cnae.tsv: " << table.size() << " subclasses" << Qt::endl;
    return table.ok() && table.write(output);
}

bool convertStatesAndMunicipalities(const QString& source, const QString& output)
{
    DelimitedReader::Options o;
    o.separator = QLatin1Char(',');
    o.quoted = true;
    o.hasHeader = true;
    const auto states = readRows(QDir(source).filePath(QStringLiteral("estados.csv")), o, 3);
    const auto towns = readRows(QDir(source).filePath(QStringLiteral("municipios.csv")), o, 6);
    if (!states || !towns)
        return false;
    // The QMap keys states by their numeric code, so they are written in ascending numeric order.
    // If a code appears twice, the later row replaces the earlier one.
    QMap<int, QStringList> byCode;
    for (const QStringList& r : *states)
        byCode.insert(r.at(0).toInt(), r);
    Table st(QStringLiteral("estados.tsv"),
             {{QStringLiteral("CODIGO"), 0}, {QStringLiteral("SIGLA"), 2}, {QStringLiteral("NOME"), 30}});
    // Keyed by the trimmed code text, not by its number, so a municipality's state code in field 5
    // must match that text exactly.
    QHash<QString, QString> abbreviationOf;
    for (const QStringList& r : byCode) {
        st.add({r.at(0).trimmed(), r.at(1).trimmed(), r.at(2).simplified()});
        abbreviationOf.insert(r.at(0).trimmed(), r.at(1).trimmed());
    }
    QList<QStringList> sorted = *towns;
    std::sort(sorted.begin(), sorted.end(),
              [](const QStringList& a, const QStringList& b) { return a.at(0) < b.at(0); });
    Table mu(QStringLiteral("municipios.tsv"),
             {{QStringLiteral("CODIGO"), 0}, {QStringLiteral("NOME"), 60}, {QStringLiteral("UF"), 2}});
    for (const QStringList& r : sorted) {
        // An empty result means the state code is missing from estados.csv, and that stops the
        // conversion before anything is written.
        const QString uf = abbreviationOf.value(r.at(5).trimmed());
        if (uf.isEmpty()) {
            err() << "municipality of an unknown state: " << r.join(QLatin1Char('|')) << Qt::endl;
            return false;
        }
        mu.add({r.at(0).trimmed(), r.at(1).simplified(), uf});
    }
    // Issuers of the worker's documents: the labour delegation of each state for the work
    // card ("DRT-" is what the work-card picker offers) and the public-security office of each
    // state for the identity card.
    QStringList abbreviations = abbreviationOf.values();
    // Sorting the hash values gives a stable order. For example, "SP" yields "DRT-SP" in the first
    // block and "SSP-SP" in the second, since all DRT- entries come before all SSP- entries.
    std::sort(abbreviations.begin(), abbreviations.end());
    Table em(QStringLiteral("emissores.tsv"), {{QStringLiteral("EMISSOR"), 30}});
    for (const QString& prefix : {QStringLiteral("DRT-"), QStringLiteral("SSP-")})
        for (const QString& uf : abbreviations)
            em.add({prefix + uf});
    QTextStream(stdout) << "estados.tsv: " << st.size() << " states; municipios.tsv: " << mu.size()
                        << " municipalities; emissores.tsv: " << em.size() << " issuers" << Qt::endl;
    // Nothing is written unless all three tables are ok. Because of short-circuiting, a failed
    // write stops the writes that follow it.
    return st.ok() && mu.ok() && em.ok() && st.write(output) && mu.write(output) && em.write(output);
}

// The prescription window shows its buttons in pages by initial letter: 1-25 "ABCD", 26-50
// "EFGH", 51-75 "IJKLMN", 76-100 "OPQRST". The page of 101-125 ("UVWXYZ") is never shown,
// so medications from U to Z get no button (the practice may give them one).
int firstButtonFor(QChar initial)
{
    // A character with any decomposition is replaced by its first code point, so "É" gives "E"
    // (page 26) and "Ç" gives "C" (page 1). Digits and other characters return 0, which means no
    // button.
    const QChar c =
        QChar(initial.decompositionTag() == QChar::NoDecomposition ? initial : initial.decomposition().at(0)).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('D'))
        return 1;
    if (c >= QLatin1Char('E') && c <= QLatin1Char('H'))
        return 26;
    if (c >= QLatin1Char('I') && c <= QLatin1Char('N'))
        return 51;
    if (c >= QLatin1Char('O') && c <= QLatin1Char('T'))
        return 76;
    return 0;
}

bool convertMedications(const QString& lists, const QString& output)
{
    DelimitedReader::Options o;
    o.separator = QLatin1Char('\t');
    o.comments = true;
    const auto rows = readRows(QDir(lists).filePath(QStringLiteral("medicamentos.txt")), o, 6);
    if (!rows)
        return false;
    QList<QStringList> meds = *rows;
    // Brazilian Portuguese collation without case sensitivity puts accented and lower-case names
    // in alphabetical order. That order sets both the keys and which medications get the 25
    // buttons of each page.
    const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    std::sort(meds.begin(), meds.end(),
              [&](const QStringList& a, const QStringList& b) { return collator.compare(a.at(0), b.at(0)) < 0; });
    Table table(QStringLiteral("remedios.tsv"), {{QStringLiteral("MEDID"), 0},
                                                 {QStringLiteral("NOME"), 40},
                                                 {QStringLiteral("DOSE"), 10},
                                                 {QStringLiteral("APRESENTACAO"), 12},
                                                 {QStringLiteral("QUANTIDADE"), 10},
                                                 {QStringLiteral("MODO"), 50},
                                                 {QStringLiteral("OBS"), 50},
                                                 {QStringLiteral("BOTAO"), 0}});
    // An unused page starts at its first button. A page holds 25 buttons, so for page 1 the
    // numbers run from 1 to 25; when the 26th A–D name finds n = 26, which is not below 26, its
    // button stays empty.
    QHash<int, int> nextButton; // first button of a page → next free one
    QSet<QString> names;
    int key = 0;
    for (const QStringList& r : meds) {
        // Names are compared trimmed and in lower case, so "Dipirona" and " dipirona" count as the
        // same name.
        if (names.contains(r.at(0).trimmed().toLower())) {
            err() << "medicamentos.txt: the name " << r.at(0) << " is given twice" << Qt::endl;
            return false;
        }
        names.insert(r.at(0).trimmed().toLower());
        const int first = firstButtonFor(r.at(0).at(0));
        QString button;
        if (first > 0) {
            const int n = nextButton.value(first, first);
            if (n < first + 25) {
                button = QString::number(n);
                nextButton.insert(first, n + 1);
            }
        }
        // The row is the key, the six trimmed fields and the button, which is empty (null) when
        // there is no free button or no page.
        QStringList fields{QString::number(++key)};
        for (int i = 0; i < 6; ++i)
            fields << r.at(i).trimmed();
        fields << button;
        table.add(fields);
    }
    QTextStream(stdout) << "remedios.tsv: " << table.size() << " medications" << Qt::endl;
    return table.ok() && table.write(output);
}

// Rows are kept in file order, not sorted, because the id column must already count 1, 2, 3 and so
// on.
bool convertScreenDefaults(const QString& lists, const QString& output)
{
    DelimitedReader::Options o;
    o.separator = QLatin1Char('\t');
    o.comments = true;
    const auto rows = readRows(QDir(lists).filePath(QStringLiteral("telas.txt")), o, 6);
    if (!rows)
        return false;
    Table table(QStringLiteral("telas.tsv"), {{QStringLiteral("SCREENID"), 0},
                                              {QStringLiteral("TEXTO"), 60},
                                              {QStringLiteral("SCRPOSV"), 4},
                                              {QStringLiteral("SCRPOSH"), 4},
                                              {QStringLiteral("PRTPOSV"), 4},
                                              {QStringLiteral("PRTPOSH"), 4}});
    static const QRegularExpression integer(QStringLiteral("^-?\\d{1,3}$"));
    int expected = 1;
    for (const QStringList& r : *rows) {
        // toInt() gives 0 for text that is not a number, so such an id also fails this check.
        if (r.at(0).toInt() != expected) {
            err() << "telas.txt: ids must run from 1 without gaps; expected " << expected << ", found " << r.at(0)
                  << Qt::endl;
            return false;
        }
        ++expected;
        // Any columns after the sixth are dropped.
        QStringList fields = r.mid(0, 6);
        // Two blanks are the program's way of writing an unused caption; keep them as they are.
        if (fields.at(1).trimmed().isEmpty() && fields.at(1) != QLatin1String("  "))
            fields[1].clear();
        // Empty adjustments stay null. Others must be one to three digits with an optional minus
        // sign: "-12" and "150" pass, while "+5" and "1000" fail. That keeps every value within
        // the 4-character column.
        for (int i = 2; i < 6; ++i)
            if (!fields.at(i).isEmpty() && !integer.match(fields.at(i)).hasMatch()) {
                err() << "telas.txt: adjustment is not a whole number: " << r.join(QLatin1Char('|')) << Qt::endl;
                return false;
            }
        table.add(fields);
    }
    QTextStream(stdout) << "telas.tsv: " << table.size() << " screen rows" << Qt::endl;
    return table.ok() && table.write(output);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Converts the reference data into the program's resource files."));
    parser.addHelpOption();
    const QCommandLineOption sourceOption(QStringLiteral("source"), QStringLiteral("Folder of the public data."),
                                          QStringLiteral("folder"));
    const QCommandLineOption listsOption(QStringLiteral("lists"), QStringLiteral("Folder of the project's own lists."),
                                         QStringLiteral("folder"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("Folder of the converted files."),
                                          QStringLiteral("folder"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("List every shortened CID text."));
    parser.addOptions({sourceOption, listsOption, outputOption, verboseOption});
    // process() handles --help itself and ends the program for it and for unknown options.
    parser.process(app);
    // Exit code 2 means missing options, and 1 means a failed folder creation or conversion.
    if (!parser.isSet(sourceOption) || !parser.isSet(listsOption) || !parser.isSet(outputOption)) {
        err() << "--source, --lists and --output are required" << Qt::endl;
        return 2;
    }
    const QString source = parser.value(sourceOption);
    const QString lists = parser.value(listsOption);
    const QString output = parser.value(outputOption);
    // mkpath also creates missing parent folders, and it succeeds if the folder already exists.
    if (!QDir().mkpath(output)) {
        err() << "cannot create " << output << Qt::endl;
        return 1;
    }
    // The converters run in this order, and && stops at the first failure. Files from the earlier
    // converters stay written, and the later ones are not touched.
    const bool ok = convertCid(source, output, parser.isSet(verboseOption)) && convertCbo(source, output) &&
                    convertCnae(source, output) && convertStatesAndMunicipalities(source, output) &&
                    convertMedications(lists, output) && convertScreenDefaults(lists, output);
    return ok ? 0 : 1;
}
