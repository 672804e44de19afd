#pragma once

#include "companies/SetupPage.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace Ui {
class CoordinatorPage;
}

namespace quelvo {

class AppContext;
class CoordinatorModule;
class FieldBinder;
class RecordSetModel;

// Setup's page "STAFF" (tree entry "Coordenador"): the coordinating physicians with their
// mail settings, their examining physicians and their audit switches, and the two buttons
// that choose this workstation's coordinator and examiner.
//
// As in the rest of Setup, typing into a field starts editing the coordinator (or inserts
// one when there is none); the tool bar's save ends it. The SMTP password is never shown:
// its field stays empty, says whether a password is stored, and what is typed there is
// sealed at once. The audit boxes set the session's run-time switches whenever they change,
// also when another coordinator's row is shown.
class CoordinatorPage : public SetupPage
{
    Q_OBJECT
public:
    // The new-password dialog: the password typed, or nothing when it was cancelled.
    using NewPasswordAsker = std::function<std::optional<QString>(const QString& coordinatorName)>;

    static inline const QString kDeleteQuestion = QStringLiteral("Deseja excluir este item?");
    static inline const QString kCoordinatorChosen = QStringLiteral(" foi selecionado como COORDENADOR do PCMSO.");
    static inline const QString kExaminerChosen = QStringLiteral(" é o EXAMINADOR nesta máquina.");
    static inline const QString kSmtpPasswordStored = QStringLiteral("senha gravada");
    static inline const QString kPasswordRequired =
        QStringLiteral("O médico coordenador precisa de uma senha para ser selecionado.");

    CoordinatorPage(AppContext& context, CoordinatorModule& module, QWidget* parent = nullptr);
    ~CoordinatorPage() override;

    // Replaces the new-password dialog (tests answer it through their prompts).
    void setNewPasswordAsker(NewPasswordAsker asker);

    RecordSet* recordSet() const override;
    bool isEditing() const override;
    void newRecord() override;
    void deleteRecord() override;
    bool save() override;
    void cancel() override;

    // "Coordenador": saves pending changes, asks the shown coordinator's password (or, when he
    // has none, defines it), then he becomes the session's coordinator.
    void chooseCoordinator();
    // "Examinador": the current examiner becomes this workstation's examining physician.
    void chooseExaminer();
    void newExaminer();
    // Removes the current examiner after "Deseja excluir este item?"; saved with the page.
    void deleteExaminer();

Q_SIGNALS:
    // The session's coordinator, examiner or audit switches changed, or another coordinator
    // is shown: the main window shows them again.
    void sessionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindFields();
    void autoEditOnTyping(QLineEdit* edit);
    void smtpPasswordTyped(const QString& text);
    void showSmtpPasswordState(bool clearTyped);
    void auditBoxClicked(const QString& column, bool on);
    void showAuditRow();
    void selectCurrentExaminer();
    bool applyPending();
    bool confirmDelete();
    void showError(const QString& text) const;

    AppContext& m_context;
    CoordinatorModule& m_module;
    std::unique_ptr<Ui::CoordinatorPage> m_ui;
    FieldBinder* m_binder = nullptr;
    RecordSetModel* m_examinerModel = nullptr;
    QList<QPair<QCheckBox*, QString>> m_auditBoxes;
    NewPasswordAsker m_askNewPassword;
};

} // namespace quelvo
