#pragma once

#include "core/Result.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

namespace quelvo {

class AppContext;
class ExamRecord;
class RecordSet;

// dmEspiro: the spirometry of one exam and the reference spirometry of its worker.
//
//   CdsEspiro (ESPIROMETRIA of the exam, keyed by EMOID)
//     + nested cdsEspiro23 (ESPIROMETRIA23: the spirometer's parameter text, RTF, and graph, JPEG)
//   cdsEspiroRef (ESPIROMETRIAREF of the worker, keyed by NOMEID)
//   cdsExaminador (every examiner, by name)
//
// The exam and job are those current in the exam record when the module opens. The parameter
// text keeps at most 24 lines and the evaluation text (ESPIRO) 10, both stored as RTF. The
// exam's spirometry result (catalogue exam 88) is written only after the spirometry itself was
// written. Nothing here asks the user anything: the window asks and shows.
class SpirometryRecord : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSpirometryExam = 88;
    static constexpr int kParameterLines = 24;
    static constexpr int kEvaluationLines = 10;

    static inline const QString kNormal = QStringLiteral("NM");
    static inline const QString kInitial = QStringLiteral("AI");
    static inline const QString kStable = QStringLiteral("ES");
    static inline const QString kImpaired = QStringLiteral("PJ");

    static inline const QString kNoSpirometry = QStringLiteral("Não há espirometria.");
    static inline const QString kNotEnoughData = QStringLiteral("Não há dados suficientes nesta espirometria.");
    static inline const QString kImpairedReference =
        QStringLiteral("Espirometria com problemas técnicos não pode ser referência.");
    static inline const QString kReplaceReference =
        QStringLiteral("Existe espirometria de referência. Deseja substituí-la?");
    static inline const QString kNoImage = QStringLiteral("Sem arquivo de imagem na memória.");
    static inline const QString kDeleteTitle = QStringLiteral("C O N F I R M A Ç Ã O");
    static inline const QString kDeleteQuestion =
        QStringLiteral("Deseja apagar esta Espirometria\nCONTRARIANDO O ARTIGO 7.4.5.1 DA NR-7?\n(... manter por 20 "
                       "anos os arquivos ...)");

    // The interpretation (AVALIACAO) and situation (SITUACAO) codes with their items, in order.
    using Choice = std::pair<QString, QString>;
    static const QList<Choice>& interpretations();
    static const QList<Choice>& situations();
    // The item of an interpretation code; empty for an unknown code.
    static QString interpretationText(const QString& code);

    explicit SpirometryRecord(AppContext& context, ExamRecord& exams, QObject* parent = nullptr);
    ~SpirometryRecord() override;

    RecordSet* cdsEspiro() const { return m_espiro; }
    RecordSet* cdsEspiro23() const { return m_espiro23; }
    RecordSet* cdsEspiroRef() const { return m_espiroRef; }
    RecordSet* cdsExaminador() const { return m_examinador; }

    // The selects of an opening, in the order open() runs them.
    static QStringList openingSelects();

    // --- opening ---------------------------------------------------------------------------
    // Opens the spirometry of the exam current in the exam record, the reference of its worker
    // and the examiners. Only a stored exam has a spirometry (its key is the exam's).
    Status open();
    void close();
    QVariant examId() const { return m_emoId; }
    QVariant workerId() const { return m_nomeId; }

    bool hasSpirometry() const;
    bool hasReference() const;
    bool isEditing() const;

    // --- editing ---------------------------------------------------------------------------
    // "Novo"/"Editar": appends the spirometry (NM, today, AI on the job's only exam, else ES)
    // when the exam has none, else puts it in edit.
    Status insertOrEdit();
    // The spirometer's output row in edit, appended when missing; the spirometry with it.
    Status editDevice();
    void cancel();

    // The clipboard's text becomes the parameter text (first 24 lines kept) and is written.
    Status pasteText(const QString& text);
    // The clipboard's picture becomes the graph, stored as JPEG, and is written.
    Status pasteGraph(const QImage& image);

    // The stored parameter text decoded, and the stored graph decoded.
    QString parameterText() const;
    QImage graph() const;
    QString referenceParameterText() const;
    QImage referenceGraph() const;

    // A rich (or plain) text kept to its first `lines` lines, written as RTF.
    static QString limitLines(const QString& text, int lines);

    // --- saving ----------------------------------------------------------------------------
    struct SaveResult
    {
        Status status;
        bool written = false; // the spirometry was written (the exam result follows only then)
    };
    // "Gravar": posts both rows and writes them (apply or discard); only when that succeeded,
    // the exam's spirometry result.
    SaveResult save();

    // --- reference -------------------------------------------------------------------------
    // Whether this spirometry may become the reference: an error when there is none stored or
    // it is technically impaired; true when a reference exists (the window asks kReplaceReference).
    Result<bool> checkReference() const;
    // Copies the stored spirometry to the worker's reference, with the exam's date and examiner.
    Status makeReference();

    // --- deletion --------------------------------------------------------------------------
    Status deleteSpirometry();

    // --- printing --------------------------------------------------------------------------
    // The report needs a stored spirometry with its parameter text and graph.
    Status checkPrint() const;

Q_SIGNALS:
    void examResultWritten(const QVariant& emoId);
    void failed(const quelvo::Error& error);

private:
    void buildSets();
    Status postEditing();
    Status writeExamResult();
    Status writeResultInRecord(const QString& result, const QString& evaluation, const QDate& date);
    Status writeResultDirect(const QString& result, const QString& evaluation, const QDate& date);
    QDate examDate() const;

    AppContext& m_context;
    ExamRecord& m_exams;
    RecordSet* m_espiro = nullptr;
    RecordSet* m_espiro23 = nullptr;
    RecordSet* m_espiroRef = nullptr;
    RecordSet* m_examinador = nullptr;

    QVariant m_emoId;
    QVariant m_trabalhoId;
    QVariant m_nomeId;
    QString m_newSituation;
};

} // namespace quelvo
