#pragma once

#include "core/Result.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quelvo {

class AppContext;
class CompanyModule;
class FieldBinder;
class LocalTables;
class RecordGrid;

// The company page's "OUTROS DADOS DA EMPRESA": the company's legal name, address, contact,
// activity (CNAE with its risk degree), tax numbers and head counts, the name under which
// its logo is looked for, and the grid of its e-mail contacts. Typing starts editing the
// company's row (or starts the row when the company has none).
class CompanyOtherDataPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("OUTROS DADOS DA EMPRESA");
    static inline const QString kLogoLabel = QStringLiteral("Gravar Logotipo como:");
    static inline const QString kSaveEmailQuestion = QStringLiteral("Deseja gravar edição de email?");

    CompanyOtherDataPage(AppContext& context, CompanyModule& module, LocalTables* tables, QWidget* parent = nullptr);

    // Shown: the states and the company's contacts are read; hidden: they are let go.
    void pageShown();
    void pageHidden();
    // Before the page is left: an e-mail row being edited is saved after the question, then
    // the other data are written. False when something stays unsaved.
    bool leave();

    FieldBinder* binder() const { return m_binder; }
    RecordGrid* contactsGrid() const { return m_contacts; }

private:
    QLineEdit* addLine(const QString& name, const QString& field, int maxLength);
    void beginEditOnTyping(QWidget* control);
    void showLogoName();
    void showActivityRisk();
    void toggleSend(const QModelIndex& index);
    void show(const Status& status);

    AppContext& m_context;
    CompanyModule& m_module;
    LocalTables* m_tables = nullptr;
    FieldBinder* m_binder = nullptr;
    RecordGrid* m_contacts = nullptr;
    QComboBox* m_uf = nullptr;
    QComboBox* m_activity = nullptr;
    QComboBox* m_activityCode = nullptr;
    QLabel* m_risk = nullptr;
    QLabel* m_logo = nullptr;
};

} // namespace quelvo
