#pragma once

#include <QObject>

/// What one memory-pressure event reports.
enum class MemoryPressureEvent {
    /// Neither a warning nor critical: pressure is back to normal.
    Normal,
    Warning,
    Critical,
};

/// Tells when the system runs short of memory. Delivers on the main thread.
class MemoryPressureSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The low-memory monitor's level: 50 and 100 warn, 255 is critical, below 50 is neither.
    static MemoryPressureEvent eventForLevel(int level);

Q_SIGNALS:
    void pressure(MemoryPressureEvent event);
};

/// The desktop's low-memory monitor daemon, its `LowMemoryWarning(level)` signal on the system
/// bus. Without the daemon (or the bus) nothing ever arrives.
class LowMemoryMonitorSource : public MemoryPressureSource {
    Q_OBJECT

public:
    explicit LowMemoryMonitorSource(QObject *parent = nullptr);

private Q_SLOTS:
    void lowMemoryWarning(uchar level);
};

/// A source that tests drive.
class ControllableMemoryPressureSource : public MemoryPressureSource {
    Q_OBJECT

public:
    using MemoryPressureSource::MemoryPressureSource;

    void raise(int level) { Q_EMIT pressure(eventForLevel(level)); }
};
