#pragma once

#include <QString>

namespace quelvo {

class Prompts;
struct Session;

// The "Senha de acesso" dialog that guards financial data, auditing and deletion.
// Mode 0 asks the coordinator password, mode 1 the delete password. Returns 1 when the
// password was accepted and 2 otherwise (after the "AÇÃO NÃO AUTORIZADA!!!" warning).
//
// A stored password that is not one of this program's hashes (written by the earlier
// program) cannot be checked: no password typed is accepted, the user is told that only
// the administrator can define it anew, and the gate refuses without asking.
class PasswordGate
{
public:
    enum Mode { Coordinator = 0, Delete = 1 };
    enum Outcome { Accepted = 1, Refused = 2 };

    static inline const QString kLegacyCoordinatorPassword =
        QStringLiteral("A senha do médico coordenador foi gravada por uma versão anterior do programa e não pode "
                       "ser conferida.\nSomente o administrador do programa pode defini-la de novo (Abrir > Senha).");
    static inline const QString kLegacyDeletePassword =
        QStringLiteral("A senha para deletar foi gravada por uma versão anterior do programa e não pode ser "
                       "conferida.\nSomente o administrador do programa pode defini-la de novo "
                       "(Configurações > Senha Deletar).");

    static int ask(Prompts& prompts, const Session& session, int mode);
    // The coordinator mode against a coordinator other than the session's: his name and his
    // stored hash. The password given earlier in the run does not count here.
    static int askCoordinator(Prompts& prompts, const QString& name, const QString& storedHash);
    static void warnNotAuthorised(Prompts& prompts);

    // A stored password that is set but is not a hash this program can verify.
    static bool isUnverifiable(const QString& stored);
};

} // namespace quelvo
