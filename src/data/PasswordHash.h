#pragma once

#include <QString>

namespace quelvo {

// Stored passwords (coordinator, delete password, program users) are Argon2id hashes in
// libsodium's self-describing string form; a password is checked by verification only.
class PasswordHash
{
public:
    static QString hash(const QString& password);
    static bool verify(const QString& storedHash, const QString& password);
    // True when the stored text is a hash this class made (as opposed to empty or legacy text).
    static bool isHash(const QString& stored);
};

} // namespace quelvo
