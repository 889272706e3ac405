#include "reports/views/dashboard/PersonalDashboardModel.h"

#include "backend/AuthController.h"
#include "kit/charts/ChartScale.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "reports/views/dashboard/DashboardEntriesCache.h"
#include "reports/views/dashboard/DashboardTexts.h"
#include "timer/TimerEngine.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// The legend lists this many categories; the bar shows them all.
constexpr qsizetype legendLimit = 6;

} // namespace

PersonalDashboardModel::PersonalDashboardModel(
    PersonalDashboardPresentation presentation, Services services, QObject *parent)
    : QObject(parent)
    , m_presentation(presentation)
    , m_services(std::move(services))
    , m_ticker(new LiveTicker(this))
{
    // Made before observe() connects: its notice of a save of entries comes before this model's.
    if (!m_services.entries)
        m_services.entries = new DashboardEntriesCache(*m_services.context, this);
    // The session window's start is taken once: later sessions still come in through the store.
    const qint64 retention = m_services.settings->integer(u"activityRetentionDays"_s).value_or(30);
    m_sessionCutoff = ActivitySession::retentionCutoff(retention, now());
    observe();
}

PersonalDashboardModel::~PersonalDashboardModel() = default;

QDateTime PersonalDashboardModel::now() const
{
    return m_services.clock->now();
}

qint64 PersonalDashboardModel::weekStartDay() const
{
    return m_services.settings->integer(u"weekStartDay"_s).value_or(1);
}

void PersonalDashboardModel::observe()
{
    AuthController *auth = m_services.auth;
    m_observedWorkspace = auth->workspaceId();
    m_observedUser = auth->authState().userId();
    connect(m_services.context, &ModelContext::changed, this, &PersonalDashboardModel::storeChanged);
    connect(auth, &AuthController::workspaceIdChanged, this, &PersonalDashboardModel::scopeMayHaveChanged);
    connect(auth, &AuthController::authStateChanged, this, &PersonalDashboardModel::scopeMayHaveChanged);
    connect(m_services.settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == u"weekStartDay"_s)
            recompute();
    });
    connect(m_ticker, &LiveTicker::tick, this, &PersonalDashboardModel::tick);
    if (TimerEngine *timer = m_services.timer) {
        connect(timer, &TimerEngine::currentEntryChanged, this, &PersonalDashboardModel::timerChanged);
        connect(timer, &TimerEngine::serverTotalsChanged, this, &PersonalDashboardModel::recomputeHeadlines);
        m_ticker->setActive(timer->isRunning());
    }
}

void PersonalDashboardModel::storeChanged(const ModelChange &change)
{
    if (change.touches<TimeEntry>()) {
        recompute();
        return;
    }
    if (!showsHeadlines() && (change.touches<ActivitySession>() || change.touches<ActivityCategory>()))
        recomputeBreakdowns();
}

void PersonalDashboardModel::scopeMayHaveChanged()
{
    const std::optional<QUuid> workspace = m_services.auth->workspaceId();
    const std::optional<QUuid> user = m_services.auth->authState().userId();
    if (workspace == m_observedWorkspace && user == m_observedUser)
        return;
    m_observedWorkspace = workspace;
    m_observedUser = user;
    recompute();
}

void PersonalDashboardModel::timerChanged()
{
    m_ticker->setActive(m_services.timer->isRunning());
    recompute();
}

void PersonalDashboardModel::tick()
{
    if (showsHeadlines()) {
        recomputeHeadlines();
        return;
    }
    // The breakdowns show minutes: a new minute of the running entry is worth a redraw.
    const qint64 minute = now().toSecsSinceEpoch() / 60;
    if (minute != m_lastBreakdownMinute)
        recomputeBreakdowns();
}

void PersonalDashboardModel::shown()
{
    recompute();
}

const DashboardScopedEntries &PersonalDashboardModel::scopedEntries()
{
    return m_services.entries->entries(m_services.auth->workspaceId(), m_services.auth->authState().userId());
}

void PersonalDashboardModel::recompute()
{
    if (showsHeadlines())
        recomputeHeadlines();
    else
        recomputeBreakdowns();
}

DashboardWindows PersonalDashboardModel::windows() const
{
    return DashboardWindows::at(now(), weekStartDay(), m_services.zone);
}

DashboardTimerFacts PersonalDashboardModel::timerFacts() const
{
    DashboardTimerFacts facts;
    const TimerEngine *timer = m_services.timer;
    if (!timer)
        return facts;
    if (timer->isRunning() && timer->currentEntry())
        facts.runningStart = timer->currentEntry()->startedAt();
    facts.elapsed = timer->isRunning() ? std::max(0.0, timer->elapsed()) : 0;
    facts.serverToday = timer->serverTodayTotal();
    facts.serverWeek = timer->serverWeekTotal();
    facts.serverMonth = timer->serverMonthTotal();
    facts.liveAddition = timer->runningSecondsSinceTotalsRefresh();
    return facts;
}

