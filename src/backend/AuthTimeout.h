#pragma once

#include "backend/AuthErrors.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/CancellationToken.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

/// The shared state of one withAuthTimeout call: the first outcome settles it, later ones
/// are dropped. Everything runs on the main thread, so settling is one step.
class AuthTimeoutRace : public QObject {
    Q_OBJECT
public:
    bool isSettled() const { return m_settled; }
    /// Settles with `error` (none for a result the caller stored); false when already settled.
    bool settle(std::exception_ptr error = {});
    std::exception_ptr error() const { return m_error; }
    CancellationToken timerToken() const { return m_timerToken; }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    std::exception_ptr m_error;
    CancellationToken m_timerToken;
};

namespace AuthTimeoutDetail {

template <typename T>
QCoro::Task<> runOperation(std::shared_ptr<AuthTimeoutRace> race, std::shared_ptr<std::optional<T>> result,
    std::function<QCoro::Task<T>()> operation)
{
    try {
        T value = co_await operation();
        if (!race->isSettled()) {
            *result = std::move(value);
            race->settle();
        }
    } catch (...) {
        race->settle(std::current_exception());
    }
}

QCoro::Task<> runTimer(
    std::shared_ptr<AuthTimeoutRace> race, QPointer<const Clock> clock, double seconds, QString context);

} // namespace AuthTimeoutDetail

/// Races `operation` against `seconds` on `clock`: returns its result, rethrows its error, or
/// throws AuthOperationTimeoutError(context) when the time runs out first. The operation is not
/// stopped; whatever it produces after the time-out is dropped.
template <typename T>
QCoro::Task<T> withAuthTimeout(
    const Clock *clock, double seconds, QString context, std::function<QCoro::Task<T>()> operation)
{
    auto race = std::make_shared<AuthTimeoutRace>();
    auto result = std::make_shared<std::optional<T>>();
    BackgroundTask::detach(AuthTimeoutDetail::runOperation<T>(race, result, std::move(operation)));
    if (!race->isSettled())
        BackgroundTask::detach(
            AuthTimeoutDetail::runTimer(race, QPointer<const Clock>(clock), seconds, context));
    if (!race->isSettled())
        co_await qCoro(race.get(), &AuthTimeoutRace::settled);
    if (race->error())
        std::rethrow_exception(race->error());
    co_return std::move(**result);
}
