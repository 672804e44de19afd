#include "data/PasswordGate.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "data/PasswordHash.h"

namespace quelvo {

void PasswordGate::warnNotAuthorised(Prompts& prompts)
{
    prompts.ask({MessageRequest::Kind::Warning,
                 Prompts::kInfoTitle,
                 QStringLiteral("AÇÃO NÃO AUTORIZADA!!!"),
                 {QStringLiteral("OK")},
                 0});
}

int PasswordGate::ask(Prompts& prompts, const Session& session, int mode)
{
    PasswordRequest request;
    request.caption = QStringLiteral("Senha de acesso");
    request.header = QStringLiteral("MÉDICO COORDENADOR");
    request.name = session.L_Coordenador;
    request.prompt = QStringLiteral("Digite a senha");
    request.footer = QStringLiteral("Esc para sair");
    request.upperCase = true;

    for (;;) {
        const std::optional<QString> typed = prompts.password(request);
        if (!typed) {
            warnNotAuthorised(prompts);
            return Refused;
        }
        const QString input = typed->toUpper();
        if (input.isEmpty())
            continue; // OK with nothing typed does nothing
        bool accepted = false;
        if (mode == Coordinator)
            accepted = session.coordinatorPasswordReleased() ||
                       PasswordHash::verify(session.lblSenhaCoordenador, input.trimmed());
        else
            accepted = PasswordHash::verify(session.lblSenha, input);
        if (accepted)
            return Accepted;
        prompts.error(QStringLiteral("SENHA INCORRETA"));
    }
}

} // namespace quelvo
