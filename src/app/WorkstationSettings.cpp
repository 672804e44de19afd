/*
 * Reads and writes this workstation's main-window placement and the Usuario and Medico ids under
 * kGroup of the workstation settings.
 */
#include "app/WorkstationSettings.h"

#include "core/Session.h"
#include "ui/WindowPlacement.h"

#include <QSettings>

namespace quelvo {

namespace {
const QString kUsuario = QStringLiteral("Usuario");
const QString kMedico = QStringLiteral("Medico");

// Example: " 7 " gives 7, while "0", "-3", "" or "abc" give 1.
int positiveOrOne(const QVariant& v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n > 0 ? n : 1;
}
} // namespace

WorkstationSettings::MainWindow WorkstationSettings::read()
{
    MainWindow out;
    auto settings = WindowPlacement::workstationSettings();
    // Without the group, existed stays false and every field keeps its default.
    if (!settings->childGroups().contains(kGroup))
        return out;
    out.existed = true;
    out.placement = WindowPlacement::read(*settings, kGroup);
    settings->beginGroup(kGroup);
    // Only keys that are present override the defaults.
    if (settings->contains(kUsuario))
        out.usuario = positiveOrOne(settings->value(kUsuario));
    if (settings->contains(kMedico))
        out.medico = positiveOrOne(settings->value(kMedico));
    settings->endGroup();
    return out;
}

void WorkstationSettings::write(const QRect& placement, const Session& session)
{
    auto settings = WindowPlacement::workstationSettings();
    WindowPlacement::write(*settings, kGroup, placement);
    settings->beginGroup(kGroup);
    settings->setValue(kUsuario, idOrOne(session.L_CoordenadorID));
    settings->setValue(kMedico, idOrOne(session.L_ExaminadorID));
    settings->endGroup();
    // Writes the values to storage now.
    settings->sync();
}

// Session ids are text, and an empty or invalid one is stored as 1.
int WorkstationSettings::idOrOne(const QString& text)
{
    return positiveOrOne(text);
}

} // namespace quelvo
