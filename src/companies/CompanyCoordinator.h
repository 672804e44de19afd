#pragma once

#include "core/Result.h"

#include <QObject>
#include <QVariant>

namespace quelvo {

class AppContext;
class RecordSet;

// A client company's own PCMSO coordinator: cdsCoordenador over FCOORDENADOR, read for one
// company at a time. A new row carries a negative key until "Gravar" applies it, drawing
// SEQ_FCOORDENADOR; its post only changes the row in memory.
class CompanyCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit CompanyCoordinator(AppContext& context, QObject* parent = nullptr);
    ~CompanyCoordinator() override;

    RecordSet* cdsCoordenador() const { return m_set; }

    // Reads the coordinator of the company (none for a null key); pending edits are dropped.
    Status open(const QVariant& firmaId);
    void close();
    bool isActive() const;
    QVariant firmaId() const;

    // A new row for the company that was opened, IMPRIME 'N'. When `practiceCoordinator` and the
    // session's coordinator record exists, it takes NOME in upper case, CRM, FONE as FONE1,
    // FONE1 as FONE2 and EMAIL from it.
    Status append(bool practiceCoordinator);
    // Posts and applies (apply or discard).
    Status save();
    void cancel();
    // Deletes the current row and applies; a row being inserted only goes away.
    Status remove();

private:
    AppContext& m_context;
    RecordSet* m_set = nullptr;
};

} // namespace quelvo
