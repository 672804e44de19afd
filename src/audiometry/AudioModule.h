#pragma once

#include "audiometry/AudiometerReading.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quelvo {

class AppContext;
class ExamRecord;
class RecordSet;

// dmAudio: the audiometry of one exam.
//
//   cdsAudio (AUDIO of the exam; AUDIOID = EMOID)
//     + nested cdsLaudo (AUDIOLAUDO), cdsLaudoTxt (AUDIOLAUDO2), cdsMasc (MASCARA),
//       cdsSRT (AUDIOSRT), cdsLogo (AUDIOLOGO)
//     + looked up through AVALIACAO (the audiometer's key as text): MARCA, the audiometer's
//       acoustic calibration (AUDIOMETRO_CALIBRACAO) and biological one (AUDIOMETRO_CBIOLOGICA)
//   cdsAudioRef (AUDIOREF of the exam's job), cdsRefPessoal (AUDIOREFPESSOAL of its worker),
//   cdsAudiometro (every audiometer, by make), cdsExaminador (every examiner, by name)
//
// The exam and its job are those current in the exam record when the module opens. One apply
// writes the audiometry with its details in one transaction (apply or discard); only after it
// succeeded does the exam get its audiometry result (catalogue exam 87). Nothing here asks the
// user anything: the save returns the checks that failed, the reference command its question
// text, and the window asks and shows.
class AudioModule : public QObject
{
    Q_OBJECT
public:
    // Pages of the window that hold what a save check misses.
    static constexpr int kThresholdPage = 0;
    static constexpr int kAudiometerPage = 1;
    static constexpr int kConclusionPage = 2;
    static constexpr int kEvaluationPage = 3;

    static inline const QString kMissingThresholds = QStringLiteral("Faltando dados na audiometria.");
    static inline const QString kMissingConclusion = QStringLiteral("Faltando o LAUDO da audiometria.");
    static inline const QString kMissingAudiometer = QStringLiteral("Defina o AUDIÔMETRO.");
    static inline const QString kMissingExaminer = QStringLiteral("Defina o EXAMINADOR.");
    static inline const QString kMissingSituation = QStringLiteral("Defina a Situação.");
    static inline const QString kMissingOrigin = QStringLiteral("Defina a Origem.");
    static inline const QString kNoAudiometry = QStringLiteral("Audiometria não definida.");
    static inline const QString kNotAllowed = QStringLiteral("Sem autorização para apagar dados");
    static inline const QString kReplaceQuestion = QStringLiteral("Substituir a audiometria atual?");
    static inline const QString kCloseTitle = QStringLiteral("AUDIOMETRIA");
    static inline const QString kCloseQuestion = QStringLiteral("Salvar as alterações efetuadas?");
    static inline const QString kReferenceQuestion = QStringLiteral(
        "TRANSFORMAR ESTA AUDIOMETRIA EM REFERÊNCIA?\n\n(Se for a primeira audiometria deste emprego ou\n"
        "audiometria seqüencial com piora significativa.)");
    static inline const QString kSaveBeforeReference =
        QStringLiteral("Grave a audiometria antes de transformá-la em referência.");
    static inline const QString kNoTransfer = QStringLiteral("A lista de transferência não contém uma audiometria.");

    // The report text keeps at most this many lines.
    static constexpr int kReportLines = 10;
    // Lines of the transfer list before the report text (thresholds, rest, audiometer,
    // examiner, conclusion, origin, situation).
    static constexpr int kTransferHead = 32;
    // The ear-canal size stored when none is chosen.
    static inline const QString kDefaultCanal = QStringLiteral("M");
    // REPOUSO of "+14": more than 14 hours of rest.
    static constexpr int kLongRest = 15;

    explicit AudioModule(AppContext& context, ExamRecord& exams, QObject* parent = nullptr);
    ~AudioModule() override;

    RecordSet* cdsAudio() const { return m_audio; }
    RecordSet* cdsLaudo() const { return m_laudo; }
    RecordSet* cdsLaudoTxt() const { return m_laudoTxt; }
    RecordSet* cdsMasc() const { return m_masc; }
    RecordSet* cdsSRT() const { return m_srt; }
    RecordSet* cdsLogo() const { return m_logo; }
    RecordSet* cdsAudioRef() const { return m_audioRef; }
    RecordSet* cdsRefPessoal() const { return m_refPessoal; }
    RecordSet* cdsAudiometro() const { return m_audiometro; }
    RecordSet* cdsExaminador() const { return m_examinador; }

    // --- opening ---------------------------------------------------------------------------
    // Opens the audiometry of the exam current in the exam record, the reference of its job,
    // the worker's personal reference, the audiometers and the examiners. An exam not written
    // yet (still on its provisional key) is saved first: the audiometry is keyed by it.
    Status open();
    void close();
    QVariant examId() const { return m_emoId; }
    QVariant jobId() const { return m_trabalhoId; }

