#pragma once

#include "companies/SetupPage.h"

#include "core/Result.h"

#include <memory>

class QAbstractItemView;
class QTableView;

namespace Ui {
class RiskPage;
}

namespace quelvo {

class AppContext;
class LocalTables;
class RecordSetModel;
class RiskModule;

// Setup's page "RISCOS" (tree entry "Riscos"): the risk types on the left (column RISCO) and
// the agents of the current type on the right (column AGENTE), with their own navigator and
// insert and delete buttons.
//
// The tool bar's "Novo" inserts a risk type; its "Deleta" has no meaning here (types are not
// deleted). Typing into a grid edits its row; leaving a type with pending agents writes them.
// "Salvar" writes everything, reads both tables again, rewrites this workstation's risk and
// agent files and publishes them to the other workstations (rows 1 and 10 of the distributed
// files). Rows written otherwise (a type left after its edit, an agent deleted) are published
// at once, since "Salvar" is only offered while something is unsaved.
class RiskPage : public SetupPage
{
    Q_OBJECT
public:
    static constexpr int kAgentFileHandle = 1;
    static constexpr int kRiskFileHandle = 10;

    // `tables` are the workstation's local tables that "Salvar" rewrites and publishes.
    RiskPage(AppContext& context, LocalTables* tables, QWidget* parent = nullptr);
    ~RiskPage() override;

    RiskModule* module() const { return m_module; }

    RecordSet* recordSet() const override;
    bool isEditing() const override;
    bool canDelete() const override { return false; }
    void newRecord() override;
    // Risk types are not deleted.
    void deleteRecord() override {}
    bool save() override;
    void cancel() override;

    void newAgent();
    void deleteAgent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpGrid(QTableView* grid, RecordSetModel* model);
    void riskRowChosen(int row);
    void agentRowChosen(int row);
    void selectCurrentRows();
    void updateAgentButtons();
    void commitEditors();
    Status publishFiles();
    void showError(const Error& error) const;

    AppContext& m_context;
    LocalTables* m_tables = nullptr;
    RiskModule* m_module = nullptr;
    std::unique_ptr<Ui::RiskPage> m_ui;
    RecordSetModel* m_riskModel = nullptr;
    RecordSetModel* m_agentModel = nullptr;
    bool m_openFailed = false;
    bool m_saving = false;
};

} // namespace quelvo
