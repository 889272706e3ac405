#pragma once

#include "platform/calendar/EventStore.h"

class QObject;

/// The store the app reads calendars from: the desktop's calendar store when its source
/// registry answers on the session bus, else the ".ics" folder in the app's data folder.
EventStore *createDesktopEventStore(QObject *parent = nullptr);
