#pragma once

#include "platform/updates/UpdaterService.h"

#include <QtQml/qqml.h>

// The platform layers know nothing of QML; the scenes name their types through these.

struct UpdaterServiceForeign {
    Q_GADGET
    QML_FOREIGN(UpdaterService)
    QML_NAMED_ELEMENT(UpdaterService)
    QML_UNCREATABLE("Owned by the application object")
};
