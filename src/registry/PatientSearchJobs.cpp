/*
 * Keeps one worker's jobs that are not deleted, ordered by admission date, in a RecordSet shown
 * read-only through a RecordSetModel with two calculated columns: the company name looked up by
 * FIRMAID and the admission date as dd/MM/yyyy. load() closes the set and opens it again for a
 * worker, putting the cursor back on a kept job when it is still listed. checkMove() reloads on
 * the current job before judging a move, and transferCurrentJob() then rewrites NOMEID of whatever
 * record the cursor is on, so it relies on that check having left the cursor there.
 */
#include "registry/PatientSearchJobs.h"

#include "core/AppContext.h"
#include "core/BrazilianLocale.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"

namespace quelvo {

PatientSearchJobs::PatientSearchJobs(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    Provider p;
    p.table = QStringLiteral("TRABALHO");
    p.selectSql = QStringLiteral("SELECT TRABALHOID, NOMEID, ADMISSAO, FIRMAID, TRABALHO_APAGADO FROM TRABALHO "
                                 "WHERE NOMEID = :NOMEID AND TRABALHO_APAGADO <> 'S' ORDER BY ADMISSAO");
    p.keyFields = {QStringLiteral("TRABALHOID")};
    m_set = new RecordSet(context.database, p, this);
    m_set->setObjectName(QStringLiteral("cdsTrabalhos"));
    FieldDef empresa(QStringLiteral("EMPRESAS"));
    empresa.label = QStringLiteral("EMPRESAS");
    // The lambda reads m_companies each time the field is evaluated, so names given later through
    // setCompanyNames() show up without reopening the set; a null or unknown FIRMAID gives an
    // empty text.
    m_set->addCalculatedField(empresa, [this](const RecordSet& s) -> QVariant {
        const QVariant id = s.value(QStringLiteral("FIRMAID"));
        return id.isNull() ? QString() : m_companies.value(id.toInt());
    });
    FieldDef registro(QStringLiteral("REGISTRO"));
    registro.label = QStringLiteral("REGISTRO");
    m_set->addCalculatedField(registro, [](const RecordSet& s) -> QVariant {
        const QDate d = s.value(QStringLiteral("ADMISSAO")).toDate();
        return d.isValid() ? brazilianLocale().toString(d, QStringLiteral("dd/MM/yyyy")) : QString();
    });
    m_model = new RecordSetModel(m_set, {QStringLiteral("EMPRESAS"), QStringLiteral("REGISTRO")}, this);
    m_model->setReadOnly(true);
}

PatientSearchJobs::~PatientSearchJobs() = default;

Status PatientSearchJobs::load(std::optional<int> nomeId, std::optional<int> keepJob)
{
    m_worker = nomeId;
    // Closing first means load(nullopt) leaves the set inactive, so count() gives 0 and
    // currentJob() gives nothing.
    m_set->close();
    if (!nomeId)
        return {};
    m_set->setParam(QStringLiteral("NOMEID"), *nomeId);
    if (Status st = m_set->open(); !st)
        return st;
    // A job that is no longer listed, such as one just transferred, fails locate() and leaves the
    // cursor on the first job.
    if (!keepJob || !m_set->locate(QStringLiteral("TRABALHOID"), *keepJob))
        m_set->first();
    return {};
}

std::optional<int> PatientSearchJobs::currentJob() const
{
    // recNo() below zero means there is no current record, as in an empty list.
    if (!m_set->isActive() || m_set->recNo() < 0)
        return std::nullopt;
    const QVariant id = m_set->value(QStringLiteral("TRABALHOID"));
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

int PatientSearchJobs::count() const
{
    return m_set->isActive() ? m_set->count() : 0;
}

Result<PatientSearchJobs::MoveCheck> PatientSearchJobs::checkMove(const PatientSearchRow& highlighted,
                                                                  const PatientSearchRow& neighbour)
{
    const std::optional<int> job = currentJob();
    if (!job)
        return MoveCheck::Nothing;
    // The highlighted worker's jobs as the database holds them now, on the same job.
    if (Status st = load(highlighted.nomeId, job); !st)
        return st.error();
    // If the job has gone to another worker, locate() failed and the cursor fell to another job or
    // to none, so the ids differ and nothing is moved.
    if (currentJob() != job)
        return MoveCheck::Nothing;
    // The nomeId values are expected to differ; only the name and the birth date decide that the
    // two rows are one person.
    if (neighbour.nome != highlighted.nome || neighbour.nascimento != highlighted.nascimento)
        return MoveCheck::NotSamePerson;
    return MoveCheck::Ready;
}

Status PatientSearchJobs::transferCurrentJob(const PatientSearchRow& highlighted, const PatientSearchRow& neighbour)
{
    // Each later step runs only while st holds no error, so st ends with the first failure.
    Status st = m_set->edit();
    if (st && !m_set->setValue(QStringLiteral("NOMEID"), neighbour.nomeId))
        st = makeError(QStringLiteral("Não foi possível transferir o emprego."));
    if (st)
        st = m_set->post();
    if (st)
        st = m_set->applyOrDiscard();
    if (!st) {
        // A record left in edit mode is cancelled before load() closes the set.
        if (m_set->isEditing())
            m_set->cancel();
        // The list is read again to show what the database holds; the transfer's error is the
        // one to tell, and a list that cannot be read keeps what it showed.
        static_cast<void>(load(highlighted.nomeId));
        return st;
    }
    return load(highlighted.nomeId);
}

} // namespace quelvo
