#pragma once

#include <QDate>
#include <QString>

namespace quelvo {

struct Session;

// Texts shared by the printed documents, and the text helpers they use.
class PrintTexts
{
public:
    static inline const QString kProductTitle = QStringLiteral("Q U E L V O");
    // 35 underscores.
    static inline const QString kSignatureRule = QStringLiteral("___________________________________");
    static inline const QString kSignatureCaption = QStringLiteral("Assinatura e Carimbo");
    static inline const QString kFirstCopy = QStringLiteral("1ª via da empresa.");
    static inline const QString kSecondCopy = QStringLiteral("2ª via do funcionário.");
    static inline const QString kNoCityPrefix = QStringLiteral("Em, ");

    // Names as they print on documents: "HEMOGRAMA COMPLETO" → "Hemograma Completo". The
    // abbreviations EAS, ASO, EEG, ECG, BAAR, VDRL, BHCG, PCCU, "Gama GT" and "TGO - TGP"
    // are returned exactly as given. Anything else is trimmed, A–Z lowered, the first
    // letter and every letter after a blank or hyphen raised; accented capitals inside a
    // word are lowered through the documents' own table (À Ä Å → ã, È Ë → é, Ì Î Ï → í,
    // Ò Ö → ó, Ù Û → ú, Ü → u, Ñ → n, Ÿ Ý Y → y ...), other accented letters are kept in
    // lower case, and any other character above 127 becomes a blank.
    static QString displayCase(const QString& text);

    // `text` extended with "." up to `length` characters; longer texts are left alone.
    static QString dotLeader(const QString& text, int length);

    // The 14 digits of a CNPJ as 12.345.678/0001-95. Punctuation already stored is
    // ignored; anything that is not 14 digits is returned trimmed, as stored.
    static QString formatCnpj(const QString& stored);

    // The practice name of the session in upper case, or "Q U E L V O" when empty.
    static QString practiceName(const Session& session);

    // The physician's line under the signature rule.
    enum class PhysicianStyle {
        Examiner,           // "EXAMINADOR: " + name + " - " + examiner's council number (ASO)
        WithCoordinatorCrm, // name + " - " + the coordinator's L_CRM (exam request, exam sheet)
        WithOwnCrm,         // name + " - " + examiner's council number (worker sheet)
    };
    // "Assinatura e Carimbo" when the session has no examining physician. A missing
    // council number leaves out the " - " as well.
    static QString physicianLine(const Session& session, PhysicianStyle style);

    // The practice city + ", ", or "Em, " when no city is known.
    static QString placePrefix(const Session& session);
    // placePrefix + the date as dd/MM/yyyy.
    static QString placeAndDate(const Session& session, const QDate& date);
    static QString shortDate(const QDate& date);
};

} // namespace quelvo
