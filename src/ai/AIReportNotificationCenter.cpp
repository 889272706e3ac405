#include "ai/AIReportNotificationCenter.h"

#include "ai/AIReportService.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/notifications/UserNotificationCenter.h"

Q_LOGGING_CATEGORY(lcAIReportNotifications, "com.fernlake.Velto.AIReportNotificationCenter")

using namespace Qt::StringLiterals;

AIReportNotificationCenter::AIReportNotificationCenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    readPreferences();
    connect(m_deps.center, &UserNotificationCenter::activated, this, &AIReportNotificationCenter::activated);
}

void AIReportNotificationCenter::requestAuthorization()
{
    using Option = UserNotificationCenter::AuthorizationOption;
    m_deps.center->requestAuthorization(
        Option::alert | Option::sound | Option::badge, [](bool, std::optional<UserNotificationError> error) {
            if (error) {
                veltoLog(lcAIReportNotifications, "AIReportNotificationCenter")
                    << "Authorization error: " << error->message();
            }
        });
}

void AIReportNotificationCenter::watch(AIReportService *service)
{
    connect(service, &AIReportService::reportGenerated, this, &AIReportNotificationCenter::postReportReady);
    connect(service, &AIReportService::generationFailed, this, &AIReportNotificationCenter::postReportFailed);
}

void AIReportNotificationCenter::readPreferences()
{
    const auto read = [this](const QString &key) { return m_deps.settings->boolean(key).value_or(true); };
    const bool completion = read(notifyOnCompletionKey);
    const bool badge = read(showDockBadgeKey);
    const bool sound = read(notifySoundKey);
    const bool error = read(notifyOnErrorKey);
    const bool background = read(notifyBackgroundKey);
    if (completion == m_notifyOnCompletion && badge == m_showDockBadge && sound == m_notifySound
        && error == m_notifyOnError && background == m_notifyBackground)
        return;
    m_notifyOnCompletion = completion;
    m_showDockBadge = badge;
    m_notifySound = sound;
    m_notifyOnError = error;
    m_notifyBackground = background;
    Q_EMIT preferencesChanged();
}

bool AIReportNotificationCenter::mayPost() const
{
    return m_notifyBackground || !m_deps.isInForeground || m_deps.isInForeground();
}

void AIReportNotificationCenter::postReportReady(const QUuid &reportId, const QString &title)
{
    readPreferences();
    if (!m_notifyOnCompletion || !mayPost())
        return;
    UserNotificationRequest request;
    request.identifier = readyIdentifierPrefix + UuidText::upper(reportId);
    request.title = u"AI report ready"_s;
    request.body = title;
    request.sound = m_notifySound;
    request.userInfo.insert(u"reportId"_s, UuidText::upper(reportId));
    m_deps.center->add(request);
}

void AIReportNotificationCenter::postReportFailed(const QString &errorText)
{
    readPreferences();
    if (!m_notifyOnError || !mayPost())
        return;
    UserNotificationRequest request;
    request.identifier = failedIdentifier;
    request.title = u"AI report failed"_s;
    request.body = errorText;
    request.sound = m_notifySound;
    m_deps.center->add(request);
}

void AIReportNotificationCenter::postMessage(const QString &text)
{
    UserNotificationRequest request;
    request.identifier = servicesIdentifier;
    request.title = u"Velto"_s;
    request.body = text;
    m_deps.center->add(request);
}

void AIReportNotificationCenter::activated(const QString &identifier)
{
    if (identifier.startsWith(readyIdentifierPrefix)) {
        if (const std::optional<QUuid> id
            = UuidText::parse(QStringView(identifier).mid(readyIdentifierPrefix.size()))) {
            if (m_deps.openReport) {
                m_deps.openReport(*id);
                return;
            }
        }
    }
    if (m_deps.showMainWindow)
        m_deps.showMainWindow();
}
