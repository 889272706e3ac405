// The Summary screen's stream: "Sync now" pressed on the drift banner of this week or this month,
// through the screen's model. It reads the period's rows, merges them as a pull does and uploads
// what waits, each over the row it read: nothing deleted comes back, no newer row is overwritten.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"
#include "reports/views/summary/SummarySyncCheck.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

constexpr int summaryScreenPercent = 10;

} // namespace

void TwoDeviceRun::summaryScreenSometimes()
{
    const DrawingFrom own(m_draws, m_summaryRandom);
    if (!chance(summaryScreenPercent))
        return;
    advance(1 + pick(3));
    syncNowOnSummaryScreen(pick(SyncModel::devices), chance(50) ? u"Week"_s : u"Month"_s);
    settle();
    checkDevices();
}

void TwoDeviceRun::syncNowOnSummaryScreen(int d, const QString &period)
{
    SyncDevice &on = device(d);
    SummaryWorkspaceModel::Services services {&on.context(), &on.auth(), &on.fixture().settings, &on.clock(),
        &on.fixture().notifications, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)};
    services.timer = &on.engine();
    SummaryWorkspaceModel screen(services);
    screen.selectPeriod(period);
    screen.screenShown();
    SummarySyncCheck &check = *screen.syncCheck();
    check.repairPeriodDrift();
    if (!check.isRepairing())
        return log(d, u"has nobody signed in to sync the %1 on the summary screen"_s.arg(period));
    for (int i = 0; i < 1000 && check.isRepairing(); ++i)
        settle();
    log(d,
        check.isRepairing() ? u"leaves Sync now of the %1 running on the summary screen"_s.arg(period)
                            : u"presses Sync now for the %1 on the summary screen"_s.arg(period));
}
