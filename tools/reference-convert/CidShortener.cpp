/*
 * Shortens CID-10 descriptions by choosing, for each one, between a tidied cut, the official
 * abbreviation and a cut that keeps the qualifier. shortTexts first builds every entry's
 * candidates and counts, case-insensitively, how many entries could end up with each text. A
 * second pass then picks, per entry, a candidate that fits and that no other entry could also end
 * up with, falling back to the cut. The helpers in the anonymous namespace tidy the ends of cuts
 * and compare words without their accents.
 */
#include "CidShortener.h"

#include <QHash>
#include <QSet>

namespace {

// Words that cannot end a shortened text: it would read as if something followed.
const QSet<QString>& connectives()
{
    static const QSet<QString> words = {
        QStringLiteral("a"),      QStringLiteral("à"),     QStringLiteral("às"),     QStringLiteral("ao"),
        QStringLiteral("aos"),    QStringLiteral("após"),  QStringLiteral("as"),     QStringLiteral("até"),
        QStringLiteral("c/"),     QStringLiteral("com"),   QStringLiteral("como"),   QStringLiteral("contra"),
        QStringLiteral("da"),     QStringLiteral("das"),   QStringLiteral("de"),     QStringLiteral("devida"),
        QStringLiteral("devido"), QStringLiteral("do"),    QStringLiteral("dos"),    QStringLiteral("e"),
        QStringLiteral("em"),     QStringLiteral("entre"), QStringLiteral("exceto"), QStringLiteral("na"),
        QStringLiteral("nas"),    QStringLiteral("não"),   QStringLiteral("no"),     QStringLiteral("nos"),
        QStringLiteral("num"),    QStringLiteral("numa"),  QStringLiteral("o"),      QStringLiteral("os"),
        QStringLiteral("ou"),     QStringLiteral("p/"),    QStringLiteral("para"),   QStringLiteral("pela"),
        QStringLiteral("pelas"),  QStringLiteral("pelo"),  QStringLiteral("pelos"),  QStringLiteral("por"),
        QStringLiteral("que"),    QStringLiteral("s/"),    QStringLiteral("sem"),    QStringLiteral("sob"),
        QStringLiteral("sobre"),  QStringLiteral("um"),    QStringLiteral("uma")};
    return words;
}

bool isTrailingPunctuation(QChar c)
{
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':') ||
           c == QLatin1Char('-') || c == QChar(0x2013) || c == QLatin1Char('(') || c == QLatin1Char('[');
}

// Position of the last opening bracket that has no closing one after it, or -1.
qsizetype unbalancedOpening(const QString& text)
{
    qsizetype open = -1;
    int depth = 0;
    // Scans from the end, counting closing brackets, so an opening bracket at depth zero is one
    // that nothing after it closes.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            ++depth;
        else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            if (depth == 0) {
                open = i;
                break;
            }
            --depth;
        }
    }
    return open;
}

QString tidyEnd(QString text)
{
    for (;;) {
        const QString before = text;
        // Strips trailing blanks, commas, dashes and brackets that would leave the text hanging.
        while (!text.isEmpty() && isTrailingPunctuation(text.back()))
            text.chop(1);
        const qsizetype open = unbalancedOpening(text);
        // An unmatched opening bracket and everything after it are removed, so "Febre (de origem"
        // becomes "Febre".
        if (open >= 0)
            text.truncate(open);
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        // space > 0 means a one-word text is never emptied. "Colera devida a" loses "a", then
        // "devida" on the next pass, leaving "Colera".
        if (space > 0 && connectives().contains(text.mid(space + 1).toLower()))
            text.truncate(space);
        // Each step can expose another trailing comma, bracket or connective, so the loop repeats
        // until a pass changes nothing.
        if (text == before)
            return text;
    }
}

// Lower-case letters without accents, to compare a word with its abbreviation.
QString plainLetters(const QString& word)
{
    QString out;
    // Decomposition splits accents into combining marks, which are not letters, so "Cólera"
    // becomes "colera".
    for (const QChar c : word.normalized(QString::NormalizationForm_D))
        if (c.isLetter())
            out += c.toLower();
    return out;
}

} // namespace

QString CidShortener::cutAtWord(const QString& text, int limit)
{
    const QString t = text.simplified();
    if (t.size() <= limit)
        return t;
    // A cut is only made before a blank, so the text always ends with a whole word.
    const qsizetype space = t.lastIndexOf(QLatin1Char(' '), limit);
    // Text with no blank within the limit yields an empty string.
    if (space <= 0)
        return QString();
    return tidyEnd(t.left(space));
}

