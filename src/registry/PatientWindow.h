#pragma once

#include "ui/RecordWindow.h"

#include <QDate>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class PatientWindow;
}

namespace quelvo {

class CameraSource;
class FieldBinder;
class LocalTables;
class PatientRecord;
class PhotoCamera;
class ScreenCustomizer;

// frmClientes, "Cadastro de Clientes": finds, creates, edits, photographs and deletes the
// workers of the register (PatientRecord), and leads on to a worker's jobs and exams. A
// child window of the main frame, kept at its top-left corner.
//
// The jobs, exams, record sheet and search belong to windows of their own; they hook in
// through setLinks(). Until a hook is given its action stays disabled ("Disponível em breve").
class PatientWindow : public RecordWindow
{
    Q_OBJECT
public:
    static inline const QString kComingSoon = QStringLiteral("Disponível em breve");
    // Where the window sits in the main frame.
    static inline const QPoint kFramePosition{4, 4};

    // Messages.
    static inline const QString kNewQuestion = QStringLiteral("Acrescentar nova ficha de CADASTRO?");
    static inline const QString kNameBlank = QStringLiteral("O campo NOME não pode estar em branco.");
    static inline const QString kNameRequired = QStringLiteral("O campo NOME tem que ser informado.");
    static inline const QString kAlreadySaved = QStringLiteral("As alterações já foram gravadas.");
    static inline const QString kNotAuthorised = QStringLiteral("Sem autorização para apagar dados");
    static inline const QString kHasJobs = QStringLiteral("Existem empregos registrados para este funcionário");
    static inline const QString kDeleteQuestion = QStringLiteral("Tem certeza que deseja excluir este Funcionário?\n"
                                                                 "CONTRARIANDO O ARTIGO 7.4.5.1 DA NR-7?");
    static inline const QString kNoClient = QStringLiteral("Nenhum cliente selecionado.");
    static inline const QString kSelectWorker = QStringLiteral("Selecione um funcionário antes.");
    static inline const QString kSaveChangesQuestion = QStringLiteral("GRAVAR as alterações efetuadas.");
    static inline const QString kCompanyRequired = QStringLiteral("O campo EMPRESA tem que ser informado.");
    static inline const QString kReplaceFile = QStringLiteral("Substituir o arquivo existente?");
    static inline const QString kDeletePhoto = QStringLiteral("Apagar esta fotografia?");
    static inline const QString kNoPhotoInClipboard = QStringLiteral("Sem fotografia na memória.");

    // What the windows that come after this one supply.
    struct Links
    {
        // Opens (once) and shows the job window; at `position` (in the frame) when given.
        std::function<void(std::optional<QPoint> position)> openJobs;
        // Whether the job list has a current job for the worker.
        std::function<bool()> workerHasJob;
        // Opens (once) and shows the exam window.
        std::function<void()> openExams;
        // Closes the exam and job windows when they are open.
        std::function<void()> closeJobAndExamWindows;
        // Marks the worker as attended in the appointment book.
        std::function<void(int nomeId)> markAttended;
        // Prints the worker's record sheet.
        std::function<void()> printRecordSheet;
        // The search window, shown modally: the NOMEID chosen, or nothing.
        std::function<std::optional<int>()> search;
    };

    // `tables` may be null (no pickers, captions or colours of the practice).
    PatientWindow(AppContext& context, PatientRecord& record, LocalTables* tables, QWidget* parent = nullptr);
    ~PatientWindow() override;

    PatientRecord& record() const { return m_record; }
    QAction* actGoTrabalho() const { return m_actGoTrabalho; }
    QAction* actGoEMO() const { return m_actGoEMO; }

    void setLinks(Links links);
    const Links& links() const { return m_links; }
    // The camera behind the photo buttons; the workstation's camera when none is given.
    void setCameraFactory(std::function<std::unique_ptr<CameraSource>()> factory);

    // Opens the worker chosen in a search, or typed by his record number, and draws the user
    // to the next step (jobs or exams). A worker the searches do not list (deleted) opens none.
    void showWorker(int nomeId);

    // The picture shown (a null image when the worker has none).
    QImage shownPhoto() const { return m_photo; }

Q_SIGNALS:
    // The main window hides its product logo while this window is shown.
    void shown();
    void closed();

protected:
    void search() override;
    void deleteRecord() override;
    void newRecord() override;
    void editRecord() override;
    void cancelEdit() override;
    void saveRecord() override;
    void print() override;
    void refineActions() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildActions();
    void bindFields();
    QVariant checkedName(const QString& name);
    void warnAboutBirthDate(const QDate& birth);
    void fillPickers();
    void attachScreenTable();
    void applyColours();
    bool commitFields();
    bool saveWorker();
    void goToJobs();
    void goToExams();
    void markAttended();
    bool nameIsBlank() const;

    void showPhoto();
    void importPhoto();
    void savePhotoToDisk();
    void deletePhoto();
    void copyPhoto();
    void pastePhoto();
    void toggleCamera();
    void capturePhoto();
    void storePhoto(const QByteArray& jpeg);
    QString suggestedPhotoPath() const;

    void showCityList();
    void hideCityList();

    PatientRecord& m_record;
    QPointer<LocalTables> m_tables;
    std::unique_ptr<Ui::PatientWindow> m_ui;
    FieldBinder* m_cadastro2Binder = nullptr;
    FieldBinder* m_hppBinder = nullptr;
    FieldBinder* m_imgBinder = nullptr;
    ScreenCustomizer* m_customizer = nullptr;
    QAction* m_actGoTrabalho = nullptr;
    QAction* m_actGoEMO = nullptr;
    Links m_links;
    std::function<std::unique_ptr<CameraSource>()> m_cameraFactory;
    PhotoCamera* m_camera = nullptr;
    QImage m_photo;
};

} // namespace quelvo
