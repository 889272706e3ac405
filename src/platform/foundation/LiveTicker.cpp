#include "platform/foundation/LiveTicker.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <chrono>

using std::chrono::duration_cast;
using std::chrono::milliseconds;

namespace {

constexpr qint64 shownSecondMarginMs = 60;

/// The one timer behind a thread's active tickers; made with the first and gone with the last.
class LiveTickerPulse {
public:
    LiveTickerPulse()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
        scheduleNext();
    }

    void add(LiveTicker *ticker) { m_tickers.append(ticker); }
    void remove(LiveTicker *ticker) { m_tickers.removeOne(ticker); }
    /// Gone with the last ticker; while it is ticking, only once the tick is over.
    static void releaseIfIdle(LiveTickerPulse *&pulse)
    {
        if (pulse && pulse->m_tickers.isEmpty() && !pulse->m_firing) {
            delete pulse;
            pulse = nullptr;
        }
    }

private:
    void scheduleNext()
    {
        // On the event loop's own whole second: a blinking text cursor (a coarse half-second timer)
        // lands there too, so a running clock and a focused field wake the program and redraw the
        // window once instead of twice.
        const qint64 steadyMs
            = duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        qint64 wait = 1000 - steadyMs % 1000;
        // The clocks count whole seconds from a whole second: a tick a few milliseconds before the shown
        // second changes could fall on either side of it, and a clock would skip or repeat a second.
        const qint64 wallPhase = (QDateTime::currentMSecsSinceEpoch() + wait) % 1000;
        const bool nearShownSecond = wallPhase >= 1000 - shownSecondMarginMs;
        if (nearShownSecond)
            wait += 1000 - wallPhase;
        m_timer.setTimerType(nearShownSecond ? Qt::PreciseTimer : Qt::CoarseTimer);
        m_timer.start(int(wait));
    }

    void fire();

    QTimer m_timer;
    QList<LiveTicker *> m_tickers;
    bool m_firing = false;
};

thread_local LiveTickerPulse *liveTickerPulse = nullptr;

void LiveTickerPulse::fire()
{
    scheduleNext();
    // A tick may stop, start or delete tickers (a clock that stops, a row that goes away): each
    // one still registered when its turn comes ticks.
    const QList<QPointer<LiveTicker>> tickers(m_tickers.cbegin(), m_tickers.cend());
    m_firing = true;
    for (const QPointer<LiveTicker> &ticker : tickers) {
        if (ticker && ticker->isActive())
            Q_EMIT ticker->tick();
    }
    m_firing = false;
    // Deleted on a later turn: this runs inside the timer's own signal.
    if (m_tickers.isEmpty())
        QTimer::singleShot(0, [] { LiveTickerPulse::releaseIfIdle(liveTickerPulse); });
}

} // namespace

LiveTicker::LiveTicker(QObject *parent)
    : QObject(parent)
{
}

LiveTicker::~LiveTicker()
{
    setActive(false);
}

void LiveTicker::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        if (!liveTickerPulse)
            liveTickerPulse = new LiveTickerPulse;
        liveTickerPulse->add(this);
        return;
    }
    liveTickerPulse->remove(this);
    LiveTickerPulse::releaseIfIdle(liveTickerPulse);
}
