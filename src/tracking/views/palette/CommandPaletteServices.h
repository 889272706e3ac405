#pragma once

class AuthController;
class CalendarService;
class Clock;
class ModelContext;
class NotificationCenter;
class ReleaseFlagService;
class Settings;
class TimerEngine;
class WorkManagementService;

/// The services a palette works with; all are required and outlive it.
struct CommandPaletteServices {
    ModelContext *context = nullptr;
    AuthController *auth = nullptr;
    TimerEngine *timer = nullptr;
    ReleaseFlagService *releaseFlags = nullptr;
    WorkManagementService *workManagement = nullptr;
    /// One for every palette of the program.
    CalendarService *calendar = nullptr;
    NotificationCenter *center = nullptr;
    Settings *settings = nullptr;
    const Clock *clock = nullptr;
};
