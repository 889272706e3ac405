#pragma once

#include "clients/ClientDashboardStats.h"
#include "clients/views/ClientProjectCardsModel.h"
#include "kit/charts/ChartBar.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVariantList>

#include <optional>

class Client;
class ModelContext;
class Project;
struct ClientRowMetrics;

/// What the client detail shows of the selected client: header, statistics (tiles, the 30-day
/// chart, the billable comparison) and project cards. Built whole from the screen's state.
struct ClientDetailContent {
    bool hasClient = false;
    QString clientId;
    QString name;
    QString projectCountText;
    bool hasBackendId = false;
    /// "loading", "loaded" or "failed".
    QString statsState;
    /// Each {label, icon, tone, value}; tone is "blue", "green", "orange", "red" or "secondary".
    QVariantList tiles;
    /// Under the tiles: how many invoices in other currencies the money tiles leave out.
    QString otherCurrencyText;
    bool showsHoursChart = false;
    QString hoursTotalText;
    QString hoursBarColorHex;
    QList<ChartBar> hoursBars;
    bool showsComparison = false;
    /// Billable, Invoiced, Outstanding; colorHex empty means the secondary colour.
    QList<ChartBar> comparisonBars;
    QList<ClientProjectCard> cards;

    bool operator==(const ClientDetailContent &) const = default;
};

namespace ClientDetailContents {

struct Inputs {
    const ModelContext *context = nullptr;
    const Client *client = nullptr;
    const ClientRowMetrics *metrics = nullptr;
    const ClientDashboardStats *stats = nullptr;
    bool statsLoading = false;
    bool canManage = false;
    /// The workspace's currency, for project rates.
    QString currencyCode;
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
};

ClientDetailContent build(const Inputs &inputs);

QVariantList statTiles(const ClientDashboardStats &stats, bool canManage, const QLocale &locale);
/// "" for none, "1 invoice in another currency not counted", "N invoices in other currencies not counted".
QString otherCurrencyText(int count);
/// One bar per day; every seventh day, from the first, carries its axis label.
QList<ChartBar> hoursBars(const QList<DayHours> &days, const QLocale &locale);
QList<ChartBar> comparisonBars(const ClientDashboardStats &stats, const QLocale &locale);
/// The colour of the client's first active project, else "#007AFF".
QString chartBarColorHex(const Client &client);
ClientProjectCard projectCard(const Project &project, const ClientDashboardStats *stats, bool canManage,
    const QString &currencyCode, const QDateTime &now, const QTimeZone &zone, const QLocale &locale);

} // namespace ClientDetailContents
