#include "platform/supabase/SessionWriter.h"

#include "platform/supabase/NextEmission.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseLogging.h"

#include <QJsonDocument>
#include <QPointer>

SessionWriter::SessionWriter(SessionStore *store, QString key, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_key(std::move(key))
{
}

QCoro::Task<> SessionWriter::write(std::optional<AuthSession> session)
{
    m_latest = std::move(session);
    const quint64 wanted = ++m_requested;
    QPointer<SessionWriter> self = this;
    if (m_running) {
        while (self && m_done < wanted)
            co_await NextEmission(this, &SessionWriter::written);
        co_return;
    }
    m_running = true;
    while (m_done < m_requested) {
        const quint64 writing = m_requested;
        const std::optional<AuthSession> latest = m_latest;
        bool kept = true;
        try {
            if (latest) {
                auto save
                    = m_store->save(m_key, QJsonDocument(latest->toJson()).toJson(QJsonDocument::Compact));
                co_await std::move(save);
            } else {
                auto remove = m_store->remove(m_key);
                co_await std::move(remove);
            }
        } catch (const SupabaseError &error) {
            kept = false;
            // The session still serves this run; only keeping it for the next one failed.
            if (self && !std::exchange(m_failedBefore, true))
                qCWarning(lcSupabase) << "session storage failed:" << error.description();
            else if (self)
                qCInfo(lcSupabase) << "session storage failed again:" << error.description();
        }
        if (!self)
            co_return;
        m_done = writing;
        if (!kept && latest)
            Q_EMIT keepingFailed();
        if (self)
            Q_EMIT written();
        if (!self)
            co_return;
    }
    m_running = false;
}
