#pragma once

#include "platform/frontmost/FrontmostApplications.h"

#include <QList>
#include <QSet>

/// A desktop that tests set by hand: which processes run, which one is in front, and what was
/// activated.
class ControllableFrontmostApplications : public FrontmostApplications {
public:
    Availability availability() const override
    {
        return {m_available, m_available ? QString() : QStringLiteral("No desktop in this test")};
    }
    std::optional<qint64> frontmostProcessId() const override
    {
        return m_available ? m_frontmost : std::nullopt;
    }
    bool activate(qint64 processId) override
    {
        if (!m_available || !m_running.contains(processId))
            return false;
        m_activated.append(processId);
        m_frontmost = processId;
        return true;
    }

    void setAvailable(bool available) { m_available = available; }
    void setFrontmost(std::optional<qint64> processId) { m_frontmost = processId; }
    void setRunning(qint64 processId, bool running)
    {
        if (running)
            m_running.insert(processId);
        else
            m_running.remove(processId);
    }
    const QList<qint64> &activated() const { return m_activated; }

private:
    bool m_available = true;
    std::optional<qint64> m_frontmost;
    QSet<qint64> m_running;
    QList<qint64> m_activated;
};
