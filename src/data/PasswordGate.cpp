/*
 * Shows the password dialog that guards coordinator and delete actions and reports 1 (Accepted) or
 * 2 (Refused). ask picks the stored text from the session by mode. askCoordinator and the delete
 * mode both refuse at once, with an explanatory error, when the stored text is set but is not a
 * hash. Otherwise askUntilAccepted keeps asking until PasswordHash::verify accepts the typed text
 * or the user leaves with Esc, which shows the "not authorised" warning.
 */
#include "data/PasswordGate.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "data/PasswordHash.h"

namespace quelvo {

namespace {

// The dialog itself: asks until the typed password (in upper case, trimmed when `trim`)
// verifies against `stored`, or the user leaves with Esc. `released`: any password passes.
int askUntilAccepted(Prompts& prompts, const QString& name, const QString& stored, bool trim, bool released = false)
{
    PasswordRequest request;
    request.caption = QStringLiteral("Senha de acesso");
    request.header = QStringLiteral("MÉDICO COORDENADOR");
    request.name = name;
    request.prompt = QStringLiteral("Digite a senha");
    request.footer = QStringLiteral("Esc para sair");
    request.upperCase = true;

    // A wrong password shows an error and asks again; only leaving the dialog ends the loop with a
    // refusal.
    for (;;) {
        const std::optional<QString> typed = prompts.password(request);
        if (!typed) {
            PasswordGate::warnNotAuthorised(prompts);
            return PasswordGate::Refused;
        }
        // The request already asks for upper case; upper-casing again means verification always
        // sees upper-case text.
        const QString input = typed->toUpper();
        if (input.isEmpty())
            continue; // OK with nothing typed does nothing
        // Even when released, an empty entry keeps the dialog open. Trimming applies only to the
        // coordinator calls, so in delete mode surrounding spaces are part of the password.
        if (released || PasswordHash::verify(stored, trim ? input.trimmed() : input))
            return PasswordGate::Accepted;
        prompts.error(QStringLiteral("SENHA INCORRETA"));
    }
}

} // namespace

void PasswordGate::warnNotAuthorised(Prompts& prompts)
{
    prompts.ask({MessageRequest::Kind::Warning,
                 Prompts::kInfoTitle,
                 QStringLiteral("AÇÃO NÃO AUTORIZADA!!!"),
                 {QStringLiteral("OK")},
                 0});
}

bool PasswordGate::isUnverifiable(const QString& stored)
{
    // Example: empty or all-blank stored text gives false and goes on to verification; non-blank
    // text that isHash rejects gives true.
    return !stored.trimmed().isEmpty() && !PasswordHash::isHash(stored);
}

int PasswordGate::ask(Prompts& prompts, const Session& session, int mode)
{
    if (mode == Coordinator) {
        // Released: the dialog still appears, but any non-empty entry passes and the stored text
        // is not checked for being unverifiable.
        if (session.coordinatorPasswordReleased())
            return askUntilAccepted(prompts, session.L_Coordenador, session.lblSenhaCoordenador, true, true);
        return askCoordinator(prompts, session.L_Coordenador, session.lblSenhaCoordenador);
    }
    // Delete mode checks the session's delete password, while the dialog still shows the
    // coordinator's name.
    if (isUnverifiable(session.lblSenha)) {
        prompts.error(kLegacyDeletePassword);
        return Refused;
    }
    return askUntilAccepted(prompts, session.L_Coordenador, session.lblSenha, false);
}

int PasswordGate::askCoordinator(Prompts& prompts, const QString& name, const QString& storedHash)
{
    if (isUnverifiable(storedHash)) {
        prompts.error(kLegacyCoordinatorPassword);
        return Refused;
    }
    return askUntilAccepted(prompts, name, storedHash, true);
}

} // namespace quelvo
