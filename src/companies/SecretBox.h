#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quelvo {

// Secrets the program must be able to read back (the SMTP password), kept at rest sealed
// with libsodium's secretbox (XSalsa20-Poly1305) under a key of the installation.
//
// The sealed text is "SB1:" followed by the base64 of nonce + ciphertext, so it fits a
// text column. The key lives in Quelvo.ini, section [SEGURANCA], value CHAVESMTP (base64);
// every workstation of a practice needs the same key to read what another one sealed.
class SecretBox
{
public:
    static constexpr int kKeyBytes = 32;
    static inline const QString kPrefix = QStringLiteral("SB1:");
    static inline const QString kIniSection = QStringLiteral("SEGURANCA");
    static inline const QString kIniKey = QStringLiteral("CHAVESMTP");

    explicit SecretBox(QByteArray key);
    SecretBox(const SecretBox& other) = default;
    SecretBox& operator=(const SecretBox& other) = default;
    ~SecretBox();

    // A key of the right size was given.
    bool isValid() const;

    // The sealed text of `clear` (a fresh random nonce every time); empty when the box has no key.
    QString seal(const QString& clear) const;
    // The clear text, or nothing when the text was not sealed with this key or was altered.
    std::optional<QString> open(const QString& sealed) const;

    // Whether a text has the sealed form (says nothing about the key).
    static bool isSealed(const QString& text);
    static QByteArray generateKey();

    // The installation key from Quelvo.ini: an empty array when the file has none.
    static Result<QByteArray> readKey(const QString& iniPath);
    // Stores the key in Quelvo.ini, keeping every other line, readable by its owner only.
    // The file must exist: it is created only by the database set-up, never here.
    static Status writeKey(const QString& iniPath, const QByteArray& key);
    // The box of the installation; with `createWhenMissing` a new key is made and stored
    // when the file has none.
    static Result<SecretBox> fromIni(const QString& iniPath, bool createWhenMissing);

private:
    QByteArray m_key;
};

} // namespace quelvo
