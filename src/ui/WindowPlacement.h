#pragma once

#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QSettings;
class QWidget;

namespace quelvo {

// The names of the four values of a window's placement group; most windows use the
// defaults, a few keep their own (the audiometry window's "AudioTopo", "AudioEsquerda", ...).
struct PlacementValueNames
{
    QString top = QStringLiteral("Topo");
    QString left = QStringLiteral("Esquerda");
    QString width = QStringLiteral("Largura");
    QString height = QStringLiteral("Altura");
};

// Where each window was left on this workstation: one group per window name in the
// workstation settings (organisation "QuelvoMax"), with the integer values "Topo",
// "Esquerda", "Largura" and "Altura". Also the helpers that place a window on the screen.
class WindowPlacement
{
public:
    static inline const QString kOrganisation = QStringLiteral("QuelvoMax");
    static inline const QString kApplication = QStringLiteral("Quelvo");

    // The workstation settings of the current user.
    static std::unique_ptr<QSettings> workstationSettings();

    using ValueNames = PlacementValueNames;

    // The stored rectangle (left, top, width, height), or nothing when the window has no
    // complete, usable entry. Never creates the entry.
    static std::optional<QRect> read(QSettings& settings, const QString& windowName,
                                     const ValueNames& names = PlacementValueNames());
    static std::optional<QRect> read(const QString& windowName);
    static void write(QSettings& settings, const QString& windowName, const QRect& rect,
                      const ValueNames& names = PlacementValueNames());
    static void write(const QString& windowName, const QRect& rect);

    // Moves and resizes `frame` (a top-level window or an MDI sub-window) to its stored
    // placement; false, and the frame untouched, when nothing is stored.
    static bool restore(QWidget* frame, const QString& windowName, const ValueNames& names = PlacementValueNames());
    static void save(const QWidget* frame, const QString& windowName, const ValueNames& names = PlacementValueNames());

    enum Horizontal { LeftEdge = 1, HorizontalCentre = 2, RightEdge = 3 };
    enum Vertical { TopEdge = 1, VerticalMiddle = 2, BottomEdge = 3 };

    // Moves a window to the left edge / centre / right edge (1/2/3) and to the top / middle /
    // bottom (1/2/3) of the work area of its screen (the whole screen when the work area is
    // not known); any other value leaves that coordinate. A child window (an MDI sub-window)
    // is placed within its parent instead.
    static void placeInWorkArea(QWidget* window, int horizontal, int vertical);

    // Centres a window on its owner, or on its screen's work area when there is no owner.
    static void centreOn(QWidget* window, const QWidget* owner);

    // The rectangle a top-level window may use: the work area of the screen it is on.
    static QRect workArea(const QWidget* window);
};

} // namespace quelvo
