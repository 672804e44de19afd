#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace quelvo {

struct Session;

// What this workstation remembers for the main window (group "QuelvoPos" of the
// workstation settings): its placement, and the coordinating (Usuario) and examining
// (Medico) physicians it works for.
class WorkstationSettings
{
public:
    static inline const QString kGroup = QStringLiteral("QuelvoPos");

    struct MainWindow
    {
        bool existed = false; // the group was there (not the first start for this account)
        std::optional<QRect> placement;
        int usuario = 1;
        int medico = 1;
    };

    // Reads without creating anything; ids default to 1.
    static MainWindow read();
    // Writes the placement and, from the session, Usuario := L_CoordenadorID and
    // Medico := L_ExaminadorID (1 when empty or not a number).
    static void write(const QRect& placement, const Session& session);

    // The id a session field holds, 1 when it is empty or not a whole number.
    static int idOrOne(const QString& text);
};

} // namespace quelvo
