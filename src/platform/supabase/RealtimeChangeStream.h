#pragma once

#include "platform/supabase/RealtimeTypes.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <deque>
#include <optional>

/// The changes one listener receives, in arrival order, until its channel is left.
class RealtimeChangeStream : public QObject {
    Q_OBJECT
public:
    /// The next change; none once the channel was left and every change was taken.
    QCoro::Task<std::optional<PostgresChange>> next();

    bool isFinished() const { return m_finished && m_pending.empty(); }
    qsizetype pendingCount() const { return static_cast<qsizetype>(m_pending.size()); }

    void push(const PostgresChange &change);
    void finish();

Q_SIGNALS:
    void changeArrived();
    void finished();

private:
    std::deque<PostgresChange> m_pending;
    bool m_finished = false;
};
