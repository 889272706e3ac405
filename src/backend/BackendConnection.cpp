#include "backend/BackendConnection.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/SupabaseClient.h"

using namespace Qt::StringLiterals;

namespace {
// Every answer moves the stamp; the settings file is written at most once a minute for it.
constexpr qint64 storeIntervalSeconds = 60;
} // namespace

BackendConnection::BackendConnection(
    SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
{
    if (const std::optional<QString> stored = settings->text(lastReachedKey))
        m_lastReachedAt = Iso8601::parse(*stored).value_or(QDateTime());
    m_lastStoredAt = m_lastReachedAt;
    m_elapsed.start();
    m_slowCheck.setSingleShot(true);
    connect(&m_slowCheck, &QTimer::timeout, this, &BackendConnection::checkSlowAnswers);
    if (client) {
        connect(client, &SupabaseClient::requestSent, this, &BackendConnection::noteSent);
        connect(client, &SupabaseClient::requestEnded, this, &BackendConnection::noteEnded);
    }
}

void BackendConnection::noteSent(quint64 id)
{
    m_waiting.insert(id, m_elapsed.elapsed());
    if (!m_slowCheck.isActive())
        m_slowCheck.start(slowAnswerMs);
}

void BackendConnection::noteEnded(quint64 id, bool answered)
{
    m_waiting.remove(id);
    if (answered)
        m_lastAnswerMs = m_elapsed.elapsed();
    noteAnswer(answered);
}

void BackendConnection::checkSlowAnswers()
{
    // A request waiting this long while nothing else was answered: a backend that holds its
    // answers (a captive portal, a hung server) is as good as out of reach.
    const qint64 now = m_elapsed.elapsed();
    qint64 oldest = now;
    for (const qint64 sentAt : std::as_const(m_waiting))
        oldest = std::min(oldest, sentAt);
    if (m_waiting.isEmpty())
        return;
    if (now - oldest >= slowAnswerMs && m_lastAnswerMs < now - slowAnswerMs)
        noteAnswer(false);
    m_slowCheck.start(int(std::clamp<qint64>(slowAnswerMs - (now - oldest), 1000, slowAnswerMs)));
}

void BackendConnection::noteAnswer(bool reached)
{
    if (reached && m_clock) {
        m_lastReachedAt = m_clock->now();
        if (m_settings
            && (!m_lastStoredAt.isValid() || m_lastStoredAt.secsTo(m_lastReachedAt) >= storeIntervalSeconds
                || m_lastReachedAt < m_lastStoredAt)) {
            m_settings->setValue(lastReachedKey, Iso8601::withMilliseconds(m_lastReachedAt));
            m_lastStoredAt = m_lastReachedAt;
        }
    }
    if (reached == m_reachable)
        return;
    m_reachable = reached;
    Q_EMIT reachabilityChanged();
    if (reached)
        Q_EMIT worthTryingAgain();
}

void BackendConnection::noteNetworkPath(bool online)
{
    if (online && !m_reachable)
        Q_EMIT worthTryingAgain();
}

QString BackendConnection::statusText() const
{
    if (m_reachable)
        return {};
    return u"Can’t reach the backend. %1."_s.arg(lastUpdatedText());
}

QString BackendConnection::lastUpdatedText() const
{
    if (!m_lastReachedAt.isValid() || !m_clock)
        return u"Nothing loaded from it yet"_s;
    return u"Last updated "_s + updatedPhrase(m_lastReachedAt, m_clock->now());
}

QString BackendConnection::updatedPhrase(const QDateTime &when, const QDateTime &now)
{
    const QDateTime local = when.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = DateText::time(local.time());
    if (local.date() == today)
        return u"today at "_s + time;
    if (local.date() == today.addDays(-1))
        return u"yesterday at "_s + time;
    const QString day = DateText::date(local,
        local.date().year() == today.year() ? DateText::Style::MonthDay : DateText::Style::Abbreviated);
    return u"on %1 at %2"_s.arg(day, time);
}
