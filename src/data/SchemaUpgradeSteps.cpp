#include "data/SchemaUpgradeSteps.h"

#include "core/InstallationSettings.h"
#include "data/NameIndexLists.h"
#include "data/SchemaBuilder.h"

namespace quelvo {

namespace {

using Kind = ScriptObject::Kind;

#define STEP_TRY(expr)                                                                                                 \
    do {                                                                                                               \
        const Status tryStatus_ = (expr);                                                                              \
        if (!tryStatus_)                                                                                               \
            return tryStatus_;                                                                                         \
    } while (false)

QString s(const char* text)
{
    return QLatin1String(text);
}

} // namespace

SchemaUpgradeSteps::SchemaUpgradeSteps(SchemaBuilder& builder, const InstallationSettings& settings, const QDate& today,
                                       const QSet<QString>& listed)
    : m_b(builder), m_settings(settings), m_today(today), m_listed(listed)
{
}

const QList<SchemaUpgradeSteps::Step>& SchemaUpgradeSteps::all()
{
    using S = SchemaUpgradeSteps;
    static const QList<Step> steps{
        {1, "LOGS", &S::logRetention},
        {2, "LOGS", &S::changeLog},
        {3, "AUDITORIA", &S::auditSwitches},
        {4, "MP_EXAMEFUNC", &S::admissionExamMap},
        {5, "MP_FUNCAO", &S::functionRiskMap},
        {6, "MOTIVO", &S::eventTables},
        {7, "RELATORIO", &S::oldReportView},
        {8, "RELATORIO23", &S::reportView},
        {9, "USUARIOS", &S::oldUserTable},
        {10, "PERFIL", &S::profiles},
        {11, "FATURA", &S::invoices},
        {12, "FATPROCVALOR", &S::priceList},
        {13, "FATPROC", &S::invoiceProcedures},
        {14, "FATFIRMA", &S::invoiceCompanies},
        {15, "FATPROGRAMA", &S::invoiceProgramme},
        {16, "FATTEXTO", &S::invoiceTexts},
        {17, "ALTERACAO", &S::oldChangeTable},
        {18, "USUARIO", &S::functionHistoryKey},
        {19, "AUDIOREFPESSOAL", &S::personalAudiometry},
        {20, "MENSAGEM", &S::bookingMessages},
        {21, "ACUIDADE", &S::visualAcuity},
        {22, "ESPIROMETRIA23", &S::spirometerOutput},
        {23, "AUDIO24", &S::audiometryProtection},
        {24, "CONDUTAS24", &S::examConducts},
        {25, "MP_EXAMEDEM", &S::dismissalExamMap},
        {26, "FCOORDENADOR", &S::companyCoordinator},
        {27, "ESPIROMETRIAREF", &S::referenceSpirometry},
        {28, "EXISTENTE2", &S::abnormalityChecklist},
        {29, "MP_EXAMEPER", &S::otherExamMap},
        {30, "colunas", &S::testColumns},
        {31, "CONDUTAS25", &S::regulatoryConducts},
        {32, "EMAIL", &S::emailContacts},
        {33, "colunas", &S::coordinatorColumns},
        {34, "QUESTPRE", &S::preliminaryQuestions},
        {35, "FATRECIBO", &S::receipts},
        {36, "colunas de senha", &S::passwordColumns},
        // Before the rest of the creation script, which would widen the column unnoticed.
        {44, "AUDIO.AVALIACAO", &S::audiometerKeyColumn},
        {37, "controle de acesso", &S::accessControl},
        {38, "geradores de chaves", &S::generatedKeys},
        {39, "CID10.TEXTOCOMPLETO", &S::diseaseFullText},
        {40, "código fonético", &S::phoneticCode},
        {41, "roteiro de criação", &S::restOfScript},
        {42, "NOME_TRIGRAMA", &S::nameIndex},
        {43, "FK_FUNCAOANT_2", &S::historyKeyRestricts},
    };
    return steps;
}

Status SchemaUpgradeSteps::run(const Step& step)
{
    m_held = false;
    return (this->*step.run)();
}

bool SchemaUpgradeSteps::listed(const QString& name) const
{
    return m_listed.contains(name.toUpper());
}

Status SchemaUpgradeSteps::tableStep(const QString& marker)
{
    if (listed(marker))
        return {};
    hold();
    STEP_TRY(m_b.createTable(marker));
    return m_b.addTableKeys(marker);
}

Status SchemaUpgradeSteps::generatedTableStep(const QString& marker, const QString& generator, qint64 start,
                                              const QString& trigger, const QString& key)
{
    if (listed(marker))
        return {};
    hold();
    STEP_TRY(m_b.createGenerator(generator, start));
    STEP_TRY(m_b.createTable(marker));
    STEP_TRY(m_b.keyTrigger(trigger, marker, key, generator));
    return m_b.addTableKeys(marker);
}

// The change log keeps the months of the installation's retention setting; older rows go.
// Nothing of the current month is ever removed.
Status SchemaUpgradeSteps::logRetention()
{
    if (!listed(s("LOGS")))
        return {};
    bool ok = false;
    const int months = m_settings.logRetentionMonths().trimmed().toInt(&ok);
    if (!ok || months <= 0)
        return {};
    const QDate cutoff = m_today.addMonths(-months);
    auto old = m_b.scalar(s("SELECT FIRST 1 1 FROM LOGS WHERE DATA < ?"), {cutoff});
    if (!old)
        return old.error();
    if (old.value().isNull())
        return {};
    hold();
    return m_b.exec(s("DELETE FROM LOGS WHERE DATA < ?"), {cutoff});
}

Status SchemaUpgradeSteps::changeLog()
{
    return tableStep(s("LOGS"));
}

Status SchemaUpgradeSteps::auditSwitches()
{
    return tableStep(s("AUDITORIA"));
}

Status SchemaUpgradeSteps::admissionExamMap()
{
    return generatedTableStep(s("MP_EXAMEFUNC"), s("SEQ_MP_EXAMEFUNC"), 0, s("TRIG_MP_EXAMEFUNC_BI"),
                              s("MP_EXAMEFUNCID"));
}

Status SchemaUpgradeSteps::functionRiskMap()
{
    return generatedTableStep(s("MP_FUNCAO"), s("SEQ_MP_FUNCAO"), 0, s("TRIG_MP_FUNCAO_BI"), s("MP_FUNCAOID"));
}

Status SchemaUpgradeSteps::eventTables()
{
    if (listed(s("MOTIVO")))
        return {};
    hold();
    STEP_TRY(m_b.createGenerator(s("SEQ_EVENTO_ID"), 5000));
    STEP_TRY(m_b.keyTrigger(s("TRIG_EVENTO_BI"), s("EVENTO"), s("EVENTOID"), s("SEQ_EVENTO_ID")));
    STEP_TRY(m_b.createGenerator(s("SEQ_REALIZADOR_ID"), 5000));
    STEP_TRY(m_b.keyTrigger(s("TRIG_REALIZADOR_BI"), s("REALIZADOR"), s("REALIZADORID"), s("SEQ_REALIZADOR_ID")));
    STEP_TRY(m_b.createGenerator(s("SEQ_PUBLICO_ID"), 5000));
    STEP_TRY(m_b.keyTrigger(s("TRIG_PUBLICO_BI"), s("PUBLICO"), s("PUBLICOID"), s("SEQ_PUBLICO_ID")));
    STEP_TRY(m_b.createGenerator(s("SEQ_MOTIVO_ID"), 5000));
    STEP_TRY(m_b.retype(s("CADASTRO"), s("PRONTUARIO")));
    STEP_TRY(m_b.createTable(s("MOTIVO")));
    STEP_TRY(m_b.keyTrigger(s("TRIG_MOTIVO_BI"), s("MOTIVO"), s("MOTIVOID"), s("SEQ_MOTIVO_ID")));
    return m_b.addTableKeys(s("MOTIVO"));
}

Status SchemaUpgradeSteps::oldReportView()
{
    if (!listed(s("RELATORIO")))
        return {};
    hold();
    return m_b.dropView(s("RELATORIO"));
}

Status SchemaUpgradeSteps::reportView()
{
    if (listed(s("RELATORIO23")))
        return {};
    hold();
    return m_b.catalogue().hasRelation(s("RELATORIO23")) ? Status()
                                                         : m_b.createFromScript(Kind::View, s("RELATORIO23"));
}

Status SchemaUpgradeSteps::oldUserTable()
{
    if (!listed(s("USUARIOS")))
        return {};
    hold();
    STEP_TRY(m_b.dropTable(s("USUARIOS")));
    STEP_TRY(m_b.createGenerator(s("GEN_FILESSYS_ID"), 20));
    return m_b.dropGenerator(s("SEQ_USUARIOID"));
}

// The user table of this step's first form is not created: the next form of the upgrade
// dropped it again, so the profiles and distributed files are brought to their final form here.
Status SchemaUpgradeSteps::profiles()
{
    if (listed(s("PERFIL")))
        return {};
    hold();
    STEP_TRY(m_b.createGenerator(s("SEQ_CID_ID"), 15000));
    STEP_TRY(m_b.keyTrigger(s("TRIG_CIDID_BI"), s("CID10"), s("CIDID"), s("SEQ_CID_ID")));
    STEP_TRY(m_b.createDomain(s("DM_LONGTEXT")));
    STEP_TRY(m_b.createDomain(s("DM_SMALLTEXT")));
    STEP_TRY(m_b.createGenerator(s("GEN_PERFIL_ID"), 0));
    // The distributed files first: a retype that stops halfway is taken up again only
    // while the marker table is still missing.
    STEP_TRY(m_b.retype(s("FILES_SYS"), s("FILE_NAME")));
    STEP_TRY(m_b.retype(s("FILES_SYS"), s("FILE_")));
    STEP_TRY(m_b.retype(s("FILES_SYS"), s("LAST_UPDATE")));
    STEP_TRY(m_b.createTable(s("PERFIL")));
    STEP_TRY(m_b.createTable(s("PERFIL_CONF")));
    STEP_TRY(m_b.addTableKeys(s("PERFIL")));
    STEP_TRY(m_b.addTableKeys(s("PERFIL_CONF")));
    STEP_TRY(m_b.keyTrigger(s("PERFIL_BI"), s("PERFIL"), s("PERFILID"), s("GEN_PERFIL_ID")));
    // The distributed files' generator exists only where an older step dropped USUARIOS.
    STEP_TRY(m_b.createGenerator(s("GEN_FILESSYS_ID"), 20));
    STEP_TRY(m_b.keyTrigger(s("GEN_FILESYS_BI"), s("FILES_SYS"), s("HANDLE"), s("GEN_FILESSYS_ID")));
    return m_b.keyTrigger(s("TRIG_CENAE_BI"), s("CENAE"), s("CENAEID"), s("GEN_CENAE_CENAEID"));
}

Status SchemaUpgradeSteps::invoices()
{
    if (listed(s("FATURA")))
        return {};
    hold();
    STEP_TRY(m_b.createGenerator(s("SEQ_EMISSORID"), 1000));
    STEP_TRY(m_b.keyTrigger(s("TRIG_EMISSOR_BI"), s("EMISSOR"), s("EMISSORID"), s("SEQ_EMISSORID")));
    STEP_TRY(m_b.createGenerator(s("SEQ_FATURAID"), 0));
    STEP_TRY(m_b.createDomain(s("FK_KEY")));
    STEP_TRY(m_b.createTable(s("FATURA")));
    STEP_TRY(m_b.addTableKeys(s("FATURA")));
    return m_b.keyTrigger(s("TRIG_FATURA_BI"), s("FATURA"), s("FATURAID"), s("SEQ_FATURAID"));
}

Status SchemaUpgradeSteps::priceList()
{
    return generatedTableStep(s("FATPROCVALOR"), s("SEQ_FATPROCVALORID"), 13, s("TRIG_FATVALOR_BI"),
                              s("FATPROCVALORID"));
}

Status SchemaUpgradeSteps::invoiceProcedures()
{
    return generatedTableStep(s("FATPROC"), s("SEQ_FATPROCID"), 0, s("TRIG_FATPROC_BI"), s("FATPROCID"));
}

Status SchemaUpgradeSteps::invoiceCompanies()
{
    return tableStep(s("FATFIRMA"));
}

Status SchemaUpgradeSteps::invoiceProgramme()
{
    return tableStep(s("FATPROGRAMA"));
}

Status SchemaUpgradeSteps::invoiceTexts()
{
    return generatedTableStep(s("FATTEXTO"), s("SEQ_FATTEXTOID"), 0, s("TRIG_FATTEXTO_BI"), s("FATTEXTOID"));
}

Status SchemaUpgradeSteps::oldChangeTable()
{
    if (!listed(s("ALTERACAO")))
        return {};
    hold();
    STEP_TRY(m_b.dropTrigger(s("ALTERACAO_BI")));
    STEP_TRY(m_b.dropGenerator(s("SEQ_ALTERACAO_ID")));
    return m_b.dropTable(s("ALTERACAO"));
}

// Runs where an older version left the user table, and wherever the profiles step ran in this
// start (the table it used to create is never created now). The user table goes last, so that
// a stop halfway leaves the step to run again.
Status SchemaUpgradeSteps::functionHistoryKey()
{
    if (!listed(s("USUARIO")) && listed(s("PERFIL")) && !m_b.catalogue().hasGenerator(s("GEN_USUARIO_ID")))
        return {};
    hold();
    const ScriptObject* fk = m_b.script().find(Kind::Constraint, s("FK_FUNCAOANT_2"));
    if (!fk)
        return m_b.failure(s("A chave FK_FUNCAOANT_2 não está no roteiro de criação."));
    STEP_TRY(m_b.replaceForeignKey(*fk));
    STEP_TRY(m_b.addColumn(s("EMPRESA_DOIS"), s("EMPRESA")));
    STEP_TRY(m_b.dropTable(s("USUARIO")));
    return m_b.dropGenerator(s("GEN_USUARIO_ID"));
}

Status SchemaUpgradeSteps::personalAudiometry()
{
    if (listed(s("AUDIOREFPESSOAL")))
        return {};
    hold();
    STEP_TRY(m_b.addColumn(s("EMPRESA_DOIS"), s("COORDENACAO")));
    STEP_TRY(m_b.createTable(s("AUDIOREFPESSOAL")));
    return m_b.addTableKeys(s("AUDIOREFPESSOAL"));
}

Status SchemaUpgradeSteps::bookingMessages()
{
    if (listed(s("MENSAGEM")))
        return {};
    hold();
    STEP_TRY(m_b.createTable(s("MENSAGEM")));
    STEP_TRY(m_b.addTableKeys(s("MENSAGEM")));
    STEP_TRY(m_b.addColumn(s("FATURA"), s("EMPRESA")));
    STEP_TRY(m_b.addColumn(s("EMPRESA_DOIS"), s("MASCULINOS")));
    return m_b.addColumn(s("EMPRESA_DOIS"), s("FEMININOS"));
}

Status SchemaUpgradeSteps::visualAcuity()
{
    return tableStep(s("ACUIDADE"));
}

Status SchemaUpgradeSteps::spirometerOutput()
{
    return tableStep(s("ESPIROMETRIA23"));
}

// The audiometry columns come before the marker table, so that a stop halfway runs the step
// again; rest hours already recorded are kept.
Status SchemaUpgradeSteps::audiometryProtection()
{
    if (listed(s("AUDIO24")))
        return {};
    hold();
    STEP_TRY(m_b.addColumn(s("AUDIO"), s("CAE")));
    STEP_TRY(m_b.addColumn(s("AUDIO"), s("REPOUSO")));
    STEP_TRY(m_b.exec(s("UPDATE AUDIO SET REPOUSO = 15 WHERE REPOUSO IS NULL")));
    STEP_TRY(m_b.createTable(s("AUDIO24")));
    return m_b.addTableKeys(s("AUDIO24"));
}

Status SchemaUpgradeSteps::examConducts()
{
    if (listed(s("CONDUTAS24")))
        return {};
    hold();
    STEP_TRY(m_b.retype(s("QVX20SCR"), s("TEXTO")));
    STEP_TRY(m_b.createTable(s("CONDUTAS24")));
    return m_b.addTableKeys(s("CONDUTAS24"));
}

Status SchemaUpgradeSteps::dismissalExamMap()
{
    if (listed(s("MP_EXAMEDEM")))
        return {};
    STEP_TRY(
        generatedTableStep(s("MP_EXAMEDEM"), s("SEQ_MP_EXAMEDEM"), 0, s("TRIG_MP_EXAMEDEM_BI"), s("MP_EXAMEDEMID")));
    STEP_TRY(m_b.addColumn(s("FATURA"), s("DINICIO")));
    return m_b.addColumn(s("FATURA"), s("DFIM"));
}

Status SchemaUpgradeSteps::companyCoordinator()
{
    return generatedTableStep(s("FCOORDENADOR"), s("SEQ_FCOORDENADOR"), 0, s("TRIG_FCOORDENADOR_BI"),
                              s("FCOORDENADORID"));
}

Status SchemaUpgradeSteps::referenceSpirometry()
{
    return tableStep(s("ESPIROMETRIAREF"));
}

Status SchemaUpgradeSteps::abnormalityChecklist()
{
    return tableStep(s("EXISTENTE2"));
}

Status SchemaUpgradeSteps::otherExamMap()
{
    return generatedTableStep(s("MP_EXAMEPER"), s("SEQ_MP_EXAMEPER"), 0, s("TRIG_MP_EXAMEPER_BI"), s("MP_EXAMEPERID"));
}

Status SchemaUpgradeSteps::testColumns()
{
    static const char* const added[][2] = {{"EXAME", "BOTAO"},
                                           {"REMEDIOS", "BOTAO"},
                                           {"AUDIO", "EXAMINADORID"},
                                           {"AUDIO", "CALIBRACAO"},
                                           {"AUDIOREF", "EXAMINADORID"},
                                           {"AUDIOREF", "CALIBRACAO"},
                                           {"AUDIOREFPESSOAL", "EXAMINADORID"},
                                           {"ESPIROMETRIA", "AVALIACAO"},
                                           {"ESPIROMETRIA", "SITUACAO"},
                                           {"ESPIROMETRIA", "EXAMINADORID"},
                                           {"ESPIROMETRIAREF", "EXAMINADORID"}};
    for (const auto& c : added)
        STEP_TRY(m_b.addColumn(s(c[0]), s(c[1])));
    for (const char* column : {"APARELHO", "DIAGNOSTICO", "DATA"})
        STEP_TRY(m_b.dropColumn(s("ESPIROMETRIA23"), s(column)));
    STEP_TRY(m_b.addColumn(s("FATPROCVALOR"), s("DATA")));
    return m_b.addColumn(s("FUNCAO"), s("NFUNC"));
}

// The e-mail contacts of the practice are kept: the table is only created where it is missing.
Status SchemaUpgradeSteps::regulatoryConducts()
{
    return tableStep(s("CONDUTAS25"));
}

// An e-mail table of an older version is kept with its contacts and given the current form:
// its missing columns, the generator (at the highest key it holds) and the key trigger.
Status SchemaUpgradeSteps::emailContacts()
{
    if (!listed(s("EMAIL")))
        return generatedTableStep(s("EMAIL"), s("SEQ_EMAIL"), 0, s("TRIG_EMAIL_BI"), s("EMAILID"));
    if (!m_b.catalogue().hasGenerator(s("SEQ_EMAIL")))
        STEP_TRY(m_b.createGenerator(s("SEQ_EMAIL"), 0));
    STEP_TRY(m_b.completeTable(s("EMAIL")));
    if (!m_b.catalogue().hasTrigger(s("TRIG_EMAIL_BI")))
        STEP_TRY(m_b.keyTrigger(s("TRIG_EMAIL_BI"), s("EMAIL"), s("EMAILID"), s("SEQ_EMAIL")));
    return {};
}

Status SchemaUpgradeSteps::coordinatorColumns()
{
    static const char* const added[][2] = {
        {"COORDENADOR", "SMTP"},      {"COORDENADOR", "PORTA"},   {"COORDENADOR", "USUARIO"},
        {"COORDENADOR", "SENHASMTP"}, {"ACUIDADE", "AV_AMBOS"},   {"ACUIDADE", "JAEGERBI"},
        {"ACUIDADE", "JAEGEROD"},     {"ACUIDADE", "JAEGEROE"},   {"ACUIDADE", "PTERIGEOOD"},
        {"ACUIDADE", "PTERIGEOOE"},   {"ACUIDADE", "CATARATAOE"}, {"ACUIDADE", "CATARATAOD"},
        {"ACUIDADE", "CEGOOE"},       {"ACUIDADE", "CEGOOD"},     {"ACUIDADE", "DALTONISMO"},
        {"AVALIACAO", "DATARETORNO"}, {"AGENDA", "SEXO"},         {"EMPRESA_DOIS", "CPF"}};
    for (const auto& c : added)
        STEP_TRY(m_b.addColumn(s(c[0]), s(c[1])));
    return {};
}

Status SchemaUpgradeSteps::preliminaryQuestions()
{
    return tableStep(s("QUESTPRE"));
}

Status SchemaUpgradeSteps::receipts()
{
    return generatedTableStep(s("FATRECIBO"), s("SEQ_FATRECIBO"), 0, s("TRIG_FATRECIBO_BI"), s("FATRECIBOID"));
}

// Password columns wide enough for the hashed and encrypted values.
Status SchemaUpgradeSteps::passwordColumns()
{
    STEP_TRY(m_b.widen(s("COORDENADOR"), s("SENHA")));
    STEP_TRY(m_b.widen(s("COORDENADOR"), s("SENHASMTP")));
    return m_b.widen(s("QVX20SCR"), s("TEXTO"));
}

// The audiometer of an audiometry held its key in one character, so keys from 10 on could not
// be stored: the column takes the whole number. Keys 0 to 9 read as they did.
Status SchemaUpgradeSteps::audiometerKeyColumn()
{
    return m_b.widen(s("AUDIO"), s("AVALIACAO"));
}

Status SchemaUpgradeSteps::accessControl()
{
    for (const char* table : {"UCTABUSERS", "UCTABRIGHTS", "UCTABUSERSLOGGED"}) {
        STEP_TRY(m_b.createTable(s(table)));
        STEP_TRY(m_b.addTableKeys(s(table)));
    }
    return {};
}

// Keys that used to be "maximum + 1" get a generator, started at the highest key the table
// holds, and the key trigger.
Status SchemaUpgradeSteps::generatedKeys()
{
    for (const char* generator :
         {"SEQ_QVX20SCR_SCREENID", "SEQ_UCTABUSERS_UCIDUSER", "SEQ_UCTABUSERSLOGGED_UCIDLOGON", "SEQ_EXAME_EXAMEID",
          "SEQ_AUDIOMETRO_AUDIOMETROID", "SEQ_REMEDIOS_MEDID", "SEQ_AGENDA_AGENDAID"}) {
        if (!m_b.catalogue().hasGenerator(s(generator)))
            STEP_TRY(m_b.createGenerator(s(generator), 0));
        STEP_TRY(m_b.keyTriggerOf(s(generator)));
    }
    return {};
}

// The full disease description; rows that exist take the short text until the table is
// loaded again.
Status SchemaUpgradeSteps::diseaseFullText()
{
    if (m_b.catalogue().hasColumn(s("CID10"), s("TEXTOCOMPLETO")))
        return {};
    STEP_TRY(m_b.addColumn(s("CID10"), s("TEXTOCOMPLETO")));
    return m_b.exec(s("UPDATE CID10 SET TEXTOCOMPLETO = TEXTO WHERE TEXTOCOMPLETO IS NULL"));
}

// The phonetic code of names, the trigger that keeps it and the deletion procedures. When
// the code is new, the names already recorded get theirs.
Status SchemaUpgradeSteps::phoneticCode()
{
    bool newCode = false;
    if (!m_b.catalogue().hasFunction(s("FCODIFONPT_BR"))) {
        STEP_TRY(m_b.createFromScript(Kind::Function, s("FCODIFONPT_BR")));
        newCode = true;
    }
    if (!m_b.catalogue().hasTrigger(s("TRIG_CADASTRO_FONEMA"))) {
        STEP_TRY(m_b.addColumn(s("CADASTRO"), s("FONEMA_NOME")));
        STEP_TRY(m_b.createFromScript(Kind::Trigger, s("TRIG_CADASTRO_FONEMA")));
        newCode = true;
    }
    if (newCode)
        STEP_TRY(m_b.exec(s("UPDATE CADASTRO SET FONEMA_NOME = FCODIFONPT_BR(NOME)")));
    for (const char* procedure : {"PROC_DEL_EMO", "PROC_DEL_TRABALHO", "PROC_DEL_CADASTRO"})
        if (!m_b.catalogue().hasProcedure(s(procedure)))
            STEP_TRY(m_b.createFromScript(Kind::Procedure, s(procedure)));
    return {};
}

// Whatever else of the creation script the database lacks, in the script's order: domains,
// generators, tables (with their built-in rows) or the columns, order and keys of a table
// that exists, indices, keys, triggers, functions, procedures and views.
Status SchemaUpgradeSteps::restOfScript()
{
    const CatalogueCache& cat = m_b.catalogue();
    for (const ScriptObject& o : m_b.script().objects()) {
        switch (o.kind) {
        case Kind::Domain:
            STEP_TRY(m_b.createDomain(o.name));
            break;
        case Kind::Generator:
            if (!cat.hasGenerator(o.name))
                STEP_TRY(m_b.createGenerator(o.name, o.start));
            break;
        case Kind::Table:
            if (cat.hasRelation(o.name))
                STEP_TRY(m_b.completeTable(o.name));
            else
                STEP_TRY(m_b.createTable(o.name, true));
            break;
        case Kind::Index:
            STEP_TRY(m_b.createIndex(o));
            break;
        case Kind::Constraint:
            STEP_TRY(m_b.addConstraint(o));
            break;
        case Kind::Trigger:
            if (!cat.hasTrigger(o.name) && cat.hasRelation(o.table))
                STEP_TRY(m_b.createFromScript(Kind::Trigger, o.name));
            break;
        case Kind::Function:
            if (!cat.hasFunction(o.name))
                STEP_TRY(m_b.createFromScript(Kind::Function, o.name));
            break;
        case Kind::Procedure:
            if (!cat.hasProcedure(o.name))
                STEP_TRY(m_b.createFromScript(Kind::Procedure, o.name));
            break;
        case Kind::View:
            if (!cat.hasRelation(o.name))
                STEP_TRY(m_b.createFromScript(Kind::View, o.name));
            break;
        case Kind::Data:
        case Kind::Other:
            break;
        }
    }
    return {};
}

// The name search index: its tables, the procedure and trigger that keep it, and the pieces
// of the names already recorded. Those are written straight into the packed lists (one row
// per piece and block of ids, in the format the search reads), in one transaction: a start
// that stops in it leaves nothing half done. When the database refuses the filling, the
// index is taken away again so that the next start builds it anew instead of searching an
// index that lacks those names.
Status SchemaUpgradeSteps::nameIndex()
{
    if (listed(s("NOME_TRIGRAMA")))
        return {};
    hold();
    for (const char* table : {"NOME_TRIGRAMA", "FONEMA_TRIGRAMA", "NOME_TRIGRAMA_LISTA", "FONEMA_TRIGRAMA_LISTA"}) {
        STEP_TRY(m_b.createTable(s(table)));
        STEP_TRY(m_b.addTableKeys(s(table)));
    }
    if (!m_b.catalogue().hasProcedure(s("PROC_CADASTRO_TRIGRAMA")))
        STEP_TRY(m_b.createFromScript(Kind::Procedure, s("PROC_CADASTRO_TRIGRAMA")));
    if (!m_b.catalogue().hasTrigger(s("TRIG_CADASTRO_TRIGRAMA")))
        STEP_TRY(m_b.createFromScript(Kind::Trigger, s("TRIG_CADASTRO_TRIGRAMA")));
    const Status filled = m_b.apply(s("NOME_TRIGRAMA_LISTA"), &NameIndexLists::rebuild);
    if (!filled) {
        for (const char* sql : {"DROP TRIGGER TRIG_CADASTRO_TRIGRAMA", "DROP PROCEDURE PROC_CADASTRO_TRIGRAMA",
                                "DROP TABLE NOME_TRIGRAMA"})
            m_b.execIgnoringFailure(s(sql));
        static_cast<void>(m_b.reloadCatalogue()); // the filling's error is the one reported
    }
    return filled;
}

#undef STEP_TRY

// A function named in a worker's employment history cannot be deleted: where an older layout
// made FUNCAOANT follow the deletion of its function, the key is made to restrict it.
Status SchemaUpgradeSteps::historyKeyRestricts()
{
    const ScriptObject* fk = m_b.script().find(Kind::Constraint, s("FK_FUNCAOANT_2"));
    if (!fk)
        return m_b.failure(s("A chave FK_FUNCAOANT_2 não está no roteiro de criação."));
    const CatalogueCache::Relation* r = m_b.catalogue().relation(fk->table);
    if (!r)
        return {};
    bool cascades = false;
    for (const CatalogueCache::Key& k : r->keys)
        if (k.type == CatalogueCache::KeyType::Foreign && k.columns == fk->keyColumns && k.refTable == fk->refTable &&
            k.deleteRule != fk->deleteRule)
            cascades = true;
    if (!cascades)
        return {};
    hold();
    return m_b.replaceForeignKey(*fk);
}

} // namespace quelvo
