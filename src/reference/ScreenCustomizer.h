#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quelvo {

class Prompts;
class ScreenTable;

// The two customisation gestures of every window, attached to its controls by screen id:
// - Ctrl+Shift with the mouse on a caption or check box asks for a new caption (input box
//   "Configuração"); a non-empty answer is stored under the control's id and shown. The
//   click itself is consumed, so a check box is not toggled by it.
// - Ctrl+click on a colourable area opens the colour dialog at the area's colour; the
//   colour chosen is stored under the area's id and painted.
// Controls may also carry their ids as the dynamic properties "screenId" (caption) and
// "colourScreenId" (colour), set in Designer, and be attached with attachTagged().
// The gestures change the table every workstation shares, so they work only for a user with
// the right to customise screens; for any other user a click is just a click. What the
// screen table refuses is shown here, once.
class ScreenCustomizer : public QObject
{
    Q_OBJECT
public:
    enum class Prompt {
        Automatic,   // "Entre a informação desejada" for check and radio boxes, the title prompt otherwise
        Title,       // "Entre com o título desejado"
        Information, // "Entre a informação desejada"
        Panel,       // "Entre o texto para o titulo desejado." under "Alterando o título"
    };

    static inline const char* const kScreenIdProperty = "screenId";
    static inline const char* const kColourScreenIdProperty = "colourScreenId";

    ScreenCustomizer(ScreenTable& screens, Prompts* prompts, QObject* parent = nullptr);

    // Shows the stored caption at once (when there is one) and watches for the gesture.
    // The delete password's id is never attached.
    void attachCaption(QWidget* control, int screenId, Prompt prompt = Prompt::Automatic);
    // Paints the stored colour at once (when there is one) and watches for the gesture.
    void attachColour(QWidget* area, int screenId);
    // Attaches `root` and its descendants that carry the id properties.
    void attachTagged(QWidget* root);
    void detach(QWidget* widget);

    // Gives every attached control its stored caption and colour again (after the screen
    // table was refreshed).
    void applyAll();

    // The caption of the usual caption controls (label, button, check box, group box).
    static QString captionOf(const QWidget* control);
    static void setCaption(QWidget* control, const QString& caption);
    static void setAreaColour(QWidget* area, const QColor& colour);
    static QColor areaColour(const QWidget* area);

Q_SIGNALS:
    void captionChanged(QWidget* control, int screenId);
    void colourChanged(QWidget* area, int screenId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        int captionId = 0;
        Prompt prompt = Prompt::Automatic;
        int colourId = 0;
    };
    Entry& entryFor(QWidget* widget);
    void editCaption(QWidget* control, const Entry& entry);
    void editColour(QWidget* area, const Entry& entry);
    void apply(const Entry& entry);

    ScreenTable& m_screens;
    Prompts* m_prompts;
    QHash<QWidget*, Entry> m_entries;
};

} // namespace quelvo
