#include "app/TimerDeepLinkRouter.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/frontmost/FrontmostWindowLayer.h"

#include <QHash>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTimerDeepLink, "com.fernlake.Velto.TimerDeepLinkRouter")

namespace {

struct Parts {
    QString scheme;
    QString host;
    QString path;
    QString query;
    bool hasQuery = false;
};

// Splits the text as written: no case folding, no resolving.
Parts split(const QString &text)
{
    Parts parts;
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return parts;
    parts.scheme = text.left(colon);
    QString rest = text.mid(colon + 1);
    const qsizetype fragment = rest.indexOf(u'#');
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        parts.hasQuery = true;
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    if (rest.startsWith(u"//"_s)) {
        rest.remove(0, 2);
        const qsizetype slash = rest.indexOf(u'/');
        QString authority = slash >= 0 ? rest.left(slash) : rest;
        rest = slash >= 0 ? rest.mid(slash) : QString();
        authority = authority.mid(authority.lastIndexOf(u'@') + 1);
        const qsizetype port = authority.lastIndexOf(u':');
        parts.host = port >= 0 ? authority.left(port) : authority;
    }
    parts.path = QUrl::fromPercentEncoding(rest.toUtf8());
    return parts;
}

QString decoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

TimerDeepLinkRouter::TimerDeepLinkRouter(NotificationCenter *notifications, FrontmostWindowLayer *frontmost)
    : m_notifications(notifications)
    , m_frontmost(frontmost)
{
}

bool TimerDeepLinkRouter::isTimerLink(const QString &urlText)
{
    const Parts parts = split(urlText);
    return parts.scheme == u"velto"_s && parts.host == u"timer"_s;
}

TimerDeepLinkRouter::Request TimerDeepLinkRouter::parse(const QString &urlText)
{
    static const QHash<QString, QString> keys {
        {u"task_id"_s, u"taskId"_s},
        {u"taskId"_s, u"taskId"_s},
        {u"task_name"_s, u"taskName"_s},
        {u"taskName"_s, u"taskName"_s},
        {u"project_name"_s, u"projectName"_s},
        {u"projectName"_s, u"projectName"_s},
        {u"client_name"_s, u"clientName"_s},
        {u"clientName"_s, u"clientName"_s},
        {u"note"_s, u"note"_s},
    };
    const Parts parts = split(urlText);
    QString action = parts.path;
    while (action.startsWith(u'/'))
        action.remove(0, 1);
    while (action.endsWith(u'/'))
        action.chop(1);
    action = action.toLower();

    Request request;
    if (action == u"stop"_s) {
        request.notification = AppNotificationName::requestStopTimerFromIntent;
        return request;
    }
    if (action != u"start"_s)
        return request;
    request.notification = AppNotificationName::requestStartTimerFromIntent;
    if (!parts.hasQuery)
        return request;
    for (QStringView item : QStringView(parts.query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        // An item without "=" has no value and is skipped; "name=" passes an empty text on.
        if (equals < 0)
            continue;
        const QString key = keys.value(decoded(item.left(equals)));
        if (!key.isEmpty())
            request.userInfo.insert(key, decoded(item.mid(equals + 1)));
    }
    return request;
}

void TimerDeepLinkRouter::handle(const QString &urlText)
{
    Request request = parse(urlText);
    if (request.notification.isEmpty()) {
        veltoLog(lcTimerDeepLink, "TimerDeepLinkRouter") << "Ignoring unsupported timer action: " << urlText;
        return;
    }
    // The program that opened the link is in front now; the handler gives it the focus back.
    if (m_frontmost) {
        if (const std::optional<qint64> origin = m_frontmost->frontmostProcessId())
            request.userInfo.insert(u"backgroundTimerOriginProcessIdentifier"_s, *origin);
    }
    post(request);
}

void TimerDeepLinkRouter::post(const Request &request)
{
    if (!m_open) {
        m_held.append(request);
        return;
    }
    // Names only: the user info carries task names and notes.
    veltoLog(lcTimerDeepLink, "TimerDeepLinkRouter") << "Posting " << request.notification;
    m_notifications->post(request.notification, {}, request.userInfo);
}

void TimerDeepLinkRouter::openToHandler()
{
    m_open = true;
    const QList<Request> held = std::exchange(m_held, {});
    for (const Request &request : held)
        post(request);
}

bool TimerDeepLinkRouter::handleIfTimerLink(const QString &urlText)
{
    if (!isTimerLink(urlText))
        return false;
    handle(urlText);
    return true;
}
