#pragma once

#include <QString>

/// Chooses the control kit as the Quick Controls style of this process. The kit's colour scheme
/// calls it when the application object is made (whatever registers the kit gets it), before any engine
/// imports QtQuick.Controls; QT_QUICK_CONTROLS_STYLE in the environment still wins.
namespace ControlKitStyle {
inline const QString name = QStringLiteral("Velto.Controls");
/// Sets the style unless the environment names one; call before the first engine loads.
void use();
} // namespace ControlKitStyle
