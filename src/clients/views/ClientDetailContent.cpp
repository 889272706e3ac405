#include "clients/views/ClientDetailContent.h"

#include "clients/views/ClientCardTexts.h"
#include "clients/views/ClientRowMetrics.h"
#include "models/CNumberFormat.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "money/CurrencySymbols.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int projectSparklineDays = 21;
const QString systemGreenHex = u"#34C759"_s;
const QString systemOrangeHex = u"#FF9500"_s;
const QString systemRedHex = u"#FF3B30"_s;

QVariantMap detailTile(const QString &label, const QString &icon, const QString &tone, const QString &value)
{
    return {{u"label"_s, label}, {u"icon"_s, icon}, {u"tone"_s, tone}, {u"value"_s, value}};
}

const ClientDashboardStats::ProjectProgress *progressOf(const ClientDashboardStats *stats, const QUuid &id)
{
    if (!stats)
        return nullptr;
    const auto found = std::find_if(stats->projectProgresses.cbegin(), stats->projectProgresses.cend(),
        [&](const ClientDashboardStats::ProjectProgress &progress) { return progress.projectId == id; });
    return found == stats->projectProgresses.cend() ? nullptr : &*found;
}

} // namespace

namespace ClientDetailContents {

QVariantList statTiles(const ClientDashboardStats &stats, bool canManage, const QLocale &locale)
{
    QVariantList tiles {
        detailTile(u"Total Hours"_s, u"clock"_s, u"blue"_s, CNumberFormat::hours(stats.totalHours))};
    if (!canManage)
        return tiles;
    tiles.append(detailTile(u"Billable Revenue"_s, u"currency-dollar"_s, u"green"_s,
        stats.formattedCurrency(stats.billableRevenue, locale)));
    tiles.append(detailTile(u"Amount Invoiced"_s, u"file-text"_s, u"orange"_s,
        stats.formattedCurrency(stats.amountInvoiced, locale)));
    tiles.append(detailTile(u"Outstanding Balance"_s, u"warning"_s,
        stats.outstandingBalance > 0 ? u"red"_s : u"secondary"_s,
        stats.formattedCurrency(stats.outstandingBalance, locale)));
    return tiles;
}

QString otherCurrencyText(int count)
{
    if (count <= 0)
        return QString();
    return count == 1 ? u"1 invoice in another currency not counted"_s
                      : u"%1 invoices in other currencies not counted"_s.arg(count);
}

QList<ChartBar> hoursBars(const QList<DayHours> &days, const QLocale &locale)
{
    QList<ChartBar> bars;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const DayHours &day = days.at(i);
        bars.append({.value = day.hours,
            .axisLabel = i % 7 == 0 ? ClientCardTexts::axisDay(day.day, locale) : QString(),
            .toolTip = ClientCardTexts::dayToolTip(day.day, day.hours, locale)});
    }
    return bars;
}

QList<ChartBar> comparisonBars(const ClientDashboardStats &stats, const QLocale &locale)
{
    const auto row = [&](const QString &label, const Decimal &amount, const QString &colorHex) {
        return ChartBar {.value = amount.toDouble(),
            .colorHex = colorHex,
            .label = label,
            .valueText = stats.formattedCurrency(amount, locale)};
    };
    return {row(u"Billable"_s, stats.billableRevenue, systemGreenHex),
        row(u"Invoiced"_s, stats.amountInvoiced, systemOrangeHex),
        row(u"Outstanding"_s, stats.outstandingBalance,
            stats.outstandingBalance > 0 ? systemRedHex : QString())};
}

QString chartBarColorHex(const Client &client)
{
    for (const Project *project : client.projects()) {
        if (!project->isArchived())
            return project->colorHex();
    }
    return u"#007AFF"_s;
}

ClientProjectCard projectCard(const Project &project, const ClientDashboardStats *stats, bool canManage,
    const QString &currencyCode, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    ClientProjectCard card;
    card.projectId = project.id();
    card.name = project.name();
    card.colorHex = project.colorHex();
    card.isArchived = project.isArchived();
    card.taskChip = ClientCardTexts::count(project.tasks().size(), u"task"_s);

    ClientDayHours days(projectSparklineDays, now, zone);
    double localHours = 0;
    for (const TaskItem *task : project.tasks()) {
        for (const TimeEntry *entry : task->timeEntries()) {
            localHours += entry->effectiveDuration(now) / 3600.0;
            days.add(*entry);
        }
    }
    const ClientDashboardStats::ProjectProgress *progress = progressOf(stats, project.id());
    const double tracked = progress ? progress->actualHours : localHours;
    const bool hasEstimate = progress && progress->estimatedHours.has_value();
    const double estimated = hasEstimate ? progress->estimatedHours.value() : 0.0;
    card.trackedChip = CNumberFormat::hours(tracked) + u" tracked"_s;
    if (canManage && hasEstimate)
        card.estimateChip = CNumberFormat::hours(estimated) + u" est."_s;
    if (canManage && project.defaultRate())
        card.rateChip = CurrencySymbols::symbol(currencyCode) + project.defaultRate()->toString() + u"/hr"_s;
    if (canManage && hasEstimate && estimated > 0) {
        card.showsBudget = true;
        card.budgetFraction = std::min(1.0, tracked / estimated);
        card.isOverBudget = tracked > estimated;
    }
    for (const DayHours &day : days.days())
        card.sparkline.append({day.hours, ClientCardTexts::dayToolTip(day.day, day.hours, locale)});
    return card;
}

ClientDetailContent build(const Inputs &inputs)
{
    ClientDetailContent content;
    if (!inputs.client)
        return content;
    const Client &client = *inputs.client;
    content.hasClient = true;
    content.clientId = client.id().toString(QUuid::WithoutBraces);
    content.name = client.name();
    content.hasBackendId = client.supabaseId().has_value();
    const QList<QUuid> projectIds = inputs.metrics ? inputs.metrics->projectIds : QList<QUuid>();
    content.projectCountText = ClientCardTexts::count(projectIds.size(), u"project"_s);

    const ClientDashboardStats *stats = inputs.statsLoading ? nullptr : inputs.stats;
    content.statsState = inputs.statsLoading ? u"loading"_s : stats ? u"loaded"_s : u"failed"_s;
    if (stats) {
        content.tiles = statTiles(*stats, inputs.canManage, inputs.locale);
        if (inputs.canManage)
            content.otherCurrencyText = otherCurrencyText(stats->otherCurrencyInvoiceCount);
        const bool anyHours = std::any_of(stats->dailyHours.cbegin(), stats->dailyHours.cend(),
            [](const DayHours &day) { return day.hours > 0; });
        content.showsHoursChart = anyHours;
        double total = 0;
        for (const DayHours &day : stats->dailyHours)
            total += day.hours;
        content.hoursTotalText = CNumberFormat::hours(total) + u" total"_s;
        content.hoursBarColorHex = chartBarColorHex(client);
        content.hoursBars = hoursBars(stats->dailyHours, inputs.locale);
        content.showsComparison = inputs.canManage
            && (stats->billableRevenue > 0 || stats->amountInvoiced > 0 || stats->outstandingBalance > 0);
        content.comparisonBars = comparisonBars(*stats, inputs.locale);
    }
    for (const QUuid &id : projectIds) {
        if (const Project *project = inputs.context ? inputs.context->find<Project>(id) : nullptr) {
            content.cards.append(projectCard(*project, inputs.stats, inputs.canManage, inputs.currencyCode,
                inputs.now, inputs.zone, inputs.locale));
        }
    }
    return content;
}

} // namespace ClientDetailContents
