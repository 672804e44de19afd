#pragma once

#include <QString>

namespace quelvo::datagen {

class Random;

// Brazilian document numbers with valid check digits, as bare digits unless said otherwise.
class Documents
{
public:
    static QString cpf(Random& random);  // 11 digits
    static QString cnpj(Random& random); // 14 digits, branch 0001
    static QString nit(Random& random);  // 11 digits (NIT / PIS)
    // Work card as the patient record keeps it: 7 digits of the number, 3 of the series and
    // the series' check digit, without the mask's literals.
    static QString workCard(Random& random);
    // Identity card in the "12.345.678-9" form.
    static QString identity(Random& random);
    static QString formatCnpj(const QString& digits); // "12.345.678/0001-90"
};

} // namespace quelvo::datagen
