#pragma once

#include "platform/icons/IconWeight.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The icon weights views draw with: VeltoIconWeight.Regular, .Duotone, .Fill, .Bold.
namespace VeltoIconWeight {
Q_NAMESPACE
QML_ELEMENT

enum Weight { Regular, Duotone, Fill, Bold };
Q_ENUM_NS(Weight)

/// The icon set's weight of the same name.
IconWeight iconWeight(Weight weight);

} // namespace VeltoIconWeight
