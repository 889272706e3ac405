#include "backend/signin/LoginTimeout.h"
#include "platform/foundation/BackgroundTask.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"

#include <QCoroSignal>
#include <QObject>

#include <memory>
#include <optional>

namespace LoginTimeout {

namespace {

/// The one outcome of a race; the first finish() wins.
class Race : public QObject {
    Q_OBJECT
public:
    void finish(std::exception_ptr error)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_error = error;
        operationToken.cancel();
        timerToken.cancel();
        Q_EMIT finished();
    }
    bool isFinished() const { return m_finished; }
    std::exception_ptr error() const { return m_error; }

    CancellationToken operationToken;
    CancellationToken timerToken;

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
    std::exception_ptr m_error;
};

QCoro::Task<> runOperation(std::shared_ptr<Race> race, Operation operation)
{
    std::exception_ptr error;
    try {
        // Made before co_await: g++ 12 destroys a co_await expression's temporaries twice
        // when it throws.
        auto running = operation(race->operationToken);
        co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    race->finish(error);
}

QCoro::Task<> runTimer(std::shared_ptr<Race> race, const Clock *clock, std::chrono::milliseconds limit)
{
    const QDateTime deadline = clock->now().addMSecs(limit.count());
    auto wait = Waits::waitUntil(clock, deadline, race->timerToken);
    const bool elapsed = co_await std::move(wait);
    if (elapsed)
        race->finish(std::make_exception_ptr(SignInTimeoutError()));
}

} // namespace

QCoro::Task<> run(const Clock *clock, std::chrono::milliseconds limit, Operation operation)
{
    auto race = std::make_shared<Race>();
    // Both start at once and keep running on their own; the race object outlives whichever ends last.
    BackgroundTask::detach(runTimer(race, clock, limit));
    BackgroundTask::detach(runOperation(race, std::move(operation)));
    if (!race->isFinished()) {
        auto finished = qCoro(race.get(), &Race::finished);
        co_await std::move(finished);
    }
    if (race->error())
        std::rethrow_exception(race->error());
}

} // namespace LoginTimeout

#include "LoginTimeout.moc"
