#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelvo {

// The saved layout of the main window's menu and tool bar (file QMAXMenu of the home
// folder): the window's dock and tool-bar state and the commands on the tool bar, in order.
class MenuLayout
{
public:
    static constexpr int kVersion = 1;

    QByteArray windowState;
    QStringList toolBar;

    Status save(const QString& path) const;
    // Nothing when the file is missing or unreadable (the default layout is used).
    static std::optional<MenuLayout> load(const QString& path);
};

} // namespace quelvo
