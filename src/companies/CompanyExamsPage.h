#pragma once

#include "companies/CompanyModule.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace quelvo {

class AppContext;
class RecordGrid;
class RecordNavigator;

// The company page's exam programming ("PROGRAMAR EXAMES LABORATORIAIS"): the sector and
// function navigators with the function list on the left, and the grid "EXAMES PROGRAMADOS"
// of the list chosen with "Admissional", "Outros" or "Demissional". An exam is added by
// choosing it in the picker ("Inserir") or with "Adicionar" of the catalogue, which "PCMSO"
// opens.
class CompanyExamsPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("PROGRAMAR EXAMES LABORATORIAIS");
    static inline const QString kShortTitle = QStringLiteral("EXAMES LABORATORIAIS");
    static inline const QString kGridTitle = QStringLiteral("EXAMES PROGRAMADOS");
    static inline const QString kSoonHint = QStringLiteral("Disponível em breve");

    using CatalogueOpener = std::function<void()>;

    CompanyExamsPage(AppContext& context, CompanyModule& module, QWidget* parent = nullptr);

    // How "PCMSO" opens the catalogue; without one the button is disabled.
    void setCatalogueOpener(CatalogueOpener opener);
    // Shows one of the three lists (as its button does).
    void showList(CompanyModule::ExamList list);
    // Fills the exam picker again (the catalogue changed).
    void refreshExamPicker();

    RecordGrid* examGrid() const { return m_exams; }
    QComboBox* examPicker() const { return m_picker; }

private:
    QWidget* buildLeft();
    QWidget* buildRight();
    void insertChosenExam();
    void show(const Status& status);

    AppContext& m_context;
    CompanyModule& m_module;
    RecordGrid* m_functions = nullptr;
    RecordGrid* m_exams = nullptr;
    RecordNavigator* m_examNavigator = nullptr;
    QButtonGroup* m_lists = nullptr;
    QComboBox* m_picker = nullptr;
    QPushButton* m_pcmso = nullptr;
    QLabel* m_functionLabel = nullptr;
    CatalogueOpener m_openCatalogue;
};

} // namespace quelvo
