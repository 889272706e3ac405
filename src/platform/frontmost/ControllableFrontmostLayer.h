#pragma once

#include "platform/frontmost/FrontmostWindowLayer.h"

/// A layer whose window in front a test sets; activations are emitted by hand.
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

    void setAvailability(FrontmostAvailability availability) { m_availability = std::move(availability); }
    /// Sets the window in front; with `activate`, reports it as an activation.
    void setWindow(std::optional<FrontmostWindow> window, bool activate = true)
    {
        m_window = std::move(window);
        if (activate)
            Q_EMIT activated();
    }
    bool isStarted() const { return m_started; }
    int reads() const { return m_reads; }

private:
    FrontmostAvailability m_availability {true, {}};
    std::optional<FrontmostWindow> m_window;
    bool m_started = false;
    int m_reads = 0;
};
