#pragma once

#include <optional>

/// How long the user has left the keyboard and pointer alone.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;

    /// Seconds since the last keyboard or pointer input; nothing when the session cannot
    /// tell. Safe from any thread, never blocks for long.
    virtual std::optional<double> secondsSinceLastInput() const = 0;
};
