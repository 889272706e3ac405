#include "platform/calendar/DesktopEventStore.h"

#include "platform/calendar/EdsEventStore.h"
#include "platform/calendar/IcsFolderEventStore.h"

EventStore *createDesktopEventStore(QObject *parent)
{
    if (EdsEventStore::registryAnswers())
        return new EdsEventStore(QTimeZone::systemTimeZone(), parent);
    return new IcsFolderEventStore(IcsFolderEventStore::defaultFolder(), QTimeZone::systemTimeZone(), parent);
}
