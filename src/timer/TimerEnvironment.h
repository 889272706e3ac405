#pragma once

class ActivityAssertion;
class Clock;
class IdleTimeSource;
class NotificationCenter;
class NotificationService;
class PowerEvents;
class Settings;

/// The services and platform layers the timer engine works with, none owned; each must outlive
/// the engine. The application wires the real ones, tests the controllable ones.
struct TimerEnvironment {
    Settings *settings = nullptr;
    const Clock *clock = nullptr;
    /// The app-wide bus: "timeEntriesChanged", "timerTotalsDidRefresh", "taxonomyDidSync".
    NotificationCenter *notifications = nullptr;
    /// Holds the computer awake while a timer runs ("Active timer").
    ActivityAssertion *activityAssertion = nullptr;
    IdleTimeSource *idleTimeSource = nullptr;
    PowerEvents *powerEvents = nullptr;
    /// Schedules and removes the long-running alert.
    NotificationService *notificationService = nullptr;
};
