#pragma once

#include "app/TimerDeepLinkRouter.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

/// The timer options of the command line: --start-timer [--task T] [--project P] [--client C],
/// --stop-timer and --resume-timer, each turned into the request the handler listens for.
namespace TimerCommandLine {

struct Parsed {
    /// At most one request: the options name one action.
    QList<TimerDeepLinkRouter::Request> requests;
    bool helpRequested = false;
    /// Set when the arguments make no sense; the program says so and ends.
    QString error;
};

/// `arguments` without the program's name; velto:// links among them are left to the caller.
Parsed parse(const QStringList &arguments);

/// What --help prints.
QString helpText();

/// The requests as the single-instance hand-over carries them, and back; entries that are not a
/// timer request with text values are dropped.
QJsonArray toJson(const QList<TimerDeepLinkRouter::Request> &requests);
QList<TimerDeepLinkRouter::Request> fromJson(const QJsonArray &json);

} // namespace TimerCommandLine
