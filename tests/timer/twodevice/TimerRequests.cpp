// Starts, stops and resumes that come as the requests from outside the window (command line,
// desktop actions, timer links) and go through their handler: by the task's id, by its names (with
// or without a blank client name) or as a resume, drawn from a random stream of their own so the
// other steps of a seed stay as they were.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/AppNotificationName.h"
#include "voice/TimerIntentHandlerService.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

enum class StartRoad { Engine, ById, ByNames, ByNamesBlankClient, Resume };

QString roadName(StartRoad road)
{
    switch (road) {
    case StartRoad::Engine:
        return {};
    case StartRoad::ById:
        return u" (requested by id)"_s;
    case StartRoad::ByNames:
        return u" (requested by names)"_s;
    case StartRoad::ByNamesBlankClient:
        return u" (requested by names, blank client)"_s;
    case StartRoad::Resume:
        return u" (resumed)"_s;
    }
    return {};
}

} // namespace

void TwoDeviceRun::sendTimerRequest(int d, const QString &name, const QVariantMap &userInfo)
{
    SyncDevice &dev = device(d);
    const SyncDevice::Scope scope = m_scope;
    // No origin program and no frontmost one: nothing is given the focus back.
    TimerIntentHandlerService handler({&dev.context(), &dev.engine(), &dev.fixture().notifications,
        [scope] {
            return SignInReading {scope.userId, scope.workspaceId};
        },
        nullptr, &dev.clock(), nullptr});
    handler.registerObservers();
    dev.fixture().notifications.post(name, {}, userInfo);
    // The handler acts on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(&handler, QEvent::MetaCall);
}

QString TwoDeviceRun::startTask(int d, TaskItem &task, QString &note)
{
    TimerEngine &engine = device(d).engine();
    StartRoad road = StartRoad::Engine;
    {
        const DrawingFrom own(m_draws, m_requestRandom);
        const int draw = pick(5);
        const bool inScope = task.isInScope(m_scope.workspaceId, m_scope.userId);
        if (draw == 1 && inScope)
            road = StartRoad::ById;
        else if ((draw == 2 || draw == 3) && task.project() && !task.project()->name().trimmed().isEmpty())
            road = draw == 2 ? StartRoad::ByNames : StartRoad::ByNamesBlankClient;
        else if (draw == 4 && !engine.currentEntry() && engine.lastStoppedTask() == &task && inScope)
            road = StartRoad::Resume;
    }
    if (road == StartRoad::ByNames || road == StartRoad::ByNamesBlankClient) {
        // Only names that lead to this one task: random names may be shared or contain each other.
        TimerIntentHandlerService probe({&device(d).context(), &engine, &device(d).fixture().notifications,
            [scope = m_scope] {
                return SignInReading {scope.userId, scope.workspaceId};
            },
            nullptr, &device(d).clock(), nullptr});
        const std::optional<VoiceTimerResolution> resolution
            = probe.resolveByNames(task.name(), task.project()->name(), std::nullopt);
        if (!resolution || resolution->existingTask != &task)
            road = StartRoad::Engine;
    }

    switch (road) {
    case StartRoad::Engine:
        engine.start(task, note);
        break;
    case StartRoad::ById:
        sendTimerRequest(d, AppNotificationName::requestStartTimerFromIntent,
            {{u"taskId"_s, u" %1 "_s.arg((task.supabaseId() ? *task.supabaseId() : task.id()).toString())},
                {u"note"_s, note}});
        break;
    case StartRoad::ByNames:
    case StartRoad::ByNamesBlankClient: {
        QVariantMap userInfo {
            {u"taskName"_s, task.name()}, {u"projectName"_s, task.project()->name()}, {u"note"_s, note}};
        if (road == StartRoad::ByNamesBlankClient)
            userInfo.insert(u"clientName"_s, u" "_s);
        sendTimerRequest(d, AppNotificationName::requestStartTimerFromIntent, userInfo);
        break;
    }
    case StartRoad::Resume:
        note.clear();
        sendTimerRequest(d, AppNotificationName::requestResumeTimerFromIntent, {});
        break;
    }
    if (!engine.isRunning() || !engine.currentEntry() || engine.currentEntry()->task() != &task)
        fail({{u"timer request"_s, u"%1 did not start %2"_s.arg(roadName(road), task.name())}});
    return roadName(road);
}

QString TwoDeviceRun::stopTimer(int d)
{
    bool requested = false;
    {
        const DrawingFrom own(m_draws, m_requestRandom);
        requested = chance(50);
    }
    if (!requested) {
        device(d).engine().stop();
        return {};
    }
    sendTimerRequest(d, AppNotificationName::requestStopTimerFromIntent, {});
    return u" (requested)"_s;
}
