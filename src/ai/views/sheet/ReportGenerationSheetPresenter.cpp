#include "ai/views/sheet/ReportGenerationSheetPresenter.h"

#include "platform/foundation/AppNotificationName.h"

ReportGenerationSheetPresenter::ReportGenerationSheetPresenter(
    NotificationCenter &notifications, ReportGenerationSheetModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_request(notifications.observe(AppNotificationName::requestAIReportGeneration, this,
          [this](const AppNotification &) { present(); }))
{
}

void ReportGenerationSheetPresenter::present()
{
    // A second request (the assistant's hand-over and the Reports screen appearing) keeps the open
    // sheet and what was chosen on it; a preset handed over meanwhile still applies.
    if (m_sheet) {
        m_sheet->applyPendingPreset();
        Q_EMIT m_sheet->changed();
        return;
    }
    m_sheet = new ReportGenerationSheetModel(m_deps, this);
    connect(m_sheet, &ReportGenerationSheetModel::dismissed, this, &ReportGenerationSheetPresenter::dismiss);
    m_sheet->handleAppear();
    Q_EMIT sheetChanged();
}

void ReportGenerationSheetPresenter::dismiss()
{
    if (!m_sheet)
        return;
    m_sheet->deleteLater();
    m_sheet = nullptr;
    Q_EMIT sheetChanged();
}

void ReportGenerationSheetPresenter::refreshSession()
{
    if (m_sheet)
        m_sheet->refreshSession();
}
