#include "ai/views/screen/sheets/AIReportSharingModel.h"

#include "ai/views/screen/sheets/ReportShareLink.h"
#include "models/AIReport.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

AIReportSharingModel::AIReportSharingModel(
    ModelContext *context, AIReport *report, SupabaseClient *client, SessionScope scope, QObject *parent)
    : QObject(parent)
    , m_report(report)
    , m_client(client)
    , m_scope(std::move(scope))
    , m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // The sheet follows the report: one that finishes syncing while it is open becomes shareable.
    if (context)
        connect(context, &ModelContext::changed, this, [this](const ModelChange &change) {
            if (change.touches<AIReport>())
                Q_EMIT reportChanged();
        });
}

QString AIReportSharingModel::title() const
{
    const AIReport *report = m_report.get();
    return report ? report->title() : QString();
}

QString AIReportSharingModel::dateRange() const
{
    const AIReport *report = m_report.get();
    return report ? report->formattedDateRange() : QString();
}

bool AIReportSharingModel::canShare() const
{
    const AIReport *report = m_report.get();
    return report && report->supabaseId().has_value() && report->isSyncedToCloud();
}

QString AIReportSharingModel::createTooltip() const
{
    return canShare() ? tr("Generate a secure share link for this report")
                      : tr("Report must be synced before sharing");
}

QStringList AIReportSharingModel::expirationTitles() const
{
    QStringList titles;
    for (const ShareExpiration expiration : allShareExpirations)
        titles.append(ShareExpirations::title(expiration));
    return titles;
}

int AIReportSharingModel::expirationIndex() const
{
    return int(std::find(allShareExpirations.begin(), allShareExpirations.end(), m_expiration)
        - allShareExpirations.begin());
}

void AIReportSharingModel::setExpirationIndex(int index)
{
    if (index < 0 || index >= int(allShareExpirations.size())
        || allShareExpirations[size_t(index)] == m_expiration)
        return;
    m_expiration = allShareExpirations[size_t(index)];
    Q_EMIT expirationChanged();
}

void AIReportSharingModel::setIncludeSummary(bool include)
{
    if (m_includeSummary == include)
        return;
    m_includeSummary = include;
    Q_EMIT includeSummaryChanged();
}

void AIReportSharingModel::createShareLink()
{
    const AIReport *report = m_report.get();
    if (m_generating || !m_link.isEmpty() || !report)
        return;
    if (!report->supabaseId()) {
        m_error = tr("Report must be synced to the cloud before sharing.");
        Q_EMIT stateChanged();
        return;
    }
    if (!m_client) {
        m_error = tr("Could not create share link. Please try again.");
        Q_EMIT stateChanged();
        return;
    }
    m_generating = true;
    m_error.clear();
    Q_EMIT stateChanged();
    const QJsonObject params
        = ReportShareLink::parameters(*report->supabaseId(), report->workspaceId(), m_expiration);
    BackgroundTask::start(this,
        [client = m_client, scope = m_scope, params](
            QPointer<AIReportSharingModel> self, CancellationToken token) -> QCoro::Task<> {
            QUrl link;
            QString error;
            try {
                const QJsonValue answer = co_await client->rpc(ReportShareLink::procedure, params);
                const QList<SharingTokenResponse> rows = SharingTokenResponse::listFromJson(answer);
                if (rows.isEmpty())
                    error = tr("Failed to create sharing token. Please try again.");
                else if (client)
                    link = ReportShareLink::link(client->url(), rows.first().token);
            } catch (const SupabaseError &failure) {
                error = ReportShareLink::failureMessage(failure);
            } catch (const std::exception &) {
                error = tr("Could not create share link. Please try again.");
            }
            // A link asked for by someone who has since signed out or switched is not theirs to see.
            if (!self || token.isCancelled() || !scope.isCurrent())
                co_return;
            self->finish(link, error);
        });
}

void AIReportSharingModel::finish(const QUrl &link, const QString &error)
{
    m_generating = false;
    m_link = link;
    m_error = error;
    Q_EMIT stateChanged();
}

void AIReportSharingModel::copyToClipboard()
{
    if (m_link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(shareLinkText());
    setCopiedToast(true);
    // Each copy's own wait: a second copy does not extend the first one's time.
    Waits::callAfter(
        m_clock, std::chrono::milliseconds(m_copiedToastMs), this, [this] { setCopiedToast(false); });
}

void AIReportSharingModel::setCopiedToast(bool shown)
{
    if (m_showCopiedToast == shown)
        return;
    m_showCopiedToast = shown;
    Q_EMIT showCopiedToastChanged();
}

void AIReportSharingModel::shareByEmail()
{
    if (m_link.isEmpty() || !m_opener)
        return;
    // "Include Summary": the recipient reads the summary in the message before opening the link.
    const AIReport *report = m_report.get();
    const QString summary = m_includeSummary && report ? report->summary().value_or(QString()) : QString();
    m_opener(ReportShareLink::mailto(m_link, summary));
}

void AIReportSharingModel::close()
{
    Q_EMIT closeRequested();
}
