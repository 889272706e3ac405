#pragma once

#include "reports/views/dashboard/DashboardBreakdowns.h"
#include "reports/views/dashboard/DashboardFigures.h"

#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

class AuthController;
class Clock;
class DashboardEntriesCache;
class DashboardScopedEntries;
class LiveTicker;
class ModelContext;
class Settings;
class TimerEngine;
struct ModelChange;

/// The half of the personal dashboard a view draws.
enum class PersonalDashboardPresentation { HeadlineTotals, Breakdowns };

/// The personal dashboard: the signed-in user's own time in the current workspace. One per
/// presentation: the headline rows (today, this week, this month against the same stretch before)
/// or this week's breakdowns by category and by project. While a timer runs, the shared one-second
/// tick recomputes the rows and each new minute the breakdowns. Main thread only; reads only.
class PersonalDashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Summary screen")
    Q_PROPERTY(bool showsHeadlines READ showsHeadlines CONSTANT)
    /// Three maps: title, valueText, comparisonText, icon, colorName, accessibleName.
    Q_PROPERTY(QVariantList headlineRows READ headlineRows NOTIFY headlinesChanged)
    /// Every category, most first: id, name, colorHex, share (of the categorised total), detailText.
    Q_PROPERTY(QVariantList categoryItems READ categoryItems NOTIFY breakdownsChanged)
    /// The first six of them.
    Q_PROPERTY(QVariantList legendItems READ legendItems NOTIFY breakdownsChanged)
    /// One row per project bar, most hours first: label, colorHex, fraction, annotation.
    Q_PROPERTY(QVariantList projectRows READ projectRows NOTIFY breakdownsChanged)
    /// The hours axis: fraction, text.
    Q_PROPERTY(QVariantList projectMarks READ projectMarks NOTIFY breakdownsChanged)
    Q_PROPERTY(double projectChartHeight READ projectChartHeight NOTIFY breakdownsChanged)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        /// Absent: no running timer and no server totals.
        TimerEngine *timer = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        QTimeZone zone = QTimeZone::systemTimeZone();
        /// The scoped entries kept across dashboards and visits; left out, the model keeps its own.
        DashboardEntriesCache *entries = nullptr;
    };

    PersonalDashboardModel(
        PersonalDashboardPresentation presentation, Services services, QObject *parent = nullptr);
    ~PersonalDashboardModel() override;

    PersonalDashboardPresentation presentation() const { return m_presentation; }
    bool showsHeadlines() const { return m_presentation == PersonalDashboardPresentation::HeadlineTotals; }

    /// The view came on screen (after its first frame): recomputes, rebuilding the scoped entries only
    /// when they are out of date. Until then the rows are empty.
    Q_INVOKABLE void shown();

    // Figures at the clock's now
    DashboardWindows windows() const;
    DashboardTimerFacts timerFacts() const;
    std::array<DashboardHeadline, 3> headlines();
    std::vector<TimeEntry *> thisWeekEntries();
    std::vector<ProjectChartPoint> weeklyProjectChartPoints();
    std::vector<CategoryBreakdownItem> weeklyCategoryBreakdown();

    QVariantList headlineRows() const { return m_headlineRows; }
    QVariantList categoryItems() const { return m_categoryItems; }
    QVariantList legendItems() const { return m_legendItems; }
    QVariantList projectRows() const { return m_projectRows; }
    QVariantList projectMarks() const { return m_projectMarks; }
    double projectChartHeight() const { return m_projectChartHeight; }

    /// Recomputes what the presentation shows now.
    void recomputeHeadlines();
    void recomputeBreakdowns();

Q_SIGNALS:
    void headlinesChanged();
    void breakdownsChanged();

private:
    void observe();
    void storeChanged(const ModelChange &change);
    void scopeMayHaveChanged();
    void timerChanged();
    void tick();
    void recompute();
    QDateTime now() const;
    qint64 weekStartDay() const;
    const DashboardScopedEntries &scopedEntries();

    PersonalDashboardPresentation m_presentation;
    Services m_services;
    QDateTime m_sessionCutoff;
    std::optional<QUuid> m_observedWorkspace;
    std::optional<QUuid> m_observedUser;
    LiveTicker *m_ticker = nullptr;
    qint64 m_lastBreakdownMinute = -1;
    QVariantList m_headlineRows;
    QVariantList m_categoryItems;
    QVariantList m_legendItems;
    QVariantList m_projectRows;
    QVariantList m_projectMarks;
    double m_projectChartHeight = 80;
};
