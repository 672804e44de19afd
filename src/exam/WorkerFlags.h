#pragma once

#include "core/Result.h"

#include <QString>
#include <QVariant>

namespace quelvo {

class PatientRecord;

// The worker's own flags that the exam window shows and sets: the protections of CADASTRO2
// ("Não deletar dados" is PROTEGECADASTRO, the exam protection PROTEGEEMO), the per-worker
// conducts (CONDUTAS25), the second page of existing pathologies (EXISTENTE2) and the
// preliminary questionnaire (QUESTPRE). Each change is written at once with the worker.
class WorkerFlags
{
public:
    static inline const QString kCadastro2 = QStringLiteral("CADASTRO2");
    static inline const QString kDeletionGuard = QStringLiteral("PROTEGECADASTRO");
    static inline const QString kExamGuard = QStringLiteral("PROTEGEEMO");

    // The value of a flag of the worker's row of that table; empty without a row.
    static QString value(const PatientRecord& record, const QString& table, const QString& field);
    static bool isOn(const PatientRecord& record, const QString& table, const QString& field,
                     const QString& onValue = QStringLiteral("Y"));
    // Writes one flag (the row is created with its defaults when the worker has none).
    static Status set(PatientRecord& record, const QString& table, const QString& field, const QVariant& value);
    // The worker's protection row, created with its defaults when missing.
    static Status ensureRow(PatientRecord& record, const QString& table);
};

} // namespace quelvo
