#pragma once

#include "core/Result.h"
#include "registry/PatientCities.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QVariant>

#include <functional>

namespace quelvo {

class AppContext;
class RecordSet;
struct ApplyRow;

// The worker register: the master set cdsCliente over CADASTRO, holding at most the one
// worker that was opened, with the nested sets of his detail tables (IMG, HPP, CADASTRO2,
// VACINAS, EXISTENTE2, CONDUTAS25, QUESTPRE) so that one apply writes the worker and all his
// rows together. Its current worker is the current worker of the whole program.
//
// A new worker carries a provisional negative NOMEID and a provisional PRONTUARIO until the
// apply, which draws SEQ_CADASTRO_NOMEID (and GEN_VACINAS_ID for new vaccinations) and
// copies the key into PRONTUARIO and the nested rows. Every post of the master applies
// (ApplyOnPost::DiscardOnRefusal); afterwards the set is opened again on the worker just saved.
// A refused apply discards the pending changes; a lost connection keeps them, the worker still
// in edit, for a save after reconnecting. Nothing is asked or shown here: errors are
// returned, and the checks of a typed name or birth date say what the window tells the user.
class PatientRecord : public QObject
{
    Q_OBJECT
public:
    // Nested set names (the table each one edits).
    static inline const QString kImg = QStringLiteral("IMG");
    static inline const QString kHpp = QStringLiteral("HPP");
    static inline const QString kCadastro2 = QStringLiteral("CADASTRO2");
    static inline const QString kVacinas = QStringLiteral("VACINAS");
    static inline const QString kExistente2 = QStringLiteral("EXISTENTE2");
    static inline const QString kCondutas25 = QStringLiteral("CONDUTAS25");
    static inline const QString kQuestPre = QStringLiteral("QUESTPRE");

    // Messages.
    static inline const QString kHomonymQuestion = QStringLiteral("Nome existente. Grava como homônimo?");
    static inline const QString kEditCancelled = QStringLiteral("Edição cancelada.");
    static inline const QString kDateError = QStringLiteral("Erro na informação da data.");
    static inline const QString kUnderAge = QStringLiteral("Idade incompatível com a CLT.");

    // The youngest age the labour law allows.
    static constexpr int kMinimumAge = 14;

    explicit PatientRecord(AppContext& context, QObject* parent = nullptr);
    ~PatientRecord() override;

    AppContext& context() const { return m_context; }
    RecordSet* cdsCliente() const { return m_cliente; }
    RecordSet* nested(const QString& table) const;

    // --- opening ---------------------------------------------------------------------------
    // Opens the worker with that id; a null id opens none (an empty set). When his detail rows
    // cannot be read the error is returned and no worker is shown.
    Status openWorker(const QVariant& nomeId);
    Status openNone() { return openWorker(QVariant()); }
    // Opens a worker as the searches find him: one flagged deleted, like an id no worker has,
    // opens none.
    Status openFoundWorker(int nomeId);
    // The id of the current worker; null when there is none. Negative while it is new.
    QVariant currentId() const;
    bool hasWorker() const;

    // --- editing ---------------------------------------------------------------------------
    // Appends a new worker with its defaults; the one-row details (CADASTRO2, HPP, IMG) are
    // put in insert or edit with it, so their fields can be typed together with the worker's.
    Status newWorker();
    // Puts the current worker and his one-row details in edit.
    Status editWorker();
    bool isEditing() const;
    // Posts the details being edited and the worker, which applies.
    Status save();
    // Cancels the edit and discards every pending change of the worker.
    void cancel();
    // Applies the pending changes (apply or discard) and opens the set again on the current
    // worker.
    Status applyAndReopen();

    // Deletes the current vaccination and applies the deletion.
    Status deleteVaccination();

    // --- deletion of the worker -------------------------------------------------------------------
    // CADASTRO2.PROTEGETRABALHO = 'Y', or the flags could not be read.
    bool deletionProtected() const;
    // Whether the worker has a job that is not deleted.
    Result<bool> hasActiveJobs() const;
    // Marks the worker as deleted (PROC_DEL_CADASTRO, not definitive) and opens none. A
    // refusal of the database is returned with its text and nothing else happens.
    Status deleteWorker();

    // --- photograph ---------------------------------------------------------------------------
    // The JPEG picture of the current worker; empty when he has none.
    QByteArray photo() const;
    // Stores a JPEG picture (an empty one deletes it). While the worker is being edited the
    // picture is saved with him; otherwise it is applied at once.
    Status setPhoto(const QByteArray& jpeg);

    // --- cities -------------------------------------------------------------------------------
    // The cities of the register, kept for the session and read again after a worker is saved.
    PatientCities& cities() { return m_cities; }

    // --- checks of typed values, made by the window before it writes them ---------------------------
    // Whether a new worker's name is already the name of another worker of the register (not
    // deleted). Always false outside an insert; the window then asks kHomonymQuestion.
    Result<bool> namesakeExists(const QString& name) const;
    // What the user is told about a birth date: nothing, kUnderAge, or kDateError for a later
    // year, after which the focus goes back to the date. The date is kept in every case.
    struct BirthDateAdvice
    {
        QString warning;
        bool refocus = false;
    };
    BirthDateAdvice adviseBirthDate(const QDate& birth) const;

    // --- age ----------------------------------------------------------------------------------------
    // Whole years between the birth date and `now`: the difference in days, counting the time
    // of day of `now`, divided by 365.25 and truncated (no birthday arithmetic).
    static int yearsBetween(const QDate& birth, const QDateTime& now);

    // The change log attaches here: called after each applied row of the worker with the
    // table's change packet, only while the session's "Cliente" audit switch is on.
    std::function<void(const QString& tabela, const QJsonObject& packet)> changeLogHook;

Q_SIGNALS:
    // A worker became current (or none): the photo and the job list follow.
    void workerChanged(const QVariant& nomeId);

private:
    void buildSets();
    void setDefaults();
    Status beforeUpdate(RecordSet& level, ApplyRow& row);
    Status reopenSaved();
    Status prepareDetails();
    Status postDetails();

    AppContext& m_context;
    PatientCities m_cities;
    RecordSet* m_cliente = nullptr;
    QVariant m_openedId;
    QVariant m_batchWorkerId; // the key drawn for the new worker during an apply
};

} // namespace quelvo
