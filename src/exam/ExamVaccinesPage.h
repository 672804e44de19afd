#pragma once

#include "core/Result.h"

#include <QStringList>
#include <QWidget>

class QModelIndex;
class QPushButton;

namespace quelvo {

class AppContext;
class FlagCellDelegate;
class PatientRecord;
class RecordGrid;

// The "Vacinas" page of the exam window: the worker's vaccinations. Each vaccine button
// appends a row named by it; the "Aplicada" cell toggles between applied and scheduled and
// the date cell is picked from a calendar, each written with the worker at once.
class ExamVaccinesPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QStringList kVaccines = {QStringLiteral("BCG"),
                                                 QStringLiteral("dT (dupla adulto)"),
                                                 QStringLiteral("DTP (tríplice bacteriana)"),
                                                 QStringLiteral("Dupla Vira"),
                                                 QStringLiteral("Febre Amarela"),
                                                 QStringLiteral("Hepatite A"),
                                                 QStringLiteral("Hepatite B"),
                                                 QStringLiteral("Hepatite C"),
                                                 QStringLiteral("Hib (Hemophilus Influenzae)"),
                                                 QStringLiteral("Influenza (Gripe)"),
                                                 QStringLiteral("Pneumococus"),
                                                 QStringLiteral("Poliomielite (Sabin)"),
                                                 QStringLiteral("Rubéola"),
                                                 QStringLiteral("Sarampo"),
                                                 QStringLiteral("Tríplice Viral"),
                                                 QStringLiteral("Outra:___________")};

    ExamVaccinesPage(AppContext& context, PatientRecord& patient, QWidget* parent = nullptr);
    ~ExamVaccinesPage() override;

    void showing();
    Status leaving();

    // The button of vaccine n (0 to 15, in the order of kVaccines).
    QPushButton* vaccineButton(int n) const;
    RecordGrid* grid() const { return m_grid; }

private:
    void updateButtons();
    void addVaccine(const QString& name);
    void gridClicked(const QModelIndex& index);
    void gridCellEntered(const QModelIndex& index);
    void dateStored(const QModelIndex& index);
    // Posts the vaccination being edited and writes the worker.
    Status write();
    void report(const Status& status);

    AppContext& m_context;
    PatientRecord& m_patient;
    QList<QPushButton*> m_buttons;
    RecordGrid* m_grid = nullptr;
    FlagCellDelegate* m_applied = nullptr;
};

} // namespace quelvo
