#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

/// The program whose window the person works in, and bringing a program's window forward.
/// Activity capture reads the same layer; each call asks the desktop afresh.
class FrontmostApplications {
public:
    struct Availability {
        bool available = false;
        /// Why nothing can be read or activated; empty while available.
        QString reason;
    };

    virtual ~FrontmostApplications() = default;

    virtual Availability availability() const = 0;
    /// The process of the active window; none when unavailable or no window is active.
    virtual std::optional<qint64> frontmostProcessId() const = 0;
    /// Asks the desktop to activate a window of the process; false when it has none (it quit).
    virtual bool activate(qint64 processId) = 0;
};
