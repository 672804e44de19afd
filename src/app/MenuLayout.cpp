/*
 * Writes and reads a MenuLayout as a JSON object with three keys: the version number, the window
 * state as Base64 text and the tool-bar command names as an array. save writes through QSaveFile,
 * so the file on disk is replaced only when commit succeeds. load gives nothing for a file that
 * cannot be opened, a document that is not an object, or another version, and the caller then uses
 * the default layout.
 */
#include "app/MenuLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quelvo {

namespace {
const QString kVersionKey = QStringLiteral("versao");
const QString kStateKey = QStringLiteral("estado");
const QString kToolBarKey = QStringLiteral("barra");
} // namespace

Status MenuLayout::save(const QString& path) const
{
    QJsonObject root;
    root.insert(kVersionKey, kVersion);
    // JSON has no byte type, so the state goes in as Base64, which is plain ASCII and safe to pass
    // through Latin-1.
    root.insert(kStateKey, QString::fromLatin1(windowState.toBase64()));
    root.insert(kToolBarKey, QJsonArray::fromStringList(toolBar));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    file.write(QJsonDocument(root).toJson());
    // Until commit succeeds the earlier file stays as it was, so a failed write never leaves half
    // a layout behind.
    if (!file.commit())
        return makeError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path), file.errorString());
    return {};
}

std::optional<MenuLayout> MenuLayout::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = doc.object();
    // A missing version key reads as 0, so it is rejected like any version other than kVersion.
    if (!doc.isObject() || root.value(kVersionKey).toInt() != kVersion)
        return std::nullopt;
    MenuLayout layout;
    layout.windowState = QByteArray::fromBase64(root.value(kStateKey).toString().toLatin1());
    // An entry that is not a string becomes an empty name rather than stopping the load.
    for (const QJsonValue& v : root.value(kToolBarKey).toArray())
        layout.toolBar << v.toString();
    return layout;
}

} // namespace quelvo
