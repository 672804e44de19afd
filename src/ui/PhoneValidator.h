#pragma once

#include <QRegularExpressionValidator>

namespace quelvo {

// A Brazilian telephone with its area code, "(99)9999-9999" or "(99)99999-9999". The digits
// typed are put in that shape as they come, so the fifth digit of the number is optional.
class PhoneValidator : public QRegularExpressionValidator
{
    Q_OBJECT
public:
    explicit PhoneValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // Up to eleven digits in the telephone's shape, as far as they go.
    static QString format(const QString& digits);
};

} // namespace quelvo
