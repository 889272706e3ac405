#include "backend/AuthTimeout.h"

bool AuthTimeoutRace::settle(std::exception_ptr error)
{
    if (m_settled)
        return false;
    m_settled = true;
    m_error = std::move(error);
    m_timerToken.cancel();
    Q_EMIT settled();
    return true;
}

namespace AuthTimeoutDetail {

QCoro::Task<> runTimer(
    std::shared_ptr<AuthTimeoutRace> race, QPointer<const Clock> clock, double seconds, QString context)
{
    if (!clock)
        co_return;
    const QDateTime deadline = clock->now().addMSecs(qint64(seconds * 1000));
    // Wall time keeps running while the computer sleeps, so a limit that passed during a sleep
    // fires on waking.
    const bool ranOut = co_await Waits::waitUntil(clock.data(), deadline, race->timerToken());
    if (!ranOut || race->isSettled())
        co_return;
    race->settle(std::make_exception_ptr(AuthOperationTimeoutError(context)));
}

} // namespace AuthTimeoutDetail
