#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quelvo::datagen {

class Random;

// Brazilian personal names, in upper case as the patient record stores them: common first
// names and surnames in order of frequency, with accents, unaccented spellings and
// sound-alike spellings side by side (SOUZA / SOUSA, LUIZ / LUIS, THIAGO / TIAGO,
// ELLEN / HELEN ...), so that homonyms and phonetic look-alikes occur as in a real register.
class NameCatalog
{
public:
    NameCatalog();

    QString firstName(Random& random, bool female) const;
    QString surname(Random& random) const;
    // First name(s), surnames with their particles (DA, DE, DO, DOS) and, for some men,
    // a suffix such as JÚNIOR; at most maxLength characters.
    QString fullName(Random& random, bool female, int maxLength = 70) const;
    // A full name built on the given first name and last surname.
    QString fullNameWith(Random& random, const QString& first, const QString& lastSurname, bool female,
                         int maxLength = 70) const;

    const QStringList& maleNames() const { return m_male; }
    const QStringList& femaleNames() const { return m_female; }
    const QStringList& surnames() const { return m_surnames; }

    // The connective a surname may take ("DA SILVA", "DOS SANTOS", "DO NASCIMENTO", "DE SOUZA"),
    // empty for surnames that are not used with one.
    static QString particleFor(const QString& surname);

private:
    QStringList m_male;
    QStringList m_female;
    QStringList m_surnames;
    QStringList m_femaleSeconds;
    std::vector<double> m_maleWeights;
    std::vector<double> m_femaleWeights;
    std::vector<double> m_surnameWeights;
};

} // namespace quelvo::datagen
