#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <atomic>

/// An idle time that tests set; starts with nothing known.
class ManualIdleTimeSource : public IdleTimeSource {
public:
    std::optional<double> secondsSinceLastInput() const override
    {
        const double seconds = m_seconds.load();
        if (seconds < 0)
            return std::nullopt;
        return seconds;
    }

    void setSecondsSinceLastInput(std::optional<double> seconds) { m_seconds = seconds ? *seconds : -1.0; }

private:
    // A negative value stands for "unknown", so the source stays lock-free for any thread.
    std::atomic<double> m_seconds = -1.0;
};
