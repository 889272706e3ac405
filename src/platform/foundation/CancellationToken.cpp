#include "platform/foundation/CancellationToken.h"

#include <QTimer>

CancellationToken::CancellationToken()
    : m_signal(std::make_shared<CancellationSignal>())
{
}

void CancellationToken::cancel() const
{
    if (!m_signal->m_cancelled.exchange(true))
        Q_EMIT m_signal->cancelled();
}

bool CancellationToken::isCancelled() const
{
    return m_signal->m_cancelled.load();
}

QMetaObject::Connection CancellationToken::onCancelled(
    const QObject *context, std::function<void()> onCancel) const
{
    // Connect first, then look at the flag: a cancel from another thread in between must not
    // be missed, and the guard keeps the callback to one run.
    auto once = [ran = std::make_shared<std::atomic_bool>(false), onCancel = std::move(onCancel)] {
        if (!ran->exchange(true))
            onCancel();
    };
    const auto connection = QObject::connect(m_signal.get(), &CancellationSignal::cancelled, context, once);
    if (isCancelled())
        QTimer::singleShot(0, context, once);
    return connection;
}
