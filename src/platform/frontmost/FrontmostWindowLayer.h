#pragma once

#include <QObject>
#include <QString>

#include <optional>

/// The window in front, as far as the desktop tells it.
struct FrontmostWindow {
    /// The application's name as its desktop entry gives it in the user's language.
    QString appName;
    /// The desktop id ("org.gnome.TextEditor"), which stands in for a bundle identifier.
    QString desktopId;
    /// Absent when titles were not asked for or the window has none.
    std::optional<QString> title;
    /// Absent when unknown or when the window belongs to another machine.
    std::optional<qint64> processId;

    bool operator==(const FrontmostWindow &) const = default;
};

/// Whether this desktop lets a program see the window in front, and why not.
struct FrontmostAvailability {
    bool available = false;
    /// A short reason for the settings and the log when not available.
    QString reason;
};

/// Which window is in front, and when another one comes forward (activity capture); which program
/// is in front and bringing one forward (timer requests). One connection to the display lives from
/// start() to stop(); the calls of a layer not started ask the desktop on a connection of their own.
class FrontmostWindowLayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual FrontmostAvailability availability() const = 0;
    /// Opens the connection and starts reporting activations; false when unavailable.
    virtual bool start() = 0;
    virtual void stop() = 0;
    /// The window in front; none without one, while stopped, or for the program's own windows,
    /// docks, panels and desktops.
    virtual std::optional<FrontmostWindow> activeWindow(bool withTitle) = 0;
    /// The process of the window in front, the program's own included; none when unavailable or
    /// no window is active.
    virtual std::optional<qint64> frontmostProcessId() = 0;
    /// Asks the desktop to bring a window of the process forward; false when it has none (it quit).
    virtual bool activate(qint64 processId) = 0;

Q_SIGNALS:
    /// Another window came to the front.
    void activated();
};

/// What a desktop offers no window information through: nothing is ever in front.
class UnavailableFrontmostLayer : public FrontmostWindowLayer {
    Q_OBJECT

public:
    explicit UnavailableFrontmostLayer(QString reason, QObject *parent = nullptr)
        : FrontmostWindowLayer(parent)
        , m_reason(std::move(reason))
    {
    }

    FrontmostAvailability availability() const override { return {false, m_reason}; }
    bool start() override { return false; }
    void stop() override { }
    std::optional<FrontmostWindow> activeWindow(bool) override { return std::nullopt; }
    std::optional<qint64> frontmostProcessId() override { return std::nullopt; }
    bool activate(qint64) override { return false; }

private:
    QString m_reason;
};