    bool hasAudiometry() const;
    // The audiometry or one of its details being edited, or changes not written yet.
    bool isEditing() const;
    bool hasReference() const;
    // Whether the job has exactly one exam (not deleted), as the situation and the reference
    // offer need it; read from the database.
    Result<bool> jobHasSingleExam() const;

    // The test date a new audiometry takes (the date picker while there is none); today when
    // the module opens.
    QDate newTestDate() const { return m_newDate; }
    void setNewTestDate(const QDate& date) { m_newDate = date; }

    // --- editing ---------------------------------------------------------------------------
    // "Nova"/"Editar": appends the audiometry when the exam has none, else puts it in edit.
    Status insertOrEdit();
    // Puts one of the nested sets in edit, appending its row when the audiometry has none
    // yet; the audiometry itself goes into edit with it.
    Status editDetail(RecordSet* detail);
    // "Cancelar": every unsaved change of the audiometry and its details is discarded.
    void cancel();
    // The audiometer the audiometry names (AVALIACAO), null when none.
    QVariant audiometerId() const;
    Status setAudiometer(const QVariant& audiometroId);
    // The report text cut to its first ten lines.
    static QString limitReport(const QString& text);

    // --- saving ----------------------------------------------------------------------------
    struct Check
    {
        QString message;
        int page = kThresholdPage;
        bool stopsChecks = false; // the checks after it were not made
    };
    struct SaveResult
    {
        QList<Check> failed;         // checks that failed, in their order; nothing was written
        Status status;               // the apply's error, or the exam result's
        bool written = false;        // the audiometry was written
        bool offerReference = false; // the window asks whether it becomes the job's reference
    };
    // The checks of a save, in order: the 14 air thresholds from 500 Hz, the conclusion, the
    // audiometer, the examiner (which stops the others), the situation and the origin.
    QList<Check> saveChecks() const;
    // "Gravar": the checks; when they pass, the audiometry and its details are written in one
    // transaction (apply or discard), then the exam's audiometry result. The first audiometry
    // of a job whose only exam is not a dismissal exam, with no reference yet, is offered as
    // the job's reference.
    SaveResult save();

    // --- reference ---------------------------------------------------------------------------
    // The audiometry becomes the job's reference: its conclusion, air and bone thresholds and
    // date are copied to AUDIOREF (the row appended for a job without one) and written at once.
    // The window asks kReferenceQuestion first.
    Status makeReference();

    // --- deletion ----------------------------------------------------------------------------
    // Deletes the audiometry with its details in one transaction; refused (kNotAllowed) while
    // the worker's exam data are protected.
    Status deleteAudiometry();

    // --- transfer between exams ----------------------------------------------------------------
    // The audiometry as lines of the program's transfer list (empty without one).
    QStringList copyLines() const;
    // Writes the lines of a copy into this exam's audiometry (appended when there is none; the
    // window asks kReplaceQuestion before replacing one) and saves it.
    SaveResult paste(const QStringList& lines);

    // --- audiometer ----------------------------------------------------------------------------
    // A bone-only read needs an audiometry (kNoAudiometry).
    Status checkBoneRead() const;
    // Puts a reading into the audiometry, which stays in edit until saved or cancelled: a full
    // read appends it (or edits it) with today's date and fills the air and bone thresholds; a
    // bone-only read fills the bone thresholds of the existing audiometry.
    Status storeReading(const AudiometerReading& reading, bool boneOnly);

Q_SIGNALS:
    // The exam's audiometry result was written (catalogue exam 87).
    void examResultWritten(const QVariant& emoId);
    // An error met where no call returns it (rows that could not be read while scrolling).
    void failed(const quelvo::Error& error);

private:
    void buildSets();
    Status postEditing();
    Status writeExamResult();
    Status writeResultInRecord(const QVariant& code, const QDate& date);
    Status writeResultDirect(const QVariant& code, const QDate& date);
    int audiometerRow(const QVariant& audiometroId) const;
    QVariant audiometerValue(const QString& field) const;

    AppContext& m_context;
    ExamRecord& m_exams;
    RecordSet* m_audio = nullptr;
    RecordSet* m_laudo = nullptr;
    RecordSet* m_laudoTxt = nullptr;
    RecordSet* m_masc = nullptr;
    RecordSet* m_srt = nullptr;
    RecordSet* m_logo = nullptr;
    RecordSet* m_audioRef = nullptr;
    RecordSet* m_refPessoal = nullptr;
    RecordSet* m_audiometro = nullptr;
    RecordSet* m_examinador = nullptr;

    QVariant m_emoId;
    QVariant m_trabalhoId;
    QDate m_newDate;
};

} // namespace quelvo
