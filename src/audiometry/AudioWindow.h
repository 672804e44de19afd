#pragma once

#include "audiometry/AudioPictureWindow.h"
#include "audiometry/AudiogramPicture.h"
#include "audiometry/AudiometerReader.h"
#include "core/Result.h"
#include "exam/AudioClassifier.h"

#include <QChar>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace Ui {
class AudioWindow;
}

namespace quelvo {

class AppContext;
class AudioModule;
class AudiogramView;
class ExamRecord;
class RecordSet;

// frmAudio, "Audiometria": the audiometry of the exam current in the exam record. Thresholds
// are typed, clicked on the audiogram or read from the audiometer; every change redraws the
// audiogram over the job's reference and recomputes the averages, categories, suggested
// diagnosis and the comparison with the reference. The coded report proposes the origin and
// the situation from the conclusion. What the module returns is shown once, through the
// program's prompts.
class AudioWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kWindowName = QStringLiteral("frmAudio");
    static inline const QString kPlacementGroup = QStringLiteral("AudioPos");
    static inline const QString kPortValue = QStringLiteral("SerialPort");
    static inline const QString kEditQuestion = QStringLiteral("Editar a audiometria?");
    static inline const QString kComingSoon = QStringLiteral("Disponível em breve");
    static inline const QString kHideReference = QStringLiteral("|Ocultar audiometria de referência.");
    static inline const QString kShowReference = QStringLiteral("|Mostrar audiometria de referência.");

    // Prints the report of the audiometry shown (or sets up the printer); the window's
    // buttons stay disabled while none is given.
    using Hook = std::function<void(AudioModule& module, QWidget* window)>;

    // `transfer` is the program's transfer list between exams: it outlives the window.
    AudioWindow(AppContext& context, ExamRecord& exams, QStringList& transfer, QWidget* parent = nullptr);
    ~AudioWindow() override;

    // Opens the audiometry of the exam current in the exam record and shows it.
    Status start();
    void setPrintHook(Hook print);
    void setPrinterSetupHook(Hook setup);

    AudioModule& module() const { return *m_module; }
    // The worsening indicator: a 3, 4 or 6 kHz or high-average blink against the reference.
    bool worsening() const { return m_worsening; }
    const QImage& picture() const;
    AudioPictureWindow* pictureWindow() const { return m_pictureWindow; }

    // The commands, as the buttons run them.
    void newOrEdit();
    void save();
    void cancel();
    void deleteAudiometry();
    void togglePicture(bool maximised);
    void makeReference();
    void copyToTransfer();
    void pasteFromTransfer();
    void readAudiometer(AudiometerReader::Kind kind);
    void choosePort();
    // A click on the audiogram at `position` (picture pixels).
    void pictureClicked(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Field
    {
        QLineEdit* edit = nullptr;
        RecordSet* set = nullptr;
        QString column;
        bool threshold = false; // redraws the audiogram
    };

    void buildFields();
    void connectCommands();
    void showRow();
    void showReport();
    void updateState();
    void paintField(QLineEdit* edit);
    void fieldEdited(const Field& field, const QString& text);
    bool checkLeave(QLineEdit* edit);
    void writeField(const Field& field, const QString& text);
    const Field* fieldOf(const QObject* widget) const;
    void redraw(const QString& changedColumn = QString());
    void classify(const AudiogramPicture::Thresholds& current, bool computeValues);
    AudiogramPicture::Thresholds thresholdsOf(const RecordSet* set, bool reference) const;
    void conclusionChosen(QChar code);
    void leaveConclusion();
    void originChosen(QChar code);
    void situationChosen(QChar code);
    int examsOfJob() const;
    bool edit();
    void showStatus(const Status& status) const;
    void readingDone(const AudiometerReader::Outcome& outcome);
    void storePort() const;
    bool queryClose();

    AppContext& m_context;
    ExamRecord& m_exams;
    QStringList& m_transfer;
    std::unique_ptr<Ui::AudioWindow> m_ui;
    AudioModule* m_module = nullptr;
    AudiogramView* m_view = nullptr;
    AudiometerReader* m_reader = nullptr;
    QPointer<AudioPictureWindow> m_pictureWindow;
    QList<Field> m_fields;
    QList<QLabel*> m_blinking;
    QTimer m_blink;
    QMetaObject::Connection m_focusConnection;
    bool m_blinkOn = true;
    Hook m_print;
    Hook m_printSetup;
    bool m_worsening = false;
    bool m_conclusionChanged = false;
    bool m_showing = false;
    bool m_closing = false;
};

} // namespace quelvo
