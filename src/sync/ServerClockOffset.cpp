#include "sync/ServerClockOffset.h"

#include "platform/foundation/Clock.h"
#include "platform/supabase/NextEmission.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/TaxonomySyncLogging.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t keptClockSamples = 8;
// Answers this much slower than the quickest kept one say less about the middle of their request.
constexpr qint64 clockSampleSlack = 250;
// The header counts whole seconds: the server's time lies somewhere in the second it names.
constexpr qint64 halfHeaderSecond = 500;

} // namespace

ServerClockOffset::ServerClockOffset(QObject *parent)
    : QObject(parent)
{
}

ServerClockOffset &ServerClockOffset::of(SupabaseClient &client, const Clock *clock)
{
    auto *offset = client.findChild<ServerClockOffset *>(QString(), Qt::FindDirectChildrenOnly);
    if (!offset) {
        offset = new ServerClockOffset(&client);
        offset->m_client = &client;
        connect(
            &client, &SupabaseClient::answered, offset, [offset](const QByteArray &date, qint64 roundTripMs) {
                const QDateTime now
                    = offset->m_clock ? offset->m_clock->now() : QDateTime::currentDateTimeUtc();
                offset->addAnswer(date, now, roundTripMs);
            });
    }
    if (clock)
        offset->m_clock = clock;
    return *offset;
}

QCoro::Task<> ServerClockOffset::measured()
{
    QPointer<ServerClockOffset> self = this;
    while (self && !isMeasured() && m_measuring) {
        if (!co_await NextEmission(this, &ServerClockOffset::measuringEnded))
            co_return;
    }
    if (!self || isMeasured() || !m_client)
        co_return;
    // Any table does: only the answer's Date header is wanted, whatever the rows or the status.
    m_measuring = true;
    const auto ended = qScopeGuard([self] {
        if (!self)
            return;
        self->m_measuring = false;
        Q_EMIT self->measuringEnded();
    });
    try {
        co_await m_client->from(u"workspaces"_s).select(u"id"_s).limit(1).executeArray();
    } catch (...) {
        if (!self || !isMeasured())
            throw;
    }
}

std::optional<QDateTime> ServerClockOffset::parseHttpDate(const QByteArray &header)
{
    const QString text = QString::fromLatin1(header).trimmed();
    if (!text.endsWith(u" GMT"_s))
        return std::nullopt;
    QDateTime at = QLocale::c().toDateTime(text.chopped(4), u"ddd, dd MMM yyyy HH:mm:ss"_s);
    if (!at.isValid())
        return std::nullopt;
    at.setTimeZone(QTimeZone::utc());
    return at;
}

bool ServerClockOffset::addAnswer(
    const QByteArray &dateHeader, const QDateTime &receivedAt, qint64 roundTripMs)
{
    const std::optional<QDateTime> serverDate = parseHttpDate(dateHeader);
    if (!serverDate || !receivedAt.isValid())
        return false;
    m_lastServerDate = serverDate;
    roundTripMs = std::max<qint64>(0, roundTripMs);
    const QDateTime middle = receivedAt.addMSecs(-roundTripMs / 2);
    m_samples.push_back({middle.msecsTo(*serverDate) + halfHeaderSecond, roundTripMs});
    if (m_samples.size() > keptClockSamples)
        m_samples.pop_front();
    estimate();
    return true;
}

void ServerClockOffset::estimate()
{
    qint64 quickest = m_samples.front().roundTripMs;
    for (const Sample &sample : m_samples)
        quickest = std::min(quickest, sample.roundTripMs);
    std::vector<qint64> offsets;
    for (const Sample &sample : m_samples) {
        if (sample.roundTripMs <= quickest + clockSampleSlack)
            offsets.push_back(sample.offsetMs);
    }
    std::sort(offsets.begin(), offsets.end());
    const qint64 estimated = offsets[offsets.size() / 2];
    if (estimated == m_offsetMs)
        return;
    m_offsetMs = estimated;
    // Said once per noticeable change, not per answer.
    if (std::abs(m_offsetMs) >= noticeableMs && std::abs(m_offsetMs - m_loggedOffsetMs) >= 1000) {
        taxonomyLog() << "🕰️ This device's clock is " << double(std::abs(m_offsetMs)) / 1000.0 << " s "
                      << (m_offsetMs > 0 ? "behind" : "ahead of") << " the server's";
        m_loggedOffsetMs = m_offsetMs;
    }
    Q_EMIT offsetChanged();
}
