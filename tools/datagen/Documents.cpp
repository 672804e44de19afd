/*
 * Builds random document numbers from Random digits, appending mod-11 check digits for the
 * numbered documents, and formats a 14-digit CNPJ with its punctuation.
 */
#include "Documents.h"

#include "Random.h"

namespace quelvo::datagen {

namespace {

// Weighted sum of the first count digits; a remainder below 2 gives 0, else 11 minus it, e.g. sum
// 105 leaves 6, giving 5.
int mod11Digit(const QString& digits, const int* weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits.at(i).digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString Documents::cpf(Random& random)
{
    QString d = random.digits(9);
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    d += QString::number(mod11Digit(d, w1, 9));
    // The second weights include the first check digit, so it must be appended first.
    d += QString::number(mod11Digit(d, w2, 10));
    return d;
}

QString Documents::cnpj(Random& random)
{
    // A leading digit of 1 to 9 and a fixed 0001 make twelve digits before the checks.
    QString d = QString::number(random.between(1, 9)) + random.digits(7) + QStringLiteral("0001");
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    d += QString::number(mod11Digit(d, w1, 12));
    d += QString::number(mod11Digit(d, w2, 13));
    return d;
}

QString Documents::nit(Random& random)
{
    QString d = QString::number(random.between(1, 2)) + random.digits(9);
    static const int w[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d.at(i).digitValue() * w[i];
    // Sum divisible by 11 gives 11, which maps to 0 like 10.
    const int r = 11 - sum % 11;
    d += QString::number(r >= 10 ? 0 : r);
    return d;
}

QString Documents::workCard(Random& random)
{
    // The middle part is zero-padded, so 7 becomes 007.
    return random.digits(7) + QStringLiteral("%1").arg(random.between(1, 999), 3, 10, QLatin1Char('0')) +
           random.digits(1);
}

QString Documents::identity(Random& random)
{
    const QString d = random.digits(8);
    // This check character is random, not computed.
    const int check = random.below(11);
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('-') +
           (check == 10 ? QStringLiteral("X") : QString::number(check));
}

QString Documents::formatCnpj(const QString& d)
{
    // Other lengths come back unchanged.
    if (d.size() != 14)
        return d;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
           d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
}

} // namespace quelvo::datagen
