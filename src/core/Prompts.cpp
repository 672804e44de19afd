/*
 * Builds the program's standard message boxes as MessageRequest values and hands each one to the
 * virtual ask(), which a subclass answers. Every box here makes button 0 the default.
 */
#include "core/Prompts.h"

namespace quelvo {

void Prompts::information(const QString& text, const QString& title)
{
    ask({MessageRequest::Kind::Information, title, text, {QStringLiteral("OK")}, 0});
}

void Prompts::warning(const QString& text)
{
    ask({MessageRequest::Kind::Warning, QStringLiteral("Aviso"), text, {QStringLiteral("OK")}, 0});
}

void Prompts::error(const QString& text)
{
    ask({MessageRequest::Kind::Error, QStringLiteral("Erro"), text, {QStringLiteral("OK")}, 0});
}

bool Prompts::confirm(const QString& text)
{
    // Only button 0 ("Sim") counts as yes: "Cancelar" (1) and a box closed with Esc (-1) both give
    // false.
    return ask({MessageRequest::Kind::Confirmation,
                kConfirmTitle,
                text,
                {QStringLiteral("Sim"), QStringLiteral("Cancelar")},
                0}) == 0;
}

bool Prompts::confirmCustom(const QString& text, const QString& title, const QString& yesCaption,
                            const QString& noCaption)
{
    // Same rule as confirm(): only the first caption, index 0, gives true.
    return ask({MessageRequest::Kind::Confirmation, title, text, {yesCaption, noCaption}, 0}) == 0;
}

void Prompts::notAuthorisedToDelete()
{
    ask({MessageRequest::Kind::Warning,
         kInfoTitle,
         QStringLiteral("VOCÊ NÃO ESTÁ AUTORIZADO A APAGAR DADOS."),
         {QStringLiteral("OK")},
         0});
}

} // namespace quelvo
