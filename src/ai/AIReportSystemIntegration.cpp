#include "ai/AIReportSystemIntegration.h"

#include "ai/AIReportCrossAreaIntegration.h"
#include "ai/AIReportHandoffManager.h"
#include "ai/AIReportLinks.h"
#include "ai/AIReportNotificationCenter.h"
#include "ai/AIReportQueueRunner.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"

Q_LOGGING_CATEGORY(lcAIReportLinks, "com.fernlake.Velto.AIReportLinks")

using namespace Qt::StringLiterals;

AIReportSystemIntegration::AIReportSystemIntegration(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_service(new AIReportService(m_deps.client, m_deps.clock, this))
    , m_handoff(new AIReportHandoffManager(m_deps.center, this))
    , m_crossArea(new AIReportCrossAreaIntegration(m_deps.center, m_deps.showMainWindow, this))
    , m_macOS(new AIReportMacOSIntegration(m_deps.makeMemoryPressureSource, this))
    , m_servicesProvider(m_deps.pasteboards)
{
    m_service->setSettings(m_deps.settings);
}

AIReportSystemIntegration::~AIReportSystemIntegration() = default;

void AIReportSystemIntegration::attach(ModelContext *context, UserNotificationCenter *notifications,
    std::function<std::optional<QUuid>()> workspaceId)
{
    m_context = context;
    m_workspaceId = std::move(workspaceId);
    if (!m_notifications) {
        QPointer<AIReportCrossAreaIntegration> crossArea(m_crossArea);
        m_notifications = new AIReportNotificationCenter(
            {notifications, m_deps.settings, m_deps.isInForeground, m_deps.showMainWindow,
                [crossArea](const QUuid &id) {
                    if (crossArea)
                        crossArea->openReport(id);
                }},
            this);
        m_notifications->watch(m_service);
    }
    if (!m_queueRunner) {
        m_queueRunner = new AIReportQueueRunner(
            m_service, [this] { return m_context; }, this);
        m_queueRunner->considerRunning();
    }
    // Links of the launch waited for the store.
    const QStringList held = std::exchange(m_heldLinks, {});
    for (const QString &urlText : held)
        handleLink(urlText);
}

void AIReportSystemIntegration::startSystemIntegration()
{
    m_macOS->startMemoryPressureMonitoring(m_service->cacheService());
    if (m_notifications)
        m_notifications->requestAuthorization();
    veltoLog(lcAIReportLinks, "Velto")
        << "macOS integration initialized — memory pressure monitoring active, services registered";
}

bool AIReportSystemIntegration::handleLink(const QString &urlText)
{
    const AIReportLink link = AIReportLink::parse(urlText);
    if (link.kind == AIReportLink::Kind::NotReportLink)
        return false;
    if (link.kind == AIReportLink::Kind::Refused) {
        // Scheme and host only: the query may carry anything.
        veltoLog(lcAIReportLinks, "AIReportLinks") << "Refusing report link: " << link.refusal;
        return true;
    }
    if (!m_context) {
        m_heldLinks.append(urlText);
        return true;
    }
    followLink(link);
    return true;
}

void AIReportSystemIntegration::followLink(const AIReportLink &link)
{
    switch (link.kind) {
    case AIReportLink::Kind::SummarizeSelection:
        showServicesError(m_servicesProvider.summarizeText());
        return;
    case AIReportLink::Kind::GenerateFromSelection:
        showServicesError(m_servicesProvider.generateReportFromText());
        return;
    default:
        break;
    }
    // The intents and activities open the program first.
    if (m_deps.showMainWindow)
        m_deps.showMainWindow();
    switch (link.kind) {
    case AIReportLink::Kind::ViewReports:
        performViewIntent();
        return;
    case AIReportLink::Kind::GenerateReport:
        BackgroundTask::start(this,
            [intent = link.intent](
                QPointer<AIReportSystemIntegration> self, CancellationToken) -> QCoro::Task<> {
                try {
                    co_await self->performGenerateIntent(intent);
                } catch (const std::exception &) {
                    // Reported by the notification and the intent's signal.
                }
            });
        return;
    case AIReportLink::Kind::ViewReportActivity:
        if (const std::optional<QUuid> id = m_handoff->handleUserActivity(
                {AIReportHandoffManager::viewActivityType, link.activityUserInfo}))
            m_crossArea->openReport(*id);
        return;
    case AIReportLink::Kind::NewReportActivity:
        m_deps.center->post(AppNotificationName::requestAIReportGeneration);
        return;
    default:
        return;
    }
}

void AIReportSystemIntegration::showServicesError(const std::optional<QString> &error)
{
    if (error && m_notifications)
        m_notifications->postMessage(*error);
}

QCoro::Task<QString> AIReportSystemIntegration::performGenerateIntent(GenerateAIReportIntent intent)
{
    QPointer<AIReportSystemIntegration> self(this);
    if (!m_context) {
        const QString error = u"The local store is not open yet."_s;
        Q_EMIT generateIntentFinished({}, error);
        throw std::runtime_error(error.toStdString());
    }
    // Its own service, as every run of the intent: its cache starts empty.
    auto *service = new AIReportService(m_deps.client, m_deps.clock, this);
    service->setSettings(m_deps.settings);
    if (m_notifications)
        m_notifications->watch(service);
    const std::optional<QUuid> workspace = m_workspaceId ? m_workspaceId() : std::nullopt;
    const AIReportGenerationRequest request = intent.request(m_deps.clock->now(), workspace);
    QString reportId;
    std::exception_ptr failure;
    QString errorText;
    try {
        AIReport *report = co_await service->generate(request, *m_context, true, false);
        reportId = UuidText::upper(report->id());
    } catch (const AIReportError &error) {
        failure = std::current_exception();
        errorText = error.description();
    }
    if (self) {
        service->deleteLater();
        if (failure) {
            veltoLog(lcAIReportLinks, "GenerateAIReportIntent") << "Generation failed";
        } else {
            veltoLog(lcAIReportLinks, "GenerateAIReportIntent") << "Generated report " << reportId;
        }
        Q_EMIT generateIntentFinished(reportId, errorText);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return reportId;
}

void AIReportSystemIntegration::performViewIntent()
{
    m_deps.center->post(AppNotificationName::requestAIReportsView);
}
