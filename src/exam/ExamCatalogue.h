#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace quelvo {

class AppContext;
class LocalTables;
class RecordSet;

// The complementary-exam catalogue: the set cdsExame over EXAME (EXAMEID, BOTAO, EXAME),
// ordered by name, edited one entry at a time.
//
// A new entry takes its key from SEQ_EXAME_EXAMEID, kept past the table's largest key, so
// two workstations adding exams at once never draw the same one. Every post applies (a
// refused apply discards the pending changes); a saved or deleted entry rewrites the local
// copy EXAMES.cds in Tabelas/ from this catalogue and the workstation's cdsExLab is read
// again from it. Leaving publishes that file in its row of the distributed files, once this
// catalogue has written it.
//
// Checks, each refused with its own message: a name, not used by another exam (case
// ignored); a button number empty or within 1..82, held by no other exam. The exams the
// program itself names by key cannot be deleted, nor one that an exam or a programmed-exam
// list still names (the programmed lists have no foreign key: they are counted in the
// deletion's own transaction).
//
// Nothing is asked or shown here: the window asks before a deletion and shows what comes back.
class ExamCatalogue : public QObject
{
    Q_OBJECT
public:
    // The row of the distributed files that carries the catalogue.
    static constexpr int kFileHandle = 5;
    // Button numbers of the exam window.
    static constexpr int kFirstButton = 1;
    static constexpr int kLastButton = 82;

    static inline const QString kDeleteQuestion = QStringLiteral("Deseja mesmo apagar este exame laboratorial?");
    static inline const QString kNameMissing = QStringLiteral("Informe o nome do exame.");
    static inline const QString kNameTooLong = QStringLiteral("O nome do exame pode ter no máximo %1 caracteres.");
    static inline const QString kNameRepeated = QStringLiteral("Já existe um exame com o nome \"%1\".");
    static inline const QString kButtonOutOfRange = QStringLiteral("O número do botão deve estar entre 1 e 82.");
    static inline const QString kButtonRepeated = QStringLiteral("O botão %1 já pertence ao exame \"%2\".");
    static inline const QString kFixedExam =
        QStringLiteral("Este exame é usado pelo próprio programa e não pode ser apagado.");
    static inline const QString kExamInUse = QStringLiteral(
        "Este exame não pode ser apagado: ele consta de exames realizados ou de exames programados das funções.");

    // Error codes of the refusals above (the window shows them as warnings).
    enum Code { CheckRefused = 7301 };

    // `tables` receives the local copy; without it nothing is written nor published.
    ExamCatalogue(AppContext& context, LocalTables* tables, QObject* parent = nullptr);
    ~ExamCatalogue() override;

    RecordSet* cdsExame() const { return m_set; }

    // Reads the catalogue from the database.
    Status open();

    // --- editing ---------------------------------------------------------------------------
    // Appends an entry with its key drawn.
    Status newExam();
    bool isEditing() const;
    // Posts the entry being edited (checked) and applies it, then writes the local copy and
    // reads cdsExLab again. A check refused keeps the entry in edit; an apply the database
    // refuses discards the pending changes.
    Status save();
    // Discards the changes of the entry being edited.
    void cancel();

    // --- deletion ---------------------------------------------------------------------------
    // Whether the entry is one of those the program names by key.
    static bool isFixedExam(int exameId);
    // The refusal that needs no database: kFixedExam. The window checks it before asking.
    Status checkDeletable() const;
    // Deletes the current entry (checks and deletion in one transaction), then writes the
    // local copy and reads cdsExLab again.
    Status deleteExam();

    // --- moving -------------------------------------------------------------------------------
    // Moves to the first entry, in the order shown, whose name starts with `text` (case and
    // accents ignored); false when there is none.
    bool locateByPrefix(const QString& text);
    // Orders the entries by one field; the current entry stays current.
    void orderBy(const QString& field);
    QString orderField() const;
    // The key of the current entry; null when there is none or it was not saved yet.
    QVariant currentExamId() const;

    // --- leaving ------------------------------------------------------------------------------
    // Whether this catalogue wrote the local copy since it was opened.
    bool wroteLocalCopy() const { return m_wroteLocalCopy; }
    // Stores the local copy in row kFileHandle when this catalogue wrote it; nothing when it
    // did not or the file is missing.
    Status publish();

private:
    Status checkEntry();
    Status writeLocalCopy();

    AppContext& m_context;
    LocalTables* m_tables = nullptr;
    RecordSet* m_set = nullptr;
    bool m_wroteLocalCopy = false;
};

} // namespace quelvo
