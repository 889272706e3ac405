#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "voice/NewTaskSheetPrefill.h"
#include "voice/SignInReading.h"
#include "voice/VoiceTimerResolution.h"

#include <QObject>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

class Clock;
class FrontmostWindowLayer;
class ModelContext;
class TaskItem;
class TimerEngine;

/// Turns the start, stop and resume requests that come from outside the main window (command
/// line, desktop actions, velto://timer links) into timer actions within the signed-in scope, and
/// gives the focus back to the program that asked.
class TimerIntentHandlerService : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        TimerEngine *timer = nullptr;
        NotificationCenter *center = nullptr;
        SignInReader signIn;
        FrontmostWindowLayer *frontmost = nullptr;
        const Clock *clock = nullptr;
        /// Where the new-task request leaves its prefill for the main window.
        std::optional<NewTaskSheetPrefill> *pendingPrefill = nullptr;
    };

    /// How long the focus stays here before it goes back to the asking program.
    static constexpr int reactivationDelayMs = 150;

    explicit TimerIntentHandlerService(Dependencies dependencies, QObject *parent = nullptr);

    /// Starts listening for the three requests; called once.
    void registerObservers();

    void handleStart(const QVariantMap &userInfo);
    void handleStop(const QVariantMap &userInfo);
    void handleResume(const QVariantMap &userInfo);

    /// The asking program's process id (the request's, else the frontmost program's) and ours.
    std::pair<std::optional<qint64>, qint64> originProcessIdentifiers(const QVariantMap &userInfo) const;
    /// The in-scope task whose backend or local id this is, archived ones included.
    TaskItem *fetchTask(const QUuid &id) const;
    /// The resolution of names when it is `resolved`; none otherwise.
    std::optional<VoiceTimerResolution> resolveByNames(
        const QString &taskName, const QString &projectName, const std::optional<QString> &clientName) const;

private:
    void reactivate(const std::optional<qint64> &origin, qint64 own);
    void openNewTaskSheet(const std::optional<QString> &taskName, const std::optional<QString> &projectName,
        const std::optional<QString> &clientName);

    Dependencies m_deps;
    std::vector<NotificationObservation> m_observations;
};
