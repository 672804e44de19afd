#include "companies/SecretBox.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <sodium.h>

namespace quelvo {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isSectionLine(const QString& line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

bool isSection(const QString& line, const QString& name)
{
    return line.compare(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
}

// The key name of a "KEY=value" line, upper case; empty for other lines.
QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0 ? line.left(eq).trimmed().toUpper() : QString();
}

// Quelvo.ini holds Windows paths with raw backslashes, so it is read and written literally.
Result<QStringList> readLines(const QString& iniPath)
{
    QFile file(iniPath);
    if (!file.exists())
        return makeError(QStringLiteral("Arquivo Quelvo.ini inexistente."), iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(iniPath), file.errorString());
    QStringList lines = QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

SecretBox::SecretBox(QByteArray key) : m_key(std::move(key))
{
    sodiumReady();
}

SecretBox::~SecretBox()
{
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
    QByteArray out(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                   '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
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
    if (in.size() < overhead)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    QByteArray clear(in.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(in.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(m_key.constData())) != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(clear);
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    return text;
}

bool SecretBox::isSealed(const QString& text)
{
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
    auto lines = readLines(iniPath);
    if (!lines)
        return lines.error();
    bool inSection = false;
    for (const QString& raw : lines.value()) {
        const QString line = raw.trimmed();
        if (isSectionLine(line)) {
            inSection = isSection(line, kIniSection);
            continue;
        }
        if (!inSection || keyOf(line) != kIniKey)
            continue;
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != kKeyBytes)
            return makeError(QStringLiteral("A chave de segurança do arquivo Quelvo.ini é inválida."));
        return decoded.decoded;
    }
    return QByteArray();
}

Status SecretBox::writeKey(const QString& iniPath, const QByteArray& key)
{
    if (key.size() != kKeyBytes)
        return makeError(QStringLiteral("Chave de segurança inválida."));
    auto read = readLines(iniPath);
    if (!read)
        return read.error();
    QStringList lines = read.value();
    const QString entry = kIniKey + QLatin1Char('=') + QString::fromLatin1(key.toBase64());

    // Replace the value in its section, or add it at the section's end, or add the section.
    int sectionStart = -1;
    int sectionEnd = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!isSectionLine(line))
            continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (isSection(line, kIniSection))
            sectionStart = i;
    }
    bool replaced = false;
    if (sectionStart >= 0) {
        for (int i = sectionStart + 1; i < sectionEnd; ++i)
            if (keyOf(lines[i]) == kIniKey) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        if (!replaced) {
            int at = sectionEnd;
            while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    } else {
        lines << QLatin1Char('[') + kIniSection + QLatin1Char(']') << entry;
    }

    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(iniPath), file.errorString());
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(iniPath), file.errorString());
    return {};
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
    const QByteArray fresh = generateKey();
    if (fresh.size() != kKeyBytes)
        return makeError(QStringLiteral("Não foi possível criar a chave de segurança."));
    if (const Status st = writeKey(iniPath, fresh); !st)
        return st.error();
    return SecretBox(fresh);
}

} // namespace quelvo
