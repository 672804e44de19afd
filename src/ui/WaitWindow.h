#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace quelvo {

// "Aguarde, processando dados..." with a progress bar below: a borderless window, always on
// top, centred on its owner, shown while the user-interface thread does long work. The
// caller sets the maximum and the step and advances it; each change is painted at once,
// since no events are processed during the work. Closing it frees it.
class WaitWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kText = QStringLiteral("Aguarde, processando dados...");

    explicit WaitWindow(QWidget* owner = nullptr);

    // Creates, shows and paints a wait window; it frees itself when closed.
    static WaitWindow* open(QWidget* owner, int maximum = 100, int step = 1);

    QString text() const;
    void setMaximum(int maximum);
    int maximum() const;
    void setStep(int step);
    int step() const { return m_step; }
    void setPosition(int position);
    int position() const;
    // One step forward, never past the maximum.
    void advance();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintNow();

    QPointer<QWidget> m_owner;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    int m_step = 1;
};

} // namespace quelvo