std::array<DashboardHeadline, 3> PersonalDashboardModel::headlines()
{
    return DashboardFigures::headlines(windows(), scopedEntries(), timerFacts());
}

std::vector<TimeEntry *> PersonalDashboardModel::thisWeekEntries()
{
    return scopedEntries().liveEntries(windows().week);
}

std::vector<ProjectChartPoint> PersonalDashboardModel::weeklyProjectChartPoints()
{
    return DashboardBreakdowns::projectPoints(thisWeekEntries(), now());
}

std::vector<CategoryBreakdownItem> PersonalDashboardModel::weeklyCategoryBreakdown()
{
    const QDateTime at = now();
    const DashboardWindow week = windows().week;
    const std::vector<ActivitySession *> sessions
        = m_services.context->fetch<ActivitySession>({[&](const ActivitySession &session) {
              return session.startedAt() >= m_sessionCutoff && week.contains(session.startedAt());
          }});
    const std::vector<DashboardWeekSession> weekSessions = DashboardBreakdowns::weekSessions(
        sessions, m_services.auth->workspaceId(), m_services.auth->authState().userId(), week, at);
    return DashboardBreakdowns::categoryBreakdown(thisWeekEntries(), weekSessions, at);
}

void PersonalDashboardModel::recomputeHeadlines()
{
    if (!showsHeadlines())
        return;
    QVariantList rows;
    for (const DashboardHeadline &row : headlines()) {
        const double delta = row.delta();
        const DashboardTexts::Trend trend = DashboardTexts::trend(delta);
        rows.append(QVariantMap {{u"title"_s, row.title},
            {u"valueText"_s, DashboardTexts::formattedDuration(row.value)},
            {u"comparisonText"_s, DashboardTexts::comparisonText(row.comparisonLabel, delta)},
            {u"icon"_s, DashboardTexts::trendIcon(trend)},
            {u"colorName"_s, DashboardTexts::trendColorName(trend)},
            {u"accessibleName"_s,
                DashboardTexts::accessibleRowLabel(row.title, row.value, row.comparisonLabel, delta)}});
    }
    if (rows == m_headlineRows)
        return;
    m_headlineRows = rows;
    Q_EMIT headlinesChanged();
}

void PersonalDashboardModel::recomputeBreakdowns()
{
    if (showsHeadlines())
        return;
    m_lastBreakdownMinute = now().toSecsSinceEpoch() / 60;
    const std::vector<CategoryBreakdownItem> categories = weeklyCategoryBreakdown();
    double categoryTotal = 0;
    for (const CategoryBreakdownItem &item : categories)
        categoryTotal += item.seconds;
    QVariantList items;
    for (const CategoryBreakdownItem &item : categories) {
        items.append(QVariantMap {{u"id"_s, item.id}, {u"name"_s, item.name}, {u"colorHex"_s, item.colorHex},
            {u"share"_s, item.seconds / std::max(categoryTotal, 1.0)},
            {u"detailText"_s,
                DashboardTexts::formattedDuration(item.seconds) + u" · "_s
                    + DashboardTexts::sharePercentText(item.seconds, categoryTotal)}});
    }

    const std::vector<ProjectChartPoint> points = weeklyProjectChartPoints();
    double largest = 0;
    for (const ProjectChartPoint &point : points)
        largest = std::max(largest, point.hours);
    // Whole-hour marks: the labels read "1h", "2h", … and never a rounded fraction.
    const double step = std::max(1.0, ChartScale::niceStep(largest / 4));
    const double axisMax = std::max(step, std::ceil(largest / step) * step);
    QVariantList rows;
    for (const ProjectChartPoint &point : points) {
        rows.append(QVariantMap {{u"id"_s, point.id.toString(QUuid::WithoutBraces)},
            {u"label"_s, point.clientName + u" — "_s + point.projectName}, {u"colorHex"_s, point.colorHex},
            {u"fraction"_s, std::clamp(point.hours / axisMax, 0.0, 1.0)},
            {u"annotation"_s, DashboardTexts::hoursAnnotationText(point.hours)}});
    }
    QVariantList marks;
    for (double mark = 0; mark <= axisMax + step / 2; mark += step)
        marks.append(
            QVariantMap {{u"fraction"_s, mark / axisMax}, {u"text"_s, DashboardTexts::hoursAxisLabel(mark)}});
    const double height = std::max(40.0 * double(points.size()) + 20, 80.0);

    if (items == m_categoryItems && rows == m_projectRows && marks == m_projectMarks
        && height == m_projectChartHeight)
        return;
    m_categoryItems = items;
    m_legendItems = items.mid(0, legendLimit);
    m_projectRows = rows;
    m_projectMarks = marks;
    m_projectChartHeight = height;
    Q_EMIT breakdownsChanged();
}
