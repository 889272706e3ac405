#include "sync/SyncScheduler.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Waits.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSyncScheduler, "com.fernlake.Velto.SyncScheduler")

namespace {

QString describe(const QList<SyncScheduler::Waiting> &waiting)
{
    QStringList parts;
    for (const SyncScheduler::Waiting &kind : waiting)
        parts.append(u"%1 %2"_s.arg(kind.count).arg(kind.name));
    return parts.join(u", "_s);
}

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

SyncScheduler::SyncScheduler(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

SyncScheduler::~SyncScheduler() = default;

void SyncScheduler::addKind(Kind kind)
{
    m_kinds.push_back(std::move(kind));
    recount();
}

qsizetype SyncScheduler::waitingCount() const
{
    qsizetype total = 0;
    for (const Waiting &kind : m_waiting)
        total += kind.count;
    return total;
}

void SyncScheduler::hold()
{
    m_held = true;
}

void SyncScheduler::release()
{
    m_held = false;
    if (const std::optional<QString> reason = std::exchange(m_heldReason, std::nullopt))
        request(*reason);
}

void SyncScheduler::request(const QString &reason)
{
    if (m_held) {
        m_heldReason = reason;
        return;
    }
    if (m_passRunning) {
        // The pass under way may have passed the kind this trigger is about.
        if (!m_passAgain)
            m_againReason = reason;
        m_passAgain = true;
        return;
    }
    if (m_starting)
        return;
    m_starting = BackgroundTask::start(
        this, [reason](QPointer<SyncScheduler> self, CancellationToken token) -> QCoro::Task<> {
            // On the next turn: the trigger's own handlers (a new scope handed to every service)
            // run first.
            if (!co_await Waits::sleepFor(std::chrono::milliseconds(0), token) || !self)
                co_return;
            self->m_starting = nullptr;
            self->m_againReason = reason;
            co_await self->runPasses();
        });
}

QCoro::Task<> SyncScheduler::runPasses()
{
    const QPointer<SyncScheduler> self(this);
    m_passRunning = true;
    do {
        m_passAgain = false;
        countNow();
        if (!m_waiting.isEmpty())
            veltoLog(lcSyncScheduler, "SyncScheduler")
                << "⬆️ Sending what waits (" << m_againReason << "): " << describe(m_waiting);
        // A copy: a kind added during the pass must not move the one being pushed.
        const std::vector<Kind> kinds = m_kinds;
        for (const Kind &kind : kinds) {
            co_await pushKind(kind);
            if (!self)
                co_return;
        }
    } while (m_passAgain);
    m_passRunning = false;
    countNow();
    if (!m_waiting.isEmpty())
        veltoLog(lcSyncScheduler, "SyncScheduler")
            << "⏳ Still waiting after the pass: " << describe(m_waiting);
    Q_EMIT passEnded();
    // The next periodic pass comes a whole period after this one.
    if (m_periodic)
        m_periodic->cancel();
    m_periodic = nullptr;
    followPending();
}

QCoro::Task<> SyncScheduler::pushKind(const Kind &kind)
{
    const QPointer<SyncScheduler> self(this);
    for (int batch = 0; batch < maxBatchesPerPass; ++batch) {
        const qsizetype before = kind.pendingCount();
        if (before == 0)
            co_return;
        try {
            co_await kind.pushPending();
        } catch (...) {
            veltoWarning(lcSyncScheduler, "SyncScheduler")
                << "Sending the " << kind.name << " ended early: " << failureText(std::current_exception());
            co_return;
        }
        if (!self)
            co_return;
        // What is left is not going now (the backend refused it or cannot be reached): it waits for
        // the next trigger or the periodic pass.
        if (kind.pendingCount() >= before)
            co_return;
    }
}

void SyncScheduler::recount()
{
    if (m_recountScheduled)
        return;
    m_recountScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_recountScheduled = false;
            countNow();
            if (!m_passRunning)
                followPending();
        },
        Qt::QueuedConnection);
}

void SyncScheduler::countNow()
{
    QList<Waiting> waiting;
    for (const Kind &kind : m_kinds) {
        if (const qsizetype count = kind.pendingCount(); count > 0)
            waiting.append({kind.name, count});
    }
    if (waiting == m_waiting)
        return;
    m_waiting = std::move(waiting);
    Q_EMIT waitingChanged();
}

void SyncScheduler::followPending()
{
    if (m_waiting.isEmpty()) {
        if (m_periodic)
            m_periodic->cancel();
        m_periodic = nullptr;
        return;
    }
    if (m_periodic)
        return;
    m_periodic = BackgroundTask::start(
        this, [](QPointer<SyncScheduler> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited = co_await Waits::sleepFor(&self->m_clock, period, token);
            if (!waited || !self)
                co_return;
            self->m_periodic = nullptr;
            self->request(u"a periodic pass while changes wait"_s);
        });
}
