#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class Settings;
class TimeEntry;

/// The figures of one time entry on a new invoice: what the table shows and the save writes.
struct InvoiceEntryFigures {
    Decimal hours;
    Decimal rate;
    Decimal amount;
};

/// A closed range of instants: [start, end], both ends included.
struct InvoiceQuickRange {
    QDateTime start;
    QDateTime end;
};

/// The rules of the new-invoice sheet that do not depend on its state.
namespace NewInvoiceRules {

/// Hours from the entry's effective duration (seconds ÷ 3600 as a double, as the list has always
/// shown them), the effective hourly rate or 0, and their exact product.
InvoiceEntryFigures figures(const TimeEntry &entry, const Settings &settings, const QDateTime &now);

/// Whether the entry goes on the client's unbilled list: finished, the signed-in user's and in the
/// workspace, not invoiced, paid or non-billable, billable, and on a task of one of the projects.
bool isUnbilledClientEntry(const TimeEntry &entry, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &userId, const QSet<QUuid> &projectIds);

/// The calendar month holding `now` in `zone`, from midnight of its 1st to midnight of the next 1st.
InvoiceQuickRange thisMonth(const QDateTime &now, const QTimeZone &zone);
/// The month before: from its 1st to the 1st of the month holding `now`.
InvoiceQuickRange previousMonth(const QDateTime &now, const QTimeZone &zone);
/// From 15 calendar days before `now` at the same clock time (across a clock change too) up to `now`.
InvoiceQuickRange previousFifteenDays(const QDateTime &now, const QTimeZone &zone);

/// Grouped by the locale, exactly two places, ties to even: "1,234.50". Used for every figure the
/// sheet shows; its currency symbol goes in front by the caller.
QString formatSheetAmount(const Decimal &value, const QLocale &locale = QLocale());
/// Reads a number typed in the locale's form ("1,5" in German, "1,234.5" in English) into a Decimal;
/// none for text that is no number.
std::optional<Decimal> parseSheetNumber(const QString &text, const QLocale &locale = QLocale());

} // namespace NewInvoiceRules
