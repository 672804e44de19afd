#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/Result.h"

#include <functional>
#include <optional>

class QAction;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace quelvo {

class AppContext;
class CompanyPage;
class CoordinatorModule;
class LocalTables;
class CoordinatorPage;
class SetupPage;

// frmSetup, "Q U E L V O \ Setup": a tree of pages on the left, the page chosen on the
// right, and one tool bar that acts on the page shown. Always on top of the main window.
//
// Pages whose windows are not part of the program yet are listed, disabled, and show
// "Esta página ainda não está disponível."; another part of the program installs its page
// with setPage(). The window deletes itself when closed (destroyed() then tells the main
// window, which enables "Relatórios" again); closed() is emitted just before.
//
// Each page carries its own right (pageRight()): the coordinator page needs "Coordenador",
// the screen page "Telas", the others "Setup". A page the user may not open is not listed
// and cannot be selected, however the window was opened.
class SetupWindow : public QWidget
{
    Q_OBJECT
public:
    enum Page { Aviso = 0, Backup, Empresas, GerenciarArquivos, Riscos, Coordenador, Tabelas, Tela, PageCount };

    static inline const QString kCaption = QStringLiteral("Q U E L V O \\ Setup");
    static inline const QString kUnavailable = QStringLiteral("Esta página ainda não está disponível.");
    static inline const QString kSoonHint = QStringLiteral("Disponível em breve");
    static inline const QString kPageChangeTitle = QStringLiteral("AVISO\\Setup");
    static inline const QString kPageChangeQuestion = QStringLiteral("Deseja Salvar as alterações efetuadas?");
    static inline const QString kCloseQuestion = QStringLiteral("Salvar as alterações efetuadas?");
    static const QStringList kPageNames;
    static const QStringList kWarningLines;

    // Opens the complementary-exam catalogue modally over `parent`; `add` puts the exam the
    // user chose with "Adicionar" into the programmed-exam list shown on the company page.
    using ExamCatalogueOpener = std::function<void(QWidget* parent, std::function<Status(int exameId)> add)>;

    // `tables` are the workstation's local tables the pages read names from and write their
    // files to; null only where no page needs them.
    explicit SetupWindow(AppContext& context, LocalTables* tables = nullptr, QWidget* parent = nullptr);
    ~SetupWindow() override;

    // Shows a page as choosing it in the tree does (asking about unsaved changes of the
    // page shown); false when the page is not available, the user may not open it, or the
    // change was not allowed.
    bool selectPage(int index);
    int currentPage() const;
    QString currentPageName() const;

    // Installs a page built elsewhere in place of its "not available" text.
    void setPage(int index, SetupPage* page);
    SetupPage* page(int index) const;
    bool isPageAvailable(int index) const;
    // The command whose right opens a page (empty for the warning page, open to everyone).
    static QString pageRight(int index);
    bool isPageAllowed(int index) const;
    // Lists the pages the user may open; leaves the page shown when it is no longer one of
    // them (its unsaved changes are dropped: they belong to whoever made them).
    void applyRights();

    CoordinatorModule* coordinatorModule() const { return m_coordinators; }
    CoordinatorPage* coordinatorPage() const { return m_coordinatorPage; }
    CompanyPage* companyPage() const { return m_companyPage; }
    // The new-password dialog used by the coordinator page.
    void setNewPasswordAsker(std::function<std::optional<QString>(const QString&)> asker);

    LocalTables* localTables() const { return m_tables; }

    // The catalogue lives in a later part of the program, which sets how it is opened; until
    // then the pages keep their "PCMSO" command disabled.
    void setExamCatalogueOpener(ExamCatalogueOpener opener);
    const ExamCatalogueOpener& examCatalogueOpener() const { return m_examCatalogueOpener; }

    QTreeWidget* tree() const { return m_tree; }
    QToolBar* toolBar() const { return m_toolBar; }
    QAction* actNovo() const { return m_actNovo; }
    QAction* actDeleta() const { return m_actDeleta; }
    QAction* actSalva() const { return m_actSalva; }
    QAction* actCancela() const { return m_actCancela; }
    QAction* actPrimeiro() const { return m_actPrimeiro; }
    QAction* actAnterior() const { return m_actAnterior; }
    QAction* actProximo() const { return m_actProximo; }
    QAction* actUltimo() const { return m_actUltimo; }
    QAction* actFecha() const { return m_actFecha; }

    // Tool bar and caption from the state of the page shown.
    void updateState();

Q_SIGNALS:
    void closed();
    // The catalogue opener was set (pages enable their "PCMSO" command).
    void examCatalogueOpenerChanged();
    // The session's physicians or audit switches changed: the main window shows them again.
    void sessionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* createAction(const QString& name, const QString& text, const QString& hint);
    void buildPages();
    void treeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool leaveCurrentPage();
    void savePage();
    void cancelPage();
    void newInPage();
    void deleteInPage();
    void move(int how);
    SetupPage* currentSetupPage() const;
    void savePlacement();

    AppContext& m_context;
    LocalTables* m_tables = nullptr;
    ExamCatalogueOpener m_examCatalogueOpener;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_stack = nullptr;
    QToolBar* m_toolBar = nullptr;
    QList<QWidget*> m_pages;
    QList<QPointer<SetupPage>> m_setupPages;
    CoordinatorModule* m_coordinators = nullptr;
    CoordinatorPage* m_coordinatorPage = nullptr;
    CompanyPage* m_companyPage = nullptr;
    QAction* m_actNovo = nullptr;
    QAction* m_actDeleta = nullptr;
    QAction* m_actSalva = nullptr;
    QAction* m_actCancela = nullptr;
    QAction* m_actPrimeiro = nullptr;
    QAction* m_actAnterior = nullptr;
    QAction* m_actProximo = nullptr;
    QAction* m_actUltimo = nullptr;
    QAction* m_actFecha = nullptr;
    bool m_changingPage = false;
    bool m_placementRestored = false;
    bool m_placementSaved = false;
};

} // namespace quelvo
