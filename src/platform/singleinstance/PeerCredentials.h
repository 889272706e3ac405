#pragma once

#include <QtGlobal>

/// Whether the process at the other end of a connected local socket runs as this user.
bool isPeerSameUser(qintptr socketDescriptor);
