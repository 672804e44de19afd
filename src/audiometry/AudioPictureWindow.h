#pragma once

#include <QImage>
#include <QWidget>

namespace quelvo {

// frmAudio2: a resizable window with a copy of the audiometry window's audiogram, scaled to
// fit. Its placement is kept under its own name; with two or more screens it opens at the
// top-left corner of the first one.
class AudioPictureWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kWindowName = QStringLiteral("frmAudio2");

    explicit AudioPictureWindow(QWidget* parent = nullptr);
    ~AudioPictureWindow() override;

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // Shown at its stored place, or maximised.
    void open(bool maximised);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QImage m_image;
    bool m_placed = false;
};

} // namespace quelvo
