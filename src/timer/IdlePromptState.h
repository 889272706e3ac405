#pragma once

/// An open question whether to keep time the user was away: the engine holds one while it waits for
/// the answer, none otherwise.
struct IdlePromptState {
    /// The idle time the user is asked about.
    double idleSeconds = 0;
    /// The time away was a system sleep rather than input idleness.
    bool sleepTriggered = false;

    bool operator==(const IdlePromptState &) const = default;
};
