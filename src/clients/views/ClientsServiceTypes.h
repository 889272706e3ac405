#pragma once

#include "clients/ClientInsightsService.h"

#include <QtQml/qqml.h>

// The clients' services know nothing of QML; the Clients screen names their types through these.

struct ClientInsightsServiceForeign {
    Q_GADGET
    QML_FOREIGN(ClientInsightsService)
    QML_NAMED_ELEMENT(ClientInsightsService)
    QML_UNCREATABLE("Made by the clients screen")
};
