#pragma once

#include <QString>

#include <functional>
#include <memory>

/// One held activity. It ends with end() or when the token is destroyed, whichever is first.
class ActivityToken {
public:
    explicit ActivityToken(std::function<void()> release);
    ~ActivityToken();
    ActivityToken(const ActivityToken &) = delete;
    ActivityToken &operator=(const ActivityToken &) = delete;

    void end();

private:
    std::function<void()> m_release;
};

/// Keeps the computer from going to sleep for lack of input while the program works
/// (a timer runs).
class ActivityAssertion {
public:
    virtual ~ActivityAssertion() = default;

    /// Starts holding the computer awake for `reason` until the token ends. Never fails
    /// outward: where the system offers no such hold, the token holds nothing.
    virtual std::unique_ptr<ActivityToken> begin(const QString &reason) = 0;
};
