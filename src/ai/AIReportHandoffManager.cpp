#include "ai/AIReportHandoffManager.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

using namespace Qt::StringLiterals;

AIReportHandoffManager::AIReportHandoffManager(NotificationCenter *center, QObject *parent)
    : QObject(parent)
    , m_center(center)
{
}

std::optional<QUuid> AIReportHandoffManager::handleUserActivity(const ReportUserActivity &activity)
{
    if (activity.activityType == viewActivityType) {
        if (!activity.userInfo)
            return std::nullopt;
        const QVariant value = activity.userInfo->value(u"reportId"_s);
        if (value.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        const QUuid id = QUuid::fromString(value.toString());
        if (id.isNull())
            return std::nullopt;
        if (m_handedOffReportId != id) {
            m_handedOffReportId = id;
            Q_EMIT handedOffReportIdChanged();
        }
        return id;
    }
    if (activity.activityType == generateActivityType)
        m_center->post(AppNotificationName::requestAIReportGeneration);
    return std::nullopt;
}
