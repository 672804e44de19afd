#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quelvo {

class AppContext;
class RecordSet;
class SecretBox;
struct Session;

// DMCoordenador: the coordinating physicians (cdsCoordenador, all of them, by key), each
// with its examining physicians (cdsExaminador) and its audit switches (cdsAudita) nested.
// One apply writes the three tables in one transaction; a new coordinator, its examiners
// and its audit row take their keys there (SEQ_COORDENADORID, SEQ_EXAMINADORID), the nested
// rows following the coordinator's new key.
//
// Posting a coordinator applies at once (ApplyOnPost::DiscardOnRefusal): the post returns the
// apply's status; a refused apply discards every pending change, a lost connection keeps them
// for a save after reconnecting. Errors are returned; those met where no call can return them
// (rows read while moving among the coordinators) come through failed().
class CoordinatorModule : public QObject
{
    Q_OBJECT
public:
    // Audit flag columns of AUDITORIA.
    static inline const QString kAgenda = QStringLiteral("AGENDA");
    static inline const QString kCadastro = QStringLiteral("CADASTRO");
    static inline const QString kTrabalho = QStringLiteral("TRABALHO");
    static inline const QString kEmo = QStringLiteral("EMO");
    static inline const QString kOn = QStringLiteral("Y");
    static inline const QString kOff = QStringLiteral("N");

    // The longest SMTP password that still fits its column once sealed (bytes of UTF-8).
    static constexpr int kMaxSmtpPasswordBytes = 100;

    explicit CoordinatorModule(AppContext& context, QObject* parent = nullptr);
    ~CoordinatorModule() override;

    RecordSet* coordinators() const { return m_coordinators; }
    RecordSet* examiners() const { return m_examiners; }
    RecordSet* audit() const { return m_audit; }

    Status open();
    void close();
    bool isOpen() const;

    // Any of the three sets is being edited or holds changes not yet applied.
    bool isEditing() const;
    bool hasPendingChanges() const;

    // Puts the coordinator in edit (or appends one when there is none), as typing into one
    // of its fields does; also when one of its nested rows starts being edited.
    Status beginEdit();
    Status appendCoordinator();
    Status appendExaminer();
    // Posts the editing sets, appends the audit row when the coordinator has none, and
    // applies; on error every pending change is discarded and the error returned.
    Status save();
    void cancel();
    // Every examiner of the current coordinator, then the coordinator itself, then apply.
    Status removeCurrent();
    Status removeCurrentExaminer();

    // --- the current coordinator -------------------------------------------------------
    bool hasCoordinator() const;
    QString coordinatorName() const;
    bool passwordIsEmpty() const;
    // SENHA := Argon2id hash of the trimmed password (the coordinator must be editing).
    Status setPassword(const QString& password);
    // SENHASMTP := the password sealed with the installation key (null when empty). The
    // installation key is created in Quelvo.ini when the installation has none yet; when a
    // coordinator already holds a sealed password, the key must be copied from the
    // workstation that has it, and the error says so.
    Status setSmtpPassword(const QString& clear);
    bool hasSmtpPassword() const;
    // The SMTP password of a session, opened with the installation key.
    static Result<QString> openSmtpPassword(const QString& iniPath, const QString& sealed);

    // Audit switch of the current coordinator ('Y' on); false when it has no audit row.
    bool auditFlag(const QString& column) const;
    // Sets a switch from a user's tick: edits the audit row, appending it first when missing.
    Status setAuditFlag(const QString& column, bool on);
    // Copies the current coordinator's four switches into the session's run-time switches.
    void applyAuditSwitches(Session& session) const;

    // --- choices of this workstation ---------------------------------------------------------
    // The key of the current coordinator (0 when there is none or it is not saved yet).
    qlonglong currentCoordinatorId() const;
    // The password hash stored in the database for a coordinator (empty when he has none).
    Result<QString> storedPassword(qlonglong coordinatorId) const;
    // The current coordinator becomes the session's coordinator (name, practice, CRM, id,
    // e-mail, city, telephones, address and the four mail settings). The password hash is
    // read from the database for his key, never taken from the row shown; the coordinator
    // password given earlier in the run no longer counts. Whoever calls it has checked the
    // coordinator's password first.
    Status chooseCoordinator(Session& session) const;
    // The current examiner becomes the session's examiner; L_CRM takes the coordinator's CRM.
    Status chooseExaminer(Session& session) const;

Q_SIGNALS:
    void failed(const quelvo::Error& error);

private:
    Status ensureAuditRow();
    Result<SecretBox> secretBox() const;

    AppContext& m_context;
    RecordSet* m_coordinators = nullptr;
    RecordSet* m_examiners = nullptr;
    RecordSet* m_audit = nullptr;
};

} // namespace quelvo
