#pragma once

#include "core/Result.h"
#include "registry/PatientSearchRow.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace quelvo {

class AppContext;
class RecordSet;
class RecordSetModel;

// The job list of the search window: the highlighted worker's jobs that are not deleted,
// by admission date, shown as "EMPRESAS" (the company's name from the local companies
// table) and "REGISTRO" (the admission date); and the duplicate repair, which moves the
// highlighted job to the worker listed next to him when both rows are the same person.
class PatientSearchJobs : public QObject
{
    Q_OBJECT
public:
    static inline const QString kNotSameUp = QStringLiteral("NÃO É O MESMO FUNCIONÁRIO");
    static inline const QString kNotSameDown = QStringLiteral("NÃO É O MESMO FUNCIONÁRIO.");
    static inline const QString kTransferQuestion =
        QStringLiteral("Deseja mesmo transferir dados clínicos deste prontuário?");

    explicit PatientSearchJobs(AppContext& context, QObject* parent = nullptr);
    ~PatientSearchJobs() override;

    // Company names by FIRMAID (the local companies table).
    void setCompanyNames(const QHash<int, QString>& names) { m_companies = names; }

    // Reads the jobs of a worker (none for nothing), the cursor on `keepJob` when it is
    // still listed, else on the first job.
    Status load(std::optional<int> nomeId, std::optional<int> keepJob = std::nullopt);
    std::optional<int> worker() const { return m_worker; }
    RecordSet* set() const { return m_set; }
    RecordSetModel* model() const { return m_model; }
    std::optional<int> currentJob() const;
    int count() const;

    // Whether the current job of `highlighted` (whose jobs are loaded) can go to
    // `neighbour`, the row listed next to him: the jobs are read again first, and the job must
    // still be his; the two rows must be the same person (name and birth date). The window
    // tells kNotSameUp/kNotSameDown, or asks kTransferQuestion before the transfer.
    enum class MoveCheck { Nothing, NotSamePerson, Ready };
    Result<MoveCheck> checkMove(const PatientSearchRow& highlighted, const PatientSearchRow& neighbour);
    // Gives the current job to `neighbour` and applies it; the list is read again either way.
    Status transferCurrentJob(const PatientSearchRow& highlighted, const PatientSearchRow& neighbour);

private:
    AppContext& m_context;
    RecordSet* m_set = nullptr;
    RecordSetModel* m_model = nullptr;
    QHash<int, QString> m_companies;
    std::optional<int> m_worker;
};

} // namespace quelvo
