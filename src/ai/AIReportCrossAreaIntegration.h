#pragma once

#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>

class NotificationCenter;

/// Opens a report from anywhere: the main window comes forward on the AI reports screen and,
/// a moment later, is told which report to select.
class AIReportCrossAreaIntegration : public QObject {
    Q_OBJECT

public:
    /// userInfo "reportId": the report's id as a QUuid.
    static inline const QString selectAIReport = QStringLiteral("selectAIReport");
    /// In the userInfo of "aiReportGenerationFinished": true when the generation answered with a
    /// report already stored, which the reports screen then shows instead of offering it for export.
    static inline const QString existingReportKey = QStringLiteral("existing");
    static constexpr std::chrono::milliseconds selectionDelay {300};

    AIReportCrossAreaIntegration(
        NotificationCenter *center, std::function<void()> showMainWindow, QObject *parent = nullptr);

    /// Shows the main window, asks for the reports screen, and selects the report 0.3 s later.
    void openReport(const QUuid &reportId);

private:
    NotificationCenter *m_center;
    std::function<void()> m_showMainWindow;
};
