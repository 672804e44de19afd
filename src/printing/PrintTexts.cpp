/*
 * Text helpers for printed documents: the display case of exam names, dot leaders, CNPJ
 * formatting, and lines built from the session. displayCase lowers A–Z, raises word-initial
 * letters and sends other in-word characters through inWord, which folds accented capitals with
 * the kFolds table. The session helpers trim the session fields they read and fall back to fixed
 * texts of PrintTexts when a field is empty.
 */
#include "printing/PrintTexts.h"

#include "core/BrazilianLocale.h"
#include "core/Session.h"

#include <QStringList>

#include <string_view>

namespace quelvo {

namespace {

bool isAsciiLower(QChar c)
{
    // ASCII only, so an accented lower-case letter is never raised.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

QChar raised(QChar c)
{
    // Subtracts 32 for a–z and leaves every other character, accented ones included, unchanged.
    return isAsciiLower(c) ? QChar(c.unicode() - ('a' - 'A')) : c;
}

bool isWordBreak(QChar c)
{
    // Only blank and hyphen start a new word; other punctuation does not.
    return c == QLatin1Char(' ') || c == QLatin1Char('-');
}

// How the documents fold letters inside a word.
struct Fold
{
    std::u16string_view from;
    char16_t to;
};
// Each entry maps any character of `from` to `to`; entries are searched in order and the first
// match wins.
constexpr Fold kFolds[] = {
    {u"ŸÝYy", u'y'}, {u"ÀÃÄÅã", u'ã'}, {u"Áá", u'á'},    {u"Ââ", u'â'}, {u"Çç", u'ç'},
    {u"ÈÉËé", u'é'}, {u"Êê", u'ê'},    {u"ÌÍÎÏí", u'í'}, {u"Ñ", u'n'},  {u"ÒÓÔÖó", u'ó'},
    {u"Õõ", u'õ'},   {u"ÙÚÛú", u'ú'},  {u"Üü", u'u'},
};

// A character inside a word: capitals folded through the documents' table; letters the
// table does not name are kept in lower case; other characters above 127 become blanks.
QChar inWord(QChar c)
{
    // The table is checked before the ASCII test, so "Y" and "y" also become "y" inside a word.
    for (const Fold& fold : kFolds)
        if (fold.from.find(c.unicode()) != std::u16string_view::npos)
            return QChar(fold.to);
    if (c.unicode() <= 127)
        return c;
    if (c.isLetter())
        return c.toLower();
    // Non-letters above 127, such as "°", print as a blank.
    return QLatin1Char(' ');
}

} // namespace

QString PrintTexts::displayCase(const QString& text)
{
    static const QStringList kKeptAsGiven = {
        QStringLiteral("EAS"),     QStringLiteral("ASO"),      QStringLiteral("EEG"),  QStringLiteral("ECG"),
        QStringLiteral("BAAR"),    QStringLiteral("VDRL"),     QStringLiteral("BHCG"), QStringLiteral("PCCU"),
        QStringLiteral("Gama GT"), QStringLiteral("TGO - TGP")};
    // Matched case-sensitively on the trimmed text, but the text is returned untrimmed: " ECG "
    // keeps its blanks, while "ecg" is converted.
    if (kKeptAsGiven.contains(text.trimmed()))
        return text;

    QString s = text.trimmed();
    // Only ASCII capitals are lowered here; accented capitals are left for inWord.
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    if (s.isEmpty())
        return s;

    // The first letter of the text and of every word is raised (a–z) and otherwise kept;
    // every other character goes through the in-word table.
    s[0] = raised(s[0]);
    // "ÁCIDO ÚRICO" is lowered to "Ácido Úrico"; "Á" and "Ú" are not a–z, so raised leaves them
    // capital, and "CIDO" and "RICO" are lowered.
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (isWordBreak(s[i]))
            continue;
        // A letter after a break goes through raised rather than the table, so an accented capital
        // that starts a word stays a capital.
        s[i] = isWordBreak(s[i - 1]) ? raised(s[i]) : inWord(s[i]);
    }
    return s;
}

QString PrintTexts::dotLeader(const QString& text, int length)
{
    // ("Glicose", 10) gives "Glicose..."; a length at or below the text's size returns the text
    // unchanged.
    if (text.size() >= length)
        return text;
    return text + QString(length - text.size(), QLatin1Char('.'));
}

QString PrintTexts::formatCnpj(const QString& stored)
{
    QString digits;
    // Only the digits are kept, so stored punctuation does not matter; 13 or 15 digits make the
    // trimmed stored text come back.
    for (QChar c : stored)
        if (c.isDigit())
            digits += c;
    if (digits.size() != 14)
        return stored.trimmed();
    return digits.mid(0, 2) + QLatin1Char('.') + digits.mid(2, 3) + QLatin1Char('.') + digits.mid(5, 3) +
           QLatin1Char('/') + digits.mid(8, 4) + QLatin1Char('-') + digits.mid(12, 2);
}

QString PrintTexts::practiceName(const Session& session)
{
    const QString name = session.L_CoordenadorFirma.trimmed();
    // Upper case is taken through the Brazilian locale, so accented letters are raised as well.
    return name.isEmpty() ? kProductTitle : brazilianLocale().toUpper(name);
}

QString PrintTexts::physicianLine(const Session& session, PhysicianStyle style)
{
    const QString name = session.L_Examinador.trimmed();
    if (name.isEmpty())
        return kSignatureCaption;
    const QString crm =
        (style == PhysicianStyle::WithCoordinatorCrm ? session.L_CRM : session.L_ExaminadorCRM).trimmed();
    // Only Examiner gets the prefix: name N with number C gives "EXAMINADOR: N - C", the others "N
    // - C".
    QString line = style == PhysicianStyle::Examiner ? QStringLiteral("EXAMINADOR: ") + name : name;
    if (!crm.isEmpty())
        line += QStringLiteral(" - ") + crm;
    return line;
}

QString PrintTexts::placePrefix(const Session& session)
{
    const QString city = session.lbl_Cidade.trimmed();
    // A city C gives "C, ", so placeAndDate gives "C, dd/MM/yyyy".
    return city.isEmpty() ? kNoCityPrefix : city + QStringLiteral(", ");
}

QString PrintTexts::placeAndDate(const Session& session, const QDate& date)
{
    return placePrefix(session) + shortDate(date);
}

QString PrintTexts::shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace quelvo
