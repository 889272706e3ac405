#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class NotificationCenter;

/// The screens an answer can link to, in the order their chips show.
enum class NeloAppDestination {
    Tracking,
    ExternalWork,
    Integrations,
    Clients,
    Invoices,
    AiReports,
    Settings
};

namespace NeloAppDestinations {

inline constexpr int maxChips = 4;

QList<NeloAppDestination> allCases();
QString rawValue(NeloAppDestination destination);
/// Exactly one of the seven raw values (case-sensitive), else none.
std::optional<NeloAppDestination> fromRawValue(const QString &text);
QString title(NeloAppDestination destination);
/// The icon set's name.
QString icon(NeloAppDestination destination);
/// The destinations the answer mentions, at most four, in the keyword table's order.
QList<NeloAppDestination> mentioned(const QString &answer);
/// Opens the screen through the app-wide navigation; Settings through `openSettings`.
void open(
    NeloAppDestination destination, NotificationCenter &center, const std::function<void()> &openSettings);

} // namespace NeloAppDestinations
