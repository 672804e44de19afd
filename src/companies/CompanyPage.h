#pragma once

#include "companies/CompanyModule.h"
#include "companies/SetupPage.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quelvo {

class AppContext;
class CompanyCoordinatorForm;
class CompanyExamsPage;
class CompanyOtherDataPage;
class CompanySectorsPage;
class LocalTables;
class RecordGrid;

// Setup's page "FIRMAS" (tree entry "Empresas"): the client companies on five sub-pages,
// chosen with the buttons of the strip above them: the list, the sectors with functions and
// risk maps, the programmed exams, the other data and the company's PCMSO coordinator.
//
// The tool bar's "Novo" inserts a company, its delete acts on the sub-page shown, its save
// writes whatever is pending and then publishes the company files to every workstation. A
// sub-page with unsaved changes is not left: the user is asked to save or drop them first.
class CompanyPage : public SetupPage
{
    Q_OBJECT
public:
    using Page = CompanyModule::Page;

    static inline const QString kSearchHint = QStringLiteral("Digite o nome da Empresa");
    static inline const QString kLeaveQuestion = QStringLiteral("Salvar ou Cancelar as alterações efetuadas?");
    static inline const QString kLeaveCoordinatorQuestion = QStringLiteral("Gravar dados do Coordenador?");

    CompanyPage(AppContext& context, LocalTables* tables, QWidget* parent = nullptr);
    ~CompanyPage() override;

    CompanyModule& module() { return *m_module; }

    RecordSet* recordSet() const override;
    bool isEditing() const override;
    void newRecord() override;
    void deleteRecord() override;
    bool save() override;
    void cancel() override;
    QString editedName() const override;
    // Leaving Setup's company page with the coordinator being edited asks about the coordinator.
    QString leaveQuestion() const override;

    // Shows a sub-page as its button does; false when the sub-page shown could not be left.
    bool showSubPage(Page page);
    Page subPage() const { return m_shown; }
    // The search box: moves to the first company whose name starts with the text.
    void findCompany(const QString& text);
    // How "PCMSO" opens the exam catalogue (null: the button stays disabled).
    void setExamCatalogueOpener(std::function<void()> opener);

    QLineEdit* searchBox() const { return m_search; }
    RecordGrid* companyGrid() const { return m_companies; }
    CompanySectorsPage* sectorsPage() const { return m_sectorsPage; }
    CompanyExamsPage* examsPage() const { return m_examsPage; }
    CompanyOtherDataPage* otherDataPage() const { return m_otherDataPage; }
    CompanyCoordinatorForm* coordinatorForm() const { return m_coordinatorForm; }

private:
    QWidget* buildListPage();
    bool leaveSubPage();
    void showSearchState();
    void show(const Status& status);

    AppContext& m_context;
    LocalTables* m_tables = nullptr;
    CompanyModule* m_module = nullptr;
    QLineEdit* m_search = nullptr;
    QList<QPushButton*> m_buttons;
    QStackedWidget* m_stack = nullptr;
    RecordGrid* m_companies = nullptr;
    CompanySectorsPage* m_sectorsPage = nullptr;
    CompanyExamsPage* m_examsPage = nullptr;
    CompanyOtherDataPage* m_otherDataPage = nullptr;
    CompanyCoordinatorForm* m_coordinatorForm = nullptr;
    Page m_shown = Page::List;
    bool m_finding = false;
};

} // namespace quelvo
