#include "ai/AIReportCrossAreaIntegration.h"

#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

AIReportCrossAreaIntegration::AIReportCrossAreaIntegration(
    NotificationCenter *center, std::function<void()> showMainWindow, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_showMainWindow(std::move(showMainWindow))
{
}

void AIReportCrossAreaIntegration::openReport(const QUuid &reportId)
{
    if (m_showMainWindow)
        m_showMainWindow();
    m_center->post(AppNotificationName::requestAIReportsView);
    QPointer<NotificationCenter> center(m_center);
    // Each call selects its own report, in call order; nothing cancels a selection.
    QTimer::singleShot(selectionDelay, m_center, [center, reportId] {
        if (center)
            center->post(selectAIReport, {}, {{u"reportId"_s, QVariant::fromValue(reportId)}});
    });
}
