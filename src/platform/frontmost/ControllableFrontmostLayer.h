#pragma once

#include "platform/frontmost/FrontmostWindowLayer.h"

#include <QList>
#include <QSet>

/// A desktop that tests set by hand: the window in front (activations are emitted by hand), which
/// processes run, and which ones were brought forward.
class ControllableFrontmostLayer : public FrontmostWindowLayer {
    Q_OBJECT

public:
    using FrontmostWindowLayer::FrontmostWindowLayer;

    FrontmostAvailability availability() const override { return m_availability; }
    bool start() override
    {
        m_started = m_availability.available;
        return m_started;
    }
    void stop() override { m_started = false; }
    std::optional<FrontmostWindow> activeWindow(bool withTitle) override
    {
        ++m_reads;
        if (!m_started || !m_window)
            return std::nullopt;
        FrontmostWindow window = *m_window;
        if (!withTitle)
            window.title.reset();
        return window;
    }
    std::optional<qint64> frontmostProcessId() override
    {
        return m_availability.available && m_window ? m_window->processId : std::nullopt;
    }
    bool activate(qint64 processId) override
    {
        if (!m_availability.available || !m_running.contains(processId))
            return false;
        m_activatedProcesses.append(processId);
        m_window = FrontmostWindow {.processId = processId};
        return true;
    }

    void setAvailability(FrontmostAvailability availability) { m_availability = std::move(availability); }
    void setAvailable(bool available)
    {
        m_availability = {available, available ? QString() : QStringLiteral("No desktop in this test")};
    }
    /// Sets the window in front; with `activate`, reports it as an activation.
    void setWindow(std::optional<FrontmostWindow> window, bool activate = true)
    {
        m_window = std::move(window);
        if (activate)
            Q_EMIT activated();
    }
    /// A window of the process in front, without an activation signal; none: nothing in front.
    void setFrontmost(std::optional<qint64> processId)
    {
        // Assigned in two branches: GCC took the conditional's temporary for uninitialised once
        // this header was compiled in a batch with other sources.
        if (processId)
            m_window = FrontmostWindow {.processId = processId};
        else
            m_window.reset();
    }
    void setRunning(qint64 processId, bool running)
    {
        if (running)
            m_running.insert(processId);
        else
            m_running.remove(processId);
    }
    bool isStarted() const { return m_started; }
    int reads() const { return m_reads; }
    const QList<qint64> &activatedProcesses() const { return m_activatedProcesses; }

private:
    FrontmostAvailability m_availability {true, {}};
    std::optional<FrontmostWindow> m_window;
    bool m_started = false;
    int m_reads = 0;
    QSet<qint64> m_running;
    QList<qint64> m_activatedProcesses;
};
