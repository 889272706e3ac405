#pragma once

#include <QObject>
#include <QUuid>
#include <QVariantMap>

#include <optional>

class NotificationCenter;

/// A report activity handed to the program: its type and what it carries.
struct ReportUserActivity {
    QString activityType;
    /// Absent: the activity came without any.
    std::optional<QVariantMap> userInfo;
};

/// Reads the report activities handed to the program (on this desktop: the "velto://reports/view"
/// and "velto://reports/new" links): which report to open, or a generation to start.
class AIReportHandoffManager : public QObject {
    Q_OBJECT

public:
    static inline const QString viewActivityType = QStringLiteral("com.fernlake.Velto.view-ai-report");
    static inline const QString generateActivityType
        = QStringLiteral("com.fernlake.Velto.generate-ai-report");

    explicit AIReportHandoffManager(NotificationCenter *center, QObject *parent = nullptr);

    /// The report a view activity names (text "reportId" holding a UUID); a generate activity
    /// asks for the generation sheet and names none; any other names none.
    std::optional<QUuid> handleUserActivity(const ReportUserActivity &activity);

    /// The last report handed over; kept until another replaces it.
    const std::optional<QUuid> &handedOffReportId() const { return m_handedOffReportId; }

Q_SIGNALS:
    void handedOffReportIdChanged();

private:
    NotificationCenter *m_center;
    std::optional<QUuid> m_handedOffReportId;
};
