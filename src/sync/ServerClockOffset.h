#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <deque>
#include <optional>

class Clock;
class SupabaseClient;

/// How far a backend's clock is from this device's, measured from the backend's answers: the Date
/// header of each answer against the middle of its request, on this device's clock. The estimate is
/// the median of the recent answers that were about as quick as the quickest, so one slow or odd
/// answer does not move it. A device converts the times of its own changes with it before it
/// compares them with the server's stamps. Main thread only.
class ServerClockOffset : public QObject {
    Q_OBJECT

public:
    explicit ServerClockOffset(QObject *parent = nullptr);

    /// The one of this backend client, made on first use and kept with it; it reads the device's
    /// time from `clock` (the last one given wins) and measures every answer of the client.
    static ServerClockOffset &of(SupabaseClient &client, const Clock *clock);

    /// Takes one answer: its Date header, this device's time when it arrived and how long the request
    /// took. Answers false for an answer that tells nothing (no or unreadable header).
    bool addAnswer(const QByteArray &dateHeader, const QDateTime &receivedAt, qint64 roundTripMs);

    /// Server time minus device time, in milliseconds; 0 until an answer was measured.
    qint64 offsetMs() const { return m_offsetMs; }
    bool isMeasured() const { return !m_samples.empty(); }
    /// Awaited before a change is dated to go up: at once once an answer measured the clock; until then
    /// one cheap read goes out (shared by everyone waiting meanwhile) whose answer measures it. Throws
    /// the read's failure when it got no answer; a write would have failed the same way. Only for a
    /// client of the server; a client made on its own (no `of`) has nothing to ask.
    QCoro::Task<> measured();
    /// The server's own time in the last answer's Date header, to the second; nothing before one.
    /// Unlike an estimate it holds whatever this device's clock does meanwhile.
    const std::optional<QDateTime> &lastServerDate() const { return m_lastServerDate; }
    /// A time of this device's clock on the server's clock.
    QDateTime toServerTime(const QDateTime &deviceTime) const { return deviceTime.addMSecs(m_offsetMs); }

    /// Reads an HTTP date ("Thu, 17 Dec 2026 02:46:24 GMT"); nothing for anything else.
    static std::optional<QDateTime> parseHttpDate(const QByteArray &header);

    /// A difference beyond this is logged.
    static constexpr qint64 noticeableMs = 5000;
    /// How far two estimates of one steady clock may lie apart: the header counts whole seconds.
    static constexpr qint64 precisionMs = 1000;

Q_SIGNALS:
    void offsetChanged();
    /// The measuring read of measured() ended, answered or not.
    void measuringEnded();

private:
    struct Sample {
        qint64 offsetMs;
        qint64 roundTripMs;
    };
    void estimate();

    // Guarded: the client outlives the program objects (and clocks) that asked for its offset.
    QPointer<const Clock> m_clock;
    QPointer<SupabaseClient> m_client;
    bool m_measuring = false;
    std::deque<Sample> m_samples;
    qint64 m_offsetMs = 0;
    qint64 m_loggedOffsetMs = 0;
    std::optional<QDateTime> m_lastServerDate;
};
