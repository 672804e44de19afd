/*
 * Seals and opens short secrets with libsodium's secretbox under a 32-byte key, and keeps that key
 * as base64 in the workstation's Quelvo.ini. fromIni is the usual entry: readKey loads the file
 * through loadIni, and when the key is absent fromIni can generate one and store it with writeKey.
 * Every operation that uses libsodium first goes through sodiumReady, which runs the library's
 * initialisation once. A box whose key has the wrong size returns empty results from seal and open
 * rather than failing.
 */
#include "companies/SecretBox.h"

#include "core/IniFile.h"

#include <sodium.h>

namespace quelvo {

namespace {

// The static local runs sodium_init once, even with several threads, and caches whether it
// succeeded; sodium_init returns -1 on failure.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Quelvo.ini of this workstation; it must exist (only the database set-up creates it).
Result<IniFile> loadIni(const QString& iniPath)
{
    Result<IniFile> ini = IniFile::load(iniPath);
    // Only a missing file gets this message; any other load error is passed on unchanged.
    if (!ini && ini.error().code == IniFile::kMissingFile)
        return makeError(QStringLiteral("Arquivo Quelvo.ini inexistente."), iniPath);
    return ini;
}

} // namespace

SecretBox::SecretBox(QByteArray key) : m_key(std::move(key))
{
    // Initialises libsodium before any seal or open; the key itself is not checked here, isValid
    // reports it.
    sodiumReady();
}

SecretBox::~SecretBox()
{
    // data() detaches a shared buffer first, so wiping this box's key leaves the key of any copy
    // of the box intact.
    if (!m_key.isEmpty())
        sodium_memzero(m_key.data(), static_cast<size_t>(m_key.size()));
}

bool SecretBox::isValid() const
{
    return m_key.size() == kKeyBytes;
}

QString SecretBox::seal(const QString& clear) const
{
    static_assert(crypto_secretbox_KEYBYTES == kKeyBytes);
    if (!isValid() || !sodiumReady())
        return {};
    const QByteArray message = clear.toUtf8();
    // Output layout is nonce, then MAC, then ciphertext: a 5-byte message gives 24 + 16 + 5 = 45
    // bytes, which is 60 base64 characters, or 64 characters with the prefix.
    QByteArray out(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                   '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce each time means the same clear text seals to a different string on every call.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(m_key.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> SecretBox::open(const QString& sealed) const
{
    if (!isValid() || !sodiumReady() || !isSealed(sealed))
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(sealed.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& in = decoded.decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything shorter than nonce plus MAC (40 bytes) cannot be a sealed value.
    if (in.size() < overhead)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    QByteArray clear(in.size() - overhead, '\0');
    // The length passed counts the MAC with the ciphertext; a nonzero result means a wrong key or
    // altered bytes.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(in.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(m_key.constData())) != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(clear);
    // Wipes the decrypted bytes; the returned string still holds the clear text.
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    return text;
}

bool SecretBox::isSealed(const QString& text)
{
    // The bare prefix with nothing after it does not count as sealed.
    return text.startsWith(kPrefix) && text.size() > kPrefix.size();
}

QByteArray SecretBox::generateKey()
{
    if (!sodiumReady())
        return {};
    QByteArray key(kKeyBytes, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

Result<QByteArray> SecretBox::readKey(const QString& iniPath)
{
    const Result<IniFile> ini = loadIni(iniPath);
    if (!ini)
        return ini.error();
    const std::optional<QString> value = ini.value().find(kIniSection, kIniKey);
    // An absent value is a success with an empty array, so fromIni can tell a missing key apart
    // from an invalid one.
    if (!value)
        return QByteArray();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(value->trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeyBytes)
        return makeError(QStringLiteral("A chave de segurança do arquivo Quelvo.ini é inválida."));
    return decoded.decoded;
}

Status SecretBox::writeKey(const QString& iniPath, const QByteArray& key)
{
    if (key.size() != kKeyBytes)
        return makeError(QStringLiteral("Chave de segurança inválida."));
    Result<IniFile> ini = loadIni(iniPath);
    if (!ini)
        return ini.error();
    if (const Status st = ini.value().setValue(kIniSection, kIniKey, QString::fromLatin1(key.toBase64())); !st)
        return st;
    return ini.value().save(iniPath);
}

Result<SecretBox> SecretBox::fromIni(const QString& iniPath, bool createWhenMissing)
{
    auto key = readKey(iniPath);
    if (!key)
        return key.error();
    if (!key.value().isEmpty())
        return SecretBox(key.value());
    if (!createWhenMissing)
        return makeError(QStringLiteral("O arquivo Quelvo.ini desta estação não tem a chave de segurança "
                                        "(CHAVESMTP). Copie-a da estação onde a senha do eMail foi gravada."));
    // generateKey returns an empty array when libsodium is unavailable; the size check below
    // catches that.
    const QByteArray fresh = generateKey();
    if (fresh.size() != kKeyBytes)
        return makeError(QStringLiteral("Não foi possível criar a chave de segurança."));
    // The key is stored before the box is returned, so later seals can be opened by other
    // workstations that copy it.
    if (const Status st = writeKey(iniPath, fresh); !st)
        return st.error();
    return SecretBox(fresh);
}

} // namespace quelvo
