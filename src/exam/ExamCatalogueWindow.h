#pragma once

#include "core/Result.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class ExamCatalogueWindow;
}

namespace quelvo {

class AppContext;
class ExamCatalogue;
class ExamCatalogueModel;
class LocalTables;

// frmExames, "EXAMES COMPLEMENTARES": the complementary-exam catalogue in a grid (name,
// button number, key), edited in place. A title click orders the grid by that column; the
// letter buttons and the search box move to the first exam whose name starts with them.
// "Novo", "Gravar", "Cancelar" and "Deletar" act on the entry shown; "Adicionar" hands the
// exam to whoever opened the window (the programmed-exam list of the company page); "Sair"
// publishes the local copy the window wrote and closes. Closing the window in any other way
// does what "Sair" does. Its position and size are kept under its name.
class ExamCatalogueWindow : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kWindowName = QStringLiteral("frmExames");
    static inline const QString kCaption = QStringLiteral("EXAMES COMPLEMENTARES");

    // What "Adicionar" does with the chosen exam's key; without it the button is disabled.
    using AddExam = std::function<Status(int exameId)>;

    ExamCatalogueWindow(AppContext& context, LocalTables* tables, AddExam add = {}, QWidget* parent = nullptr);
    ~ExamCatalogueWindow() override;

    ExamCatalogue& catalogue() const { return *m_catalogue; }

    // Enables the commands from the catalogue's state.
    void updateActions();

    // "Sair" (and closing the window): saves an entry being edited, publishes and closes.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLetterButtons();
    void newExam();
    void saveExam();
    void cancelEdit();
    void deleteExam();
    void addExam();
    void titleClicked(int section);
    void searchTyped(const QString& text);
    void letterClicked(const QString& letter);
    void selectCurrentRow();
    void gridRowChanged(int row);
    void showStatus(const Status& status);
    void savePlacement();

    AppContext& m_context;
    std::unique_ptr<Ui::ExamCatalogueWindow> m_ui;
    ExamCatalogue* m_catalogue = nullptr;
    ExamCatalogueModel* m_model = nullptr;
    AddExam m_add;
    QList<QPushButton*> m_letterButtons;
    bool m_placementRestored = false;
    bool m_selecting = false;
};

} // namespace quelvo
