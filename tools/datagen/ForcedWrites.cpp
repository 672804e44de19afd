/*
 * Reads and sets Firebird's forced-writes flag for a database. enabled attaches through the
 * Firebird C client API with a hand-built parameter buffer, asks for the forced_writes info item,
 * detaches and decodes the reply. set passes the work to Database::setForcedWrites.
 */
#include "ForcedWrites.h"

#include "data/Database.h"

#include <QByteArray>

#include <ibase.h>

namespace quelvo::datagen {

namespace {

// Collects every message fb_interpret yields, one per line; each call moves vector past the entry
// it used and returns 0 when none is left.
QString statusText(const ISC_STATUS* status)
{
    QString message;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!message.isEmpty())
            message += QLatin1Char('\n');
        message += QString::fromLocal8Bit(buffer);
    }
    return message;
}

// An error shows as the gds marker 1 in the first slot followed by a nonzero code.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// One clumplet is the tag, a single length byte, then the bytes, so the value must stay under 256
// bytes.
void addClumplet(QByteArray& buffer, char tag, const QByteArray& value)
{
    buffer += tag;
    buffer += static_cast<char>(value.size());
    buffer += value;
}

QByteArray user(const DatabaseSettings& settings)
{
    return (settings.usuario.isEmpty() ? QStringLiteral("SYSDBA") : settings.usuario).toUtf8();
}

} // namespace

Result<bool> ForcedWrites::enabled(const DatabaseSettings& settings)
{
    const QByteArray name = settings.location().connectString().toUtf8();
    QByteArray dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    addClumplet(dpb, isc_dpb_user_name, user(settings));
    addClumplet(dpb, isc_dpb_password, settings.password.toUtf8());
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // The comma operator attaches first, then tests the status that call filled in.
    if (isc_attach_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()),
        failed(status))
        return makeError(QStringLiteral("Não foi possível abrir %1.").arg(QString::fromUtf8(name)), statusText(status));
    const char items[] = {isc_info_forced_writes, isc_info_end};
    char result[64]{};
    isc_database_info(status, &db, sizeof items, items, sizeof result, result);
    // Detach gets its own status vector so the read error is kept, and that error's text is taken
    // before detaching.
    ISC_STATUS_ARRAY detachStatus{};
    if (failed(status)) {
        const QString text = statusText(status);
        isc_detach_database(detachStatus, &db);
        return makeError(QStringLiteral("Não foi possível ler o modo de gravação do banco de dados."), text);
    }
    isc_detach_database(detachStatus, &db);
    if (result[0] != isc_info_forced_writes)
        return makeError(QStringLiteral("Resposta inesperada do banco de dados."));
    // The reply is the item tag, a two-byte little-endian length, then the value; isc_vax_integer
    // decodes both little-endian fields.
    const short length = static_cast<short>(isc_vax_integer(result + 1, 2));
    return isc_vax_integer(result + 3, length) != 0;
}

Status ForcedWrites::set(const DatabaseSettings& settings, bool on)
{
    return Database::setForcedWrites(settings.location(), settings.usuario, settings.password, on);
}

} // namespace quelvo::datagen
