#pragma once

#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/NotificationCenter.h"
#include "streamdeck/SnapshotBase.h"
#include "streamdeck/StreamDeckSnapshot.h"
#include "voice/SignInReading.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <optional>
#include <vector>

class ModelContext;
class Settings;
class TimerEngine;

/// Keeps "stream-deck-snapshot.json" current for a Stream Deck plug-in: at start, on changed time
/// entries or refreshed server totals, and every second while a timer runs.
class StreamDeckSnapshotService : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        TimerEngine *timer = nullptr;
        NotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        SignInReader signIn;
        /// The folder of the file; the program's data folder when empty.
        QString directory;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    static inline const QString fileName = QStringLiteral("stream-deck-snapshot.json");

    /// Observes, writes the first snapshot and starts the tick when a timer runs.
    explicit StreamDeckSnapshotService(Dependencies dependencies, QObject *parent = nullptr);
    ~StreamDeckSnapshotService() override;

    /// The program's data folder: ~/.local/share/fernlake/Velto.
    static QString defaultDirectory();
    QString filePath() const;

    bool isTicking() const { return m_ticker.isActive(); }
    const std::optional<Snapshot> &lastWritten() const { return m_lastWritten; }
    const std::optional<SnapshotBase> &base() const { return m_base; }
    /// Composes and writes now, as a tick does.
    void refresh();

private:
    void start();
    void updateTickTimer(bool running);
    const SnapshotBase &currentBase();
    QDateTime dayStartAt(const QDateTime &now);
    Snapshot makeSnapshot(const SnapshotBase &base) const;
    /// @p tasksText, when given, holds the snapshot's recent tasks already written.
    void write(const Snapshot &snapshot, const SnapshotTasksText *tasksText);
    qint64 weekStartDay();

    Dependencies m_deps;
    QString m_filePath;
    std::vector<NotificationObservation> m_observers;
    // On the whole second with every clock of the program, so the file costs no wake-up of its own.
    LiveTicker m_ticker;
    std::optional<Snapshot> m_lastWritten;
    /// The last write failed: the next refresh writes whatever it holds.
    bool m_lastWriteFailed = false;
    std::optional<SnapshotBase> m_base;
    // Read once and then followed through the settings' change signal.
    std::optional<qint64> m_weekStartDay;
    // The day the clock was last in, from its start up to the next day's.
    struct {
        QDateTime start;
        qint64 startMs = 0;
        qint64 nextStartMs = 0;
    } m_day;
};
