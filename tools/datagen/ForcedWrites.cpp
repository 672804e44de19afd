#include "ForcedWrites.h"

#include <QByteArray>

#include <ibase.h>

namespace quelvo::datagen {

namespace {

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

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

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
    if (isc_attach_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()),
        failed(status))
        return makeError(QStringLiteral("Não foi possível abrir %1.").arg(QString::fromUtf8(name)), statusText(status));
    const char items[] = {isc_info_forced_writes, isc_info_end};
    char result[64]{};
    isc_database_info(status, &db, sizeof items, items, sizeof result, result);
    ISC_STATUS_ARRAY detachStatus{};
    if (failed(status)) {
        const QString text = statusText(status);
        isc_detach_database(detachStatus, &db);
        return makeError(QStringLiteral("Não foi possível ler o modo de gravação do banco de dados."), text);
    }
    isc_detach_database(detachStatus, &db);
    if (result[0] != isc_info_forced_writes)
        return makeError(QStringLiteral("Resposta inesperada do banco de dados."));
    const short length = static_cast<short>(isc_vax_integer(result + 1, 2));
    return isc_vax_integer(result + 3, length) != 0;
}

Status ForcedWrites::set(const DatabaseSettings& settings, bool on)
{
    const DatabaseLocation location = settings.location();
    QByteArray service;
    if (location.server) {
        service = location.host.toUtf8();
        if (location.port > 0)
            service += '/' + QByteArray::number(location.port);
        service += ":service_mgr";
    } else {
        service = "service_mgr";
    }
    QByteArray spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    addClumplet(spb, isc_spb_user_name, user(settings));
    addClumplet(spb, isc_spb_password, settings.password.toUtf8());
    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    if (isc_service_attach(status, 0, service.constData(), &svc, static_cast<unsigned short>(spb.size()),
                           spb.constData()),
        failed(status))
        return makeError(QStringLiteral("Não foi possível usar o serviço do Firebird."), statusText(status));

    const QByteArray path = location.path.toUtf8();
    QByteArray request;
    request += static_cast<char>(isc_action_svc_properties);
    request += static_cast<char>(isc_spb_dbname);
    request += static_cast<char>(path.size() & 0xff);
    request += static_cast<char>((path.size() >> 8) & 0xff);
    request += path;
    request += static_cast<char>(isc_spb_prp_write_mode);
    request += static_cast<char>(on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    isc_service_start(status, &svc, nullptr, static_cast<unsigned short>(request.size()), request.constData());
    QString error = failed(status) ? statusText(status) : QString();
    // Wait for the service to finish: read its output until there is none.
    for (int guard = 0; error.isEmpty() && guard < 1000; ++guard) {
        const char items[] = {isc_info_svc_line};
        char buffer[1024]{};
        isc_service_query(status, &svc, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
        if (failed(status)) {
            error = statusText(status);
            break;
        }
        if (buffer[0] != isc_info_svc_line || isc_vax_integer(buffer + 1, 2) == 0)
            break;
    }
    ISC_STATUS_ARRAY detachStatus{};
    isc_service_detach(detachStatus, &svc);
    if (!error.isEmpty())
        return makeError(QStringLiteral("Não foi possível mudar o modo de gravação do banco de dados."), error);
    return {};
}

} // namespace quelvo::datagen
