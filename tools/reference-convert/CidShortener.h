#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Fits CID-10 descriptions into the 63 characters of the disease-code picker.
//
// A description that fits is kept whole. For a longer one there are two candidates: the
// description cut at the last word boundary that fits (without a dangling connective such
// as "de" or "com", a trailing comma or an open bracket), and the official abbreviated
// description. The cut keeps the accents and whole words but loses the end, which in
// CID-10 is usually what tells a subcategory from its siblings ("... sem menção de
// confirmação bacteriológica"); the abbreviation keeps the whole meaning in telegraphic
// form, but only some abbreviations read on their own (see standsAlone). So the
// abbreviation is taken when it reads on its own and is not shared with another code, unless
// the cut drops nothing but a bracketed supplement ("[esquistossomose urinária]"); otherwise
// the cut is taken. When that cut is shared with other codes and the description ends in
// " - <qualifier>" (the place of occurrence of an external cause), the head is cut instead so
// that the qualifier stays, if fewer codes then share the text.
class CidShortener
{
public:
    static constexpr int kLimit = 63;

    struct Entry
    {
        QString code;        // "A000"
        QString full;        // DESCRICAO
        QString abbreviated; // DESCRABREV, with its leading code
    };

    // TEXTO of every entry, in order.
    static QStringList shortTexts(const QList<Entry>& entries, int limit = kLimit);

    // The longest start of `text` of at most `limit` characters that ends at a word boundary,
    // tidied as described above; `text` itself when it fits.
    static QString cutAtWord(const QString& text, int limit = kLimit);

    // The abbreviated description without its leading code ("A00.0 Colera..." → "Colera...").
    static QString withoutCode(const QString& abbreviated);

    // True when the abbreviation reads on its own: many abbreviated descriptions are relative
    // to their category ("Medula espinhal" under "Neoplasia de comportamento incerto..."), so
    // only one that starts with (an abbreviation of) the description's first word stands alone.
    static bool standsAlone(const QString& full, const QString& abbreviated);

    // For a description "<head> - <qualifier>" (the place of occurrence of the external causes,
    // the finding of the abnormal results): the head cut at a word so that " - <qualifier>" still
    // fits; empty when the description has no such qualifier or it leaves too little room.
    static QString keepingQualifier(const QString& full, int limit = kLimit);

    // True when what `cut` leaves out of `full` is only text in brackets or parentheses.
    static bool dropsOnlySupplement(const QString& full, const QString& cut);
};
