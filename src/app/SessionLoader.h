#pragma once

#include "core/Result.h"

#include <QString>

namespace quelvo {

class AppContext;
class ScreenTable;

// Fills the session the main window holds for the run: the delete password (hash of
// screen row 185, or the installation's default), the coordinating physician with the
// practice's data and mail settings (COORDENADOR), and the examining physician
// (EXAMINADOR). An id that is not found leaves its fields as they were.
class SessionLoader
{
public:
    // Installation setting with the default delete password (its hash, or a password in
    // clear that is replaced by its hash the first time it is read).
    static inline const QString kDeletePasswordKey = QStringLiteral("ACESSO/SENHA_DELETAR_PADRAO");
    static inline const QString kDeletePasswordEnv = QStringLiteral("QUELVO_DELETE_PASSWORD");

    static Status load(AppContext& context, const ScreenTable* screens, int coordinatorId, int examinerId);

    // lblSenha alone (after the delete password or the screen table changed).
    static void loadDeletePassword(AppContext& context, const ScreenTable* screens);
    static Status loadCoordinator(AppContext& context, int coordinatorId);
    static Status loadExaminer(AppContext& context, int examinerId);
};

} // namespace quelvo
