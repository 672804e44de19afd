#pragma once

#include "core/Result.h"
#include "core/RtfText.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class CatPanel;
}

namespace quelvo {

class AppContext;
class ExamRecord;
class FieldBinder;
class LocalTables;
class RecordSet;

// The accident data of an exam of type `Aci`, on the exam window's first page instead of the
// clinical findings: the accident (CAT, cdsCAT) and the registration of its communication
// (CATREG, cdsRegCAT). Typing into a field starts editing its row, appended when the exam has
// none; the exam window's save writes them with the exam.
//
// The accident's description is rich text kept as RTF (bold and italic runs, paragraphs);
// texts stored by older versions are shown as they read. The CID-10 list comes from the
// workstation's reference table, by its text, with the code shown beside it.
class CatPanel : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("C A T");
    static inline const QString kNoLeave = QStringLiteral("Sem afastamento");
    static inline const QString kWithLeave = QStringLiteral("Com afastamento");

    CatPanel(AppContext& context, ExamRecord& record, QWidget* parent = nullptr);
    ~CatPanel() override;

    // The CID-10 list (none: the picker stays empty).
    void setLocalTables(LocalTables* tables);

    // The panel became visible: the CID-10 list is read the first time, the rows shown.
    void showing();
    // Shows the exam's rows again.
    void refresh();
    // Writes what is being typed into the rows (a save calls it before posting).
    Status commit();
    // Posts the rows being edited.
    Status post();

    // The description as typed, paragraph by paragraph.
    QList<RtfParagraph> accidentParagraphs() const;

private:
    Status begin(RecordSet* set);
    void refused(const Status& status);
    void fillDiseases();
    void showCode();
    void showAccident();
    void accidentEdited();
    void toggleStyle(bool bold, bool on);
    void showStyle();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_context;
    ExamRecord& m_record;
    std::unique_ptr<Ui::CatPanel> m_ui;
    FieldBinder* m_cat = nullptr;
    FieldBinder* m_registration = nullptr;
    LocalTables* m_tables = nullptr;
    QHash<qlonglong, QString> m_codes; // CIDID -> CID
    bool m_diseasesFilled = false;
    bool m_shown = false;
    bool m_showingAccident = false; // the editor is being filled from the row
    bool m_writingAccident = false; // the row is being started for what was typed
};

} // namespace quelvo
