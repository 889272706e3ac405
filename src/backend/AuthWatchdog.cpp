#include "backend/AuthWatchdog.h"

#include "backend/AuthLogging.h"
#include "backend/AuthSessionState.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Waits.h"

using namespace Qt::StringLiterals;

AuthWatchdog::AuthWatchdog(AuthSessionState &state, QPointer<const Clock> clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_clock(std::move(clock))
{
    connect(&state, &AuthSessionState::authStateChanged, this, [this] {
        if (m_watchdog && !m_state.authState().isAuthenticating()) {
            m_watchdog->cancel();
            m_watchdog.reset();
        }
    });
}

void AuthWatchdog::begin(const std::optional<QString> &message, const QString &context, double seconds)
{
    m_generation = qint64(quint64(m_generation) + 1);
    Q_EMIT operationGenerationChanged();
    const qint64 generation = m_generation;
    m_state.setAuthState(AuthState::authenticating());
    if (m_watchdog)
        m_watchdog->cancel();
    const CancellationToken watchdog;
    m_watchdog = watchdog;

    BackgroundTask::detach([](QPointer<AuthWatchdog> self, QPointer<const Clock> clock, qint64 generation,
                               std::optional<QString> message, QString context, double seconds,
                               CancellationToken token) -> QCoro::Task<> {
        if (clock) {
            const QDateTime deadline = clock->now().addMSecs(qint64(seconds * 1000));
            co_await Waits::waitUntil(clock.data(), deadline, token);
        }
        if (!self || self->m_generation != generation || !self->m_state.authState().isAuthenticating())
            co_return;
        self->m_state.setAuthState(message ? AuthState::error(*message) : AuthState::signedOut());
        authWarning() << u"⚠️ Auth operation timed out: "_s << context;
    }(QPointer<AuthWatchdog>(this), m_clock, generation, message, context, seconds, watchdog));
}
