#pragma once

#include "core/Result.h"

#include <QWidget>

class QLabel;

namespace quelvo {

class AppContext;
class CompanyModule;
class RecordGrid;
class RecordNavigator;

// The company page's "sectors, functions and risks": the sector panel with its risk grid
// "RISCOS DO SETOR" and the function panel with "RISCOS DA FUNÇÃO". Each panel has its own
// navigator and commands; risk rows are written with their sector or function.
class CompanySectorsPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kSectorRisksTitle = QStringLiteral("RISCOS DO SETOR");
    static inline const QString kSectorRisksHint = QStringLiteral("Riscos e Agentes do setor. (Todos estão expostos.)");
    static inline const QString kFunctionRisksTitle = QStringLiteral("RISCOS DA FUNÇÃO");
    static inline const QString kFunctionRisksHint =
        QStringLiteral("Riscos inerentes a Função. (Somente a função estará exposta.)");
    static inline const QString kSectorRisksPrefix = QStringLiteral("Riscos Setor ");
    static inline const QString kFunctionRisksPrefix = QStringLiteral("Riscos do ");

    CompanySectorsPage(AppContext& context, CompanyModule& module, QWidget* parent = nullptr);

    RecordNavigator* sectorNavigator() const { return m_sectorNavigator; }
    RecordNavigator* functionNavigator() const { return m_functionNavigator; }
    RecordGrid* sectorGrid() const { return m_sectors; }
    RecordGrid* functionGrid() const { return m_functions; }
    RecordGrid* sectorRiskGrid() const { return m_sectorRisks; }
    RecordGrid* functionRiskGrid() const { return m_functionRisks; }

    // Moves to the first sector (function) whose name starts with the text, case ignored.
    void findSector(const QString& text);
    void findFunction(const QString& text);

private:
    QWidget* buildSectorPanel();
    QWidget* buildFunctionPanel();
    RecordGrid* buildRiskGrid(const QString& name, bool sector);
    void updateHeadings();
    void show(const Status& status);

    AppContext& m_context;
    CompanyModule& m_module;
    RecordGrid* m_sectors = nullptr;
    RecordGrid* m_functions = nullptr;
    RecordGrid* m_sectorRisks = nullptr;
    RecordGrid* m_functionRisks = nullptr;
    RecordNavigator* m_sectorNavigator = nullptr;
    RecordNavigator* m_functionNavigator = nullptr;
    QLabel* m_functionHeading = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_sectorRiskHeading = nullptr;
    QLabel* m_functionRiskHeading = nullptr;
};

} // namespace quelvo
