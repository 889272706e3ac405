#include "kit/controls/ControlKitStyle.h"

#include <QCoreApplication>
#include <QQuickStyle>

namespace ControlKitStyle {

void use()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        QQuickStyle::setStyle(name);
}

} // namespace ControlKitStyle
