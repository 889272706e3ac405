#include "voice/TimerIntentHandlerService.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/frontmost/FrontmostWindowLayer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QString originKey = u"backgroundTimerOriginProcessIdentifier"_s;

// A value of another type under a key counts as absent.
std::optional<QString> intentText(const QVariantMap &userInfo, const QString &key)
{
    const QVariant value = userInfo.value(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> trimmedIntentText(const QVariantMap &userInfo, const QString &key)
{
    std::optional<QString> text = intentText(userInfo, key);
    if (text)
        *text = text->trimmed();
    return text;
}

bool hasIntentText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

TimerIntentHandlerService::TimerIntentHandlerService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

void TimerIntentHandlerService::registerObservers()
{
    using Handler = void (TimerIntentHandlerService::*)(const QVariantMap &);
    const std::pair<QString, Handler> routes[] {
        {AppNotificationName::requestStopTimerFromIntent, &TimerIntentHandlerService::handleStop},
        {AppNotificationName::requestResumeTimerFromIntent, &TimerIntentHandlerService::handleResume},
        {AppNotificationName::requestStartTimerFromIntent, &TimerIntentHandlerService::handleStart},
    };
    for (const auto &[name, handler] : routes) {
        m_observations.push_back(
            m_deps.center->observe(name, this, [this, handler](const AppNotification &notification) {
                // Handled on a later turn of the main loop, never inside the poster's call.
                const QVariantMap userInfo = notification.userInfo;
                QMetaObject::invokeMethod(
                    this, [this, handler, userInfo] { (this->*handler)(userInfo); }, Qt::QueuedConnection);
            }));
    }
}

std::pair<std::optional<qint64>, qint64> TimerIntentHandlerService::originProcessIdentifiers(
    const QVariantMap &userInfo) const
{
    const qint64 own = QCoreApplication::applicationPid();
    const QVariant value = userInfo.value(originKey);
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<int>() || type == QMetaType::fromType<qint64>()
        || type == QMetaType::fromType<uint>() || type == QMetaType::fromType<quint64>())
        return {value.toLongLong(), own};
    return {m_deps.frontmost ? m_deps.frontmost->frontmostProcessId() : std::nullopt, own};
}

void TimerIntentHandlerService::reactivate(const std::optional<qint64> &origin, qint64 own)
{
    if (!origin || *origin == own || !m_deps.frontmost)
        return;
    const qint64 target = *origin;
    BackgroundTask::start(this,
        [target, own](QPointer<TimerIntentHandlerService> self, CancellationToken token) -> QCoro::Task<> {
            const Clock *clock = self ? self->m_deps.clock : nullptr;
            if (clock)
                co_await Waits::sleepFor(clock, std::chrono::milliseconds(reactivationDelayMs), token);
            else
                co_await Waits::sleepFor(std::chrono::milliseconds(reactivationDelayMs), token);
            if (!self)
                co_return;
            // Only when this program took the front: otherwise the person has moved on.
            FrontmostWindowLayer *frontmost = self->m_deps.frontmost;
            if (frontmost->frontmostProcessId() == own)
                frontmost->activate(target);
        });
}

void TimerIntentHandlerService::handleStop(const QVariantMap &userInfo)
{
    if (!m_deps.signIn().userId || !m_deps.timer->currentEntry())
        return;
    const auto [origin, own] = originProcessIdentifiers(userInfo);
    m_deps.timer->stop(false, false);
    reactivate(origin, own);
}

void TimerIntentHandlerService::handleResume(const QVariantMap &userInfo)
{
    const SignInReading scope = m_deps.signIn();
    if (!scope.userId || m_deps.timer->currentEntry())
        return;
    TaskItem *task = m_deps.timer->lastStoppedTask();
    // The last task may belong to the account or workspace signed in before.
    if (!task || !task->isInScope(scope.workspaceId, scope.userId))
        return;
    const auto [origin, own] = originProcessIdentifiers(userInfo);
    m_deps.timer->start(*task, QString());
    reactivate(origin, own);
}

TaskItem *TimerIntentHandlerService::fetchTask(const QUuid &id) const
{
    const SignInReading scope = m_deps.signIn();
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate = [&](const TaskItem &task) {
        return (task.supabaseId() == id || task.id() == id)
            && task.isInScope(scope.workspaceId, scope.userId);
    };
    descriptor.limit = 1;
    const std::vector<TaskItem *> found = m_deps.context->fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

std::optional<VoiceTimerResolution> TimerIntentHandlerService::resolveByNames(
    const QString &taskName, const QString &projectName, const std::optional<QString> &clientName) const
{
    const SignInReading scope = m_deps.signIn();
    const VoiceTimerIntent intent {taskName, projectName, clientName, std::nullopt};
    // By name as by id: only the signed-in person's tasks of the workspace, never a teammate's.
    const std::vector<TaskItem *> tasks = m_deps.context->fetch<TaskItem>(
        {[&](const TaskItem &task) { return task.isInScope(scope.workspaceId, scope.userId); }});
    const VoiceTimerResolutionResult result = resolveVoiceTimerIntent(
        intent, m_deps.context->fetch<Client>(), m_deps.context->fetch<Project>(), tasks, scope.workspaceId);
    if (result.kind != VoiceTimerResolutionResult::Kind::Resolved)
        return std::nullopt;
    return result.resolution;
}

void TimerIntentHandlerService::handleStart(const QVariantMap &userInfo)
{
    if (!m_deps.signIn().userId)
        return;
    const auto [origin, own] = originProcessIdentifiers(userInfo);
    const QString note = intentText(userInfo, u"note"_s).value_or(QString());

    if (const std::optional<QString> idText = trimmedIntentText(userInfo, u"taskId"_s)) {
        const QUuid id = QUuid::fromString(*idText);
        if (!id.isNull()) {
            if (TaskItem *task = fetchTask(id)) {
                m_deps.timer->start(*task, note);
                reactivate(origin, own);
                return;
            }
        }
    }

    const std::optional<QString> taskName = trimmedIntentText(userInfo, u"taskName"_s);
    const std::optional<QString> projectName = trimmedIntentText(userInfo, u"projectName"_s);
    const std::optional<QString> clientName = trimmedIntentText(userInfo, u"clientName"_s);
    if (hasIntentText(taskName) && hasIntentText(projectName)) {
        const std::optional<VoiceTimerResolution> resolution
            = resolveByNames(*taskName, *projectName, clientName);
        if (resolution && resolution->existingTask) {
            m_deps.timer->start(*resolution->existingTask, note);
            reactivate(origin, own);
            return;
        }
    }
    if (!hasIntentText(taskName) && !hasIntentText(projectName) && !hasIntentText(clientName))
        return;
    openNewTaskSheet(taskName, projectName, clientName);
}

void TimerIntentHandlerService::openNewTaskSheet(const std::optional<QString> &taskName,
    const std::optional<QString> &projectName, const std::optional<QString> &clientName)
{
    NewTaskSheetPrefill prefill;
    prefill.taskName = taskName.value_or(QString());
    prefill.projectSearchText = projectName.value_or(QString());
    prefill.clientSearchText = clientName.value_or(QString());
    if (m_deps.pendingPrefill)
        *m_deps.pendingPrefill = prefill;
    m_deps.center->post(AppNotificationName::requestNewTaskWithPrefill, QVariant::fromValue(prefill));
}
