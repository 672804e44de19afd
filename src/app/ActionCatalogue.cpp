/*
 * Builds, once each on first use, the fixed list of main-window actions (menu, caption, short and
 * long hint, shortcut keys, tool-bar position, rights flags) and the list of patient-window
 * commands, and keeps both in function-local statics. Lookup by name, the default tool bar and the
 * list of grantable rights all read from these two lists. Because the lists are static const and
 * never change after being built, the pointers returned by find() and the references from
 * actions() and windowCommands() stay valid for the rest of the program.
 */
#include "app/ActionCatalogue.h"

#include <algorithm>

namespace quelvo {

namespace {

// Top-level menu captions, with '&' marking the mnemonic letter. Each action's `menu` field is set
// to one of these, and menus() returns them in this order.
const QString kAbrir = QStringLiteral("A&brir");
const QString kTabelas = QStringLiteral("&Tabelas");
const QString kUtilitarios = QStringLiteral("Ut&ilitários");
const QString kDocumentos = QStringLiteral("&Documentos");
const QString kImprimir = QStringLiteral("I&mprimir");
const QString kUsuarios = QStringLiteral("U&suários");
const QString kConfiguracoes = QStringLiteral("&Configurações");
const QString kAjuda = QStringLiteral("Aj&uda");

// Wraps a key code, possibly combined with modifiers, in a one-key QKeySequence so the shortcut
// lists below stay short.
QKeySequence key(int combination)
{
    return QKeySequence(combination);
}

QList<ActionSpec> buildCatalogue()
{
    // Held as an int so that `ctrl | Qt::Key_X` gives a plain integer combination for key().
    const int ctrl = Qt::CTRL;
    QList<ActionSpec> a;
    // Appends a fully filled spec and returns a reference to the stored copy, so a call can set a
    // flag such as alwaysAllowed or inert directly on it. The reference is used at once, before
    // the next append can move the list's storage. A toolBarOrder of -1 keeps the action off the
    // default tool bar.
    auto add = [&a](QString name, const QString& menu, QString caption, QString shortHint, QString longHint,
                    QList<QKeySequence> keys = {}, int toolBarOrder = -1) -> ActionSpec& {
        ActionSpec s;
        s.name = std::move(name);
        s.menu = menu;
        s.caption = std::move(caption);
        s.shortHint = std::move(shortHint);
        s.longHint = std::move(longHint);
        s.keys = std::move(keys);
        s.toolBarOrder = toolBarOrder;
        a << s;
        return a.last();
    };

    // The tool-bar positions 0 to 6 are spread across this menu and Utilitários. defaultToolBar()
    // sorts by them, not by the order of these calls.
    add(QStringLiteral("actCliente"), kAbrir, QStringLiteral("&Cliente"), QStringLiteral("Cliente"),
        QStringLiteral("Selecionar um funcionário"), {key(Qt::Key_F3)}, 0);
    add(QStringLiteral("ActAgenda"), kAbrir, QStringLiteral("&Agenda"), QStringLiteral("Agenda"),
        QStringLiteral("Abrir ou Fechar a agenda."), {key(Qt::Key_F2), key(ctrl | Qt::Key_A)}, 1);
    add(QStringLiteral("ActCoordenador"), kAbrir, QStringLiteral("Coor&denador"), QStringLiteral("Coordenador"),
        QStringLiteral("Dados dos médicos coordenadores."));
    add(QStringLiteral("ActSetup"), kAbrir, QStringLiteral("Se&tup"), QStringLiteral("Setup"),
        QStringLiteral("Configuração de tabelas, backup e arquivos da rede."), {}, 3);
    add(QStringLiteral("actRelatorios"), kAbrir, QStringLiteral("&Relatórios"), QStringLiteral("Relatórios"),
        QStringLiteral("Relatório anual, estatística, convocações e faturas."), {}, 4);
    // An action marked alwaysAllowed is left out of grantable(), so it cannot be given or withheld
    // through rights.
    add(QStringLiteral("ActSair"), kAbrir, QStringLiteral("&Sair"), QStringLiteral("Sair"),
        QStringLiteral("Sair do programa."), {}, 6)
        .alwaysAllowed = true;
    add(QStringLiteral("actSenha"), kAbrir, QStringLiteral("S&enha"), QStringLiteral("Senha"),
        QStringLiteral("Definie senhas de acesso aos relatórios financeiros."));
    add(QStringLiteral("actAuditoria"), kAbrir, QStringLiteral("Aud&itoria"), QString(),
        QStringLiteral("Auditoria de dados."), {}, 2);

    add(QStringLiteral("ActTabFirmas"), kTabelas, QStringLiteral("&Firmas"), QStringLiteral("Empresa"),
        QStringLiteral("Definir empresas"), {key(ctrl | Qt::Key_F)});
    add(QStringLiteral("actRiscoAgente"), kTabelas, QStringLiteral("&Riscos e Agentes"),
        QStringLiteral("Risco Ocupacional"), QStringLiteral("Definir riscos e agentes de risco ocupacional."),
        {key(ctrl | Qt::Key_G)});
    add(QStringLiteral("actExamesLab"), kTabelas, QStringLiteral("&Exames Laboratoriais"),
        QStringLiteral("Laboratório"), QStringLiteral("Exames laboratoriais."));
    add(QStringLiteral("ActTabMedicamentos"), kTabelas, QStringLiteral("&Medicamentos"), QStringLiteral("Medicamentos"),
        QStringLiteral("Tabela de medicamentos da receita."));
    add(QStringLiteral("ActTelas"), kTabelas, QStringLiteral("&Telas"), QStringLiteral("Telas"),
        QStringLiteral("Definição de títulos e ajustes de impressão."));

    add(QStringLiteral("ActCalendario"), kUtilitarios, QStringLiteral("Ca&lendário"), QStringLiteral("Calendário"),
        QStringLiteral("Calendário anual."));
    add(QStringLiteral("actEditor"), kUtilitarios, QStringLiteral("&Editor"), QStringLiteral("Editor"),
        QStringLiteral("Editor de texto."), {key(ctrl | Qt::Key_D)});
    add(QStringLiteral("actPtEnvelope"), kUtilitarios, QStringLiteral("E&nvelope"), QString(),
        QStringLiteral("Imprimir envelope com dados do cliente selecionado."),
        {key(ctrl | Qt::ALT | Qt::Key_E), key(ctrl | Qt::Key_P)}, 5);

    add(QStringLiteral("acCP"), kDocumentos, QStringLiteral("&Carteira Profissional"), QStringLiteral("CP"),
        QStringLiteral("Emissor da Carteira Profissional."));
    add(QStringLiteral("actCBO"), kDocumentos, QStringLiteral("C&BO"), QStringLiteral("CBO"),
        QStringLiteral("Código Brasileiro de Ocupações"));
    add(QStringLiteral("actCID"), kDocumentos, QStringLiteral("C&ID"), QStringLiteral("CID"),
        QStringLiteral("Tabela Cid-10"));
    add(QStringLiteral("actCnae"), kDocumentos, QStringLiteral("C&nae"), QStringLiteral("CNAE"),
        QStringLiteral("Código Nacional de Atividades Empresariais."));
    add(QStringLiteral("ActAtualizaNatural"), kDocumentos, QStringLiteral("&Estados"), QStringLiteral("EU"),
        QStringLiteral("Estados da União"));
    // An inert action is also left out of grantable().
    add(QStringLiteral("actEmissorCI"), kDocumentos, QStringLiteral("E&missor CI"), QStringLiteral("Emissor"),
        QStringLiteral("Tabela de emissor Carteira de Identidade."))
        .inert = true;

    add(QStringLiteral("FilePrintSetup1"), kImprimir, QStringLiteral("Printer Set&up..."), QStringLiteral("Impressôra"),
        QStringLiteral("Seleção de Impressôra"));
    add(QStringLiteral("Act_EMO"), kImprimir, QStringLiteral("&E.M.O."), QStringLiteral("EMO"),
        QStringLiteral("Exame Médico Ocupacional."));

    // Changing user and setting one's own password are always allowed. "Lista Usuários" is not, so
    // user administration needs a granted right.
    add(QStringLiteral("UCMudaUsuario"), kUsuarios, QStringLiteral("&Mudar Usuário"), QString(), QString())
        .alwaysAllowed = true;
    add(QStringLiteral("UCEditaUsuario"), kUsuarios, QStringLiteral("&Lista Usuários"), QString(), QString());
    add(QStringLiteral("UCDefineSenha"), kUsuarios, QStringLiteral("&Definir Senha"), QString(), QString())
        .alwaysAllowed = true;

    add(QStringLiteral("actCorOriginal"), kConfiguracoes, QStringLiteral("&Original"), QString(),
        QStringLiteral("Retorna a cor original."));
    add(QStringLiteral("actConfigurarbtn"), kConfiguracoes, QStringLiteral("&Configurar comandos"),
        QStringLiteral("Comandos"), QStringLiteral("Configurar comandos."));
    add(QStringLiteral("actInicioAutomatico"), kConfiguracoes, QStringLiteral("&Início Automático"), QString(),
        QStringLiteral("Iniciar junto com windows."));
    add(QStringLiteral("actInicioNormal"), kConfiguracoes, QStringLiteral("I&nício Normal"), QStringLiteral("Normal"),
        QStringLiteral("Início normal e configuração de cores originais do programa."));
    add(QStringLiteral("actReposicionar"), kConfiguracoes, QStringLiteral("&Reposicionar"), QString(), QString());
    add(QStringLiteral("actCriarSenhaDeletar"), kConfiguracoes, QStringLiteral("Senha Deletar"),
        QStringLiteral("Senha"), QStringLiteral("Define senha da permissão de deletar registros."));

    add(QStringLiteral("actSobre"), kAjuda, QStringLiteral("&Sobre..."), QStringLiteral("Versão"),
        QStringLiteral("Versão do programa."))
        .alwaysAllowed = true;
    add(QStringLiteral("actAjuda"), kAjuda, QStringLiteral("&Ajuda"), QStringLiteral("Ajuda"),
        QStringLiteral("Arquivo de Ajuda."), {key(Qt::Key_F1)})
        .alwaysAllowed = true;
    add(QStringLiteral("actTwitter"), kAjuda, QStringLiteral("Twitter"), QString(), QString());
    return a;
}

// Commands of the patient window, all under the menu "Cliente". The short hint is built from the
// caption rather than given, so "&Trabalho" gets "Trabalho". No keys or tool-bar position are
// passed here.
QList<ActionSpec> buildWindowCommands()
{
    const QString fromPatients = QStringLiteral("Cliente");
    QList<ActionSpec> a;
    auto add = [&a, &fromPatients](QString name, QString caption, QString longHint) {
        ActionSpec s;
        s.name = std::move(name);
        s.menu = fromPatients;
        s.caption = std::move(caption);
        s.shortHint = ActionCatalogue::plainCaption(s.caption);
        s.longHint = std::move(longHint);
        a << s;
    };
    add(QStringLiteral("actTrabalho"), QStringLiteral("&Trabalho"), QStringLiteral("Empregos do funcionário."));
    add(QStringLiteral("actEMO"), QStringLiteral("&EMO"),
        QStringLiteral("Exames médicos ocupacionais do funcionário."));
    return a;
}

} // namespace

// Built on the first call. C++ makes the initialisation of a function-local static happen once,
// even when several threads call at the same time.
const QList<ActionSpec>& ActionCatalogue::actions()
{
    static const QList<ActionSpec> catalogue = buildCatalogue();
    return catalogue;
}

const QList<ActionSpec>& ActionCatalogue::windowCommands()
{
    static const QList<ActionSpec> commands = buildWindowCommands();
    return commands;
}

// Linear search of the main-window actions first, then the window commands, using a case-sensitive
// match. The first spec with that name is returned, or nullptr for an unknown name.
const ActionSpec* ActionCatalogue::find(const QString& name)
{
    for (const QList<ActionSpec>* list : {&actions(), &windowCommands()})
        for (const ActionSpec& s : *list)
            if (s.name == name)
                return &s;
    return nullptr;
}

QStringList ActionCatalogue::menus()
{
    return {kAbrir, kTabelas, kUtilitarios, kDocumentos, kImprimir, kUsuarios, kConfiguracoes, kAjuda};
}

// Keeps only the actions with a toolBarOrder of 0 or more and sorts them in ascending order. With
// the values above this gives actCliente, ActAgenda, actAuditoria, ActSetup, actRelatorios,
// actPtEnvelope, ActSair. std::sort is not stable, so two equal orders would come out in an
// unspecified order.
QStringList ActionCatalogue::defaultToolBar()
{
    QList<const ActionSpec*> on;
    for (const ActionSpec& s : actions())
        if (s.toolBarOrder >= 0)
            on << &s;
    std::sort(on.begin(), on.end(),
              [](const ActionSpec* l, const ActionSpec* r) { return l->toolBarOrder < r->toolBarOrder; });
    QStringList names;
    for (const ActionSpec* s : on)
        names << s->name;
    return names;
}

// Names from both lists in catalogue order, skipping alwaysAllowed and inert specs. These are the
// rights an administrator can grant or withhold.
QStringList ActionCatalogue::grantable()
{
    QStringList names;
    for (const QList<ActionSpec>* list : {&actions(), &windowCommands()})
        for (const ActionSpec& s : *list)
            if (!s.alwaysAllowed && !s.inert)
                names << s.name;
    return names;
}

// Removes mnemonic markers and a trailing ellipsis. For example, "Printer Set&up..." becomes
// "Printer Setup" and "&Sobre..." becomes "Sobre".
QString ActionCatalogue::plainCaption(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        // An '&' is dropped and the character after it is always kept, so "&&" yields a single
        // '&'. A lone '&' at the very end is kept as it stands, because the bounds check fails for
        // it.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            out += caption[i];
            continue;
        }
        out += caption[i];
    }
    // The ellipsis is removed only at the end and only after the markers are gone, so an ellipsis
    // in the middle of a caption stays.
    if (out.endsWith(QLatin1String("...")))
        out.chop(3);
    return out;
}

} // namespace quelvo
