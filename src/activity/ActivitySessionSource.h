#pragma once

#include "entryrows/TimelineSession.h"

#include <QObject>

#include <vector>

/// Where views read captured sessions from. Capture itself is not part of the program yet, so the
/// application holds an EmptyActivitySessionSource; views show "nothing captured" until it exists.
class ActivitySessionSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The sessions that overlap [from, to), in any order.
    virtual std::vector<TimelineSession> sessions(const QDateTime &from, const QDateTime &to) const = 0;

Q_SIGNALS:
    /// Sessions were added, closed or removed: readers build their summaries again.
    void sessionsChanged();
};

/// The source of a program that captures nothing.
class EmptyActivitySessionSource : public ActivitySessionSource {
    Q_OBJECT

public:
    using ActivitySessionSource::ActivitySessionSource;

    std::vector<TimelineSession> sessions(const QDateTime &, const QDateTime &) const override { return {}; }
};
