#pragma once

#include "core/Result.h"

#include <QObject>
#include <QVariant>

namespace quelvo {

class AppContext;
class RecordSet;

// A company's e-mail contacts: cdsEmail over EMAIL, read for one company at a time and
// ordered by contact name. Each post is written at once (a refusal drops the change and
// returns the database's message); a new contact belongs to the company opened and is sent
// to ('S') until someone says otherwise.
class EmailContacts : public QObject
{
    Q_OBJECT
public:
    static inline const QString kSend = QStringLiteral("S");
    static inline const QString kDontSend = QStringLiteral("N");

    explicit EmailContacts(AppContext& context, QObject* parent = nullptr);
    ~EmailContacts() override;

    RecordSet* cdsEmail() const { return m_set; }

    // Reads the contacts of the company (none for a null key); pending edits are dropped.
    Status open(const QVariant& firmaId);
    void close();
    bool isActive() const;
    QVariant firmaId() const;

    Status append();
    // Posts the contact being edited (written at once).
    Status save();
    void cancel();
    // Deletes the current contact and writes the deletion (a refusal puts it back).
    Status remove();
    // Switches the send flag of a row between 'S' and 'N' and writes it.
    Status toggleSend(int row);
    // A contact is sent to unless its flag says 'N'.
    static bool sendsTo(const QVariant& flag);

private:
    AppContext& m_context;
    RecordSet* m_set = nullptr;
};

} // namespace quelvo
