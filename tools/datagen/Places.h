#pragma once

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelvo::datagen {

class Random;

struct State
{
    int code = 0;  // IBGE code of the state
    QString sigla; // two-letter abbreviation
    QString name;
    int ddd = 11;   // telephone area code of the capital
    int cepLow = 1; // first two digits of the state's postal codes
    int cepHigh = 1;
};

struct Municipality
{
    QString name;
    QString sigla;
};

// States and municipalities of Brazil, with the street names, districts, postal codes and
// telephone numbers that make an address look real. Municipalities come from a reference
// file (the program's own table or the IBGE list as CSV); without one, a short built-in
// list of capitals and large towns is used.
class Places
{
public:
    Places();

    // Reads states (optional) and municipalities. Accepts comma, semicolon or tab separated
    // text with a header naming the columns (nome / municipio, uf / sigla or codigo_uf).
    Status loadStates(const QString& path);
    Status loadMunicipalities(const QString& path);
    void useBuiltInMunicipalities();
    QString source() const { return m_source; }

    const QList<State>& states() const { return m_states; }
    const State* state(const QString& sigla) const;
    int municipalityCount() const { return static_cast<int>(m_municipalities.size()); }

    // A municipality of the state (any state when the state has none).
    const Municipality& municipalityIn(Random& random, const QString& sigla) const;
    const Municipality& anyMunicipality(Random& random) const;

    QString street(Random& random) const;   // "Rua Tiradentes, 245"
    QString district(Random& random) const; // "Jardim América"
    // Postal code of the state as the patient record stores it: "13.045-210".
    QString cepWithPoint(Random& random, const QString& sigla) const;
    // The same as companies store it: "13045-210".
    QString cepPlain(Random& random, const QString& sigla) const;
    // "(11)98765-4321" (mobile) or "(11)3456-7890".
    QString phone(Random& random, const QString& sigla, bool mobile) const;

private:
    Status readTable(const QString& path, QList<QStringList>& rows, QStringList& header) const;
    void indexMunicipalities();

    QList<State> m_states;
    std::vector<Municipality> m_municipalities;
    QHash<QString, std::vector<int>> m_byState;
    QString m_source;
};

} // namespace quelvo::datagen
