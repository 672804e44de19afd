#pragma once

#include <QString>

namespace quelvo {

class Prompts;
struct Session;

// The "Senha de acesso" dialog that guards financial data, auditing and deletion.
// Mode 0 asks the coordinator password, mode 1 the delete password. Returns 1 when the
// password was accepted and 2 otherwise (after the "AÇÃO NÃO AUTORIZADA!!!" warning).
class PasswordGate
{
public:
    enum Mode { Coordinator = 0, Delete = 1 };
    enum Outcome { Accepted = 1, Refused = 2 };

    static int ask(Prompts& prompts, const Session& session, int mode);
    static void warnNotAuthorised(Prompts& prompts);
};

} // namespace quelvo