QString CidShortener::withoutCode(const QString& abbreviated)
{
    const QString t = abbreviated.simplified();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    // A text without a blank holds only the code, so nothing remains.
    return space < 0 ? QString() : t.mid(space + 1);
}

bool CidShortener::dropsOnlySupplement(const QString& full, const QString& cut)
{
    // Relies on cut being a prefix of the simplified description, as cutAtWord produces. Leading
    // separators are then skipped, but opening brackets are kept.
    QString dropped = full.simplified().mid(cut.size());
    while (!dropped.isEmpty() && isTrailingPunctuation(dropped.front()) && dropped.front() != QLatin1Char('(') &&
           dropped.front() != QLatin1Char('['))
        dropped.remove(0, 1);
    if (dropped.isEmpty())
        return true;
    // Every character must lie inside a bracket pair that opens within the dropped text.
    int depth = 0;
    for (const QChar c : std::as_const(dropped)) {
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (depth <= 0 && !c.isSpace() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
        // A closing bracket that opens before the dropped text means the cut split a bracket pair.
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

bool CidShortener::standsAlone(const QString& full, const QString& abbreviated)
{
    const QString fullWord = plainLetters(full.section(QLatin1Char(' '), 0, 0));
    const QString abbreviatedWord = plainLetters(abbreviated.section(QLatin1Char(' '), 0, 0));
    // At least three letters are required. "Medula" under "Neoplasia..." fails, while "Neopl"
    // passes because "neoplasia" starts with "neopl".
    return abbreviatedWord.size() >= 3 && fullWord.startsWith(abbreviatedWord);
}

QString CidShortener::keepingQualifier(const QString& full, int limit)
{
    const QString t = full.simplified();
    const qsizetype dash = t.lastIndexOf(QLatin1String(" - "));
    if (dash <= 0)
        return QString();
    const QString qualifier = t.mid(dash + 3);
    // With limit 63 and the qualifier "residência" (10 characters), the head gets 50; less than 20
    // leaves too little head to read.
    const int room = limit - 3 - int(qualifier.size());
    if (room < 20)
        return QString();
    const QString head = cutAtWord(t.left(dash), room);
    // An empty head (no blank within room) gives no candidate.
    return head.isEmpty() ? QString() : head + QLatin1String(" - ") + qualifier;
}

QStringList CidShortener::shortTexts(const QList<Entry>& entries, int limit)
{
    QStringList cuts;
    QStringList abbreviations;
    QStringList qualified;
    QHash<QString, int> uses;          // how many entries could end up with a text
    QHash<QString, int> qualifiedUses; // the same for the texts that keep their qualifier
    for (const Entry& e : entries) {
        const QString cut = cutAtWord(e.full, limit);
        // The qualifier variant is built only for descriptions that do not fit whole.
        const QString kept = e.full.simplified().size() > limit ? keepingQualifier(e.full, limit) : QString();
        qualified << kept;
        if (!kept.isEmpty())
            ++qualifiedUses[kept.toLower()];
        QString abbreviated = withoutCode(e.abbreviated);
        // An abbreviation that is too long or does not read on its own is discarded here.
        if (abbreviated.size() > limit || !standsAlone(e.full, abbreviated))
            abbreviated.clear();
        cuts << cut;
        abbreviations << abbreviated;
        ++uses[cut.toLower()];
        // An abbreviation equal to the cut is counted once, so an entry does not collide with
        // itself.
        if (!abbreviated.isEmpty() && abbreviated.compare(cut, Qt::CaseInsensitive) != 0)
            ++uses[abbreviated.toLower()];
    }
    QStringList texts;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString full = entries.at(i).full.simplified();
        const QString& cut = cuts.at(i);
        const QString& abbreviated = abbreviations.at(i);
        const bool abbreviationUsable = !abbreviated.isEmpty() && uses.value(abbreviated.toLower()) == 1;
        // A description that fits gives itself as the cut. A longer one keeps its cut only when no
        // other entry could end up with it and the cut drops nothing but a bracketed supplement.
        if (full.size() <= limit || (uses.value(cut.toLower()) == 1 && dropsOnlySupplement(full, cut)))
            texts << cut;
        else if (abbreviationUsable)
            texts << abbreviated;
        else if (const QString& kept = qualified.at(i);
                 !kept.isEmpty() && qualifiedUses.value(kept.toLower()) < uses.value(cut.toLower()))
            texts << kept;
        else
            texts << cut;
    }
    return texts;
}
