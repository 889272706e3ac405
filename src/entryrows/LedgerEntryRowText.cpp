#include "entryrows/LedgerEntryRowText.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

QString LedgerEntryRowText::durationText(double seconds, bool running)
{
    const qlonglong whole = std::isfinite(seconds) && seconds > 0 ? qlonglong(seconds) : 0;
    const qlonglong hours = whole / 3600;
    const qlonglong minutes = (whole % 3600) / 60;
    if (running)
        return u"%1:%2:%3"_s.arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(whole % 60, 2, 10, QChar(u'0'));
    return u"%1:%2"_s.arg(hours).arg(minutes, 2, 10, QChar(u'0'));
}

QString LedgerEntryRowText::clientProjectLine(const TimeEntry &entry)
{
    const Project *project = entry.task() ? entry.task()->project() : nullptr;
    if (!project)
        return {};
    QStringList parts;
    if (const Client *client = project->client(); client && !client->name().trimmed().isEmpty())
        parts.append(client->name().trimmed());
    if (!project->name().trimmed().isEmpty())
        parts.append(project->name().trimmed());
    return parts.join(u" - "_s);
}

QString LedgerEntryRowText::billingMark(const TimeEntry &entry)
{
    if (entry.isRunning() || !entry.billingStatusRaw())
        return {};
    const std::optional<BillingStatus> status = billingStatusFromRaw(*entry.billingStatusRaw());
    if (status == BillingStatus::Invoiced || status == BillingStatus::Paid)
        return rawValue(*status);
    return {};
}

QString LedgerEntryRowText::taskName(const TimeEntry &entry)
{
    return entry.task() ? entry.task()->name() : u"Untitled"_s;
}

QString LedgerEntryRowText::colorHex(const TimeEntry &entry)
{
    return entry.task() ? entry.task()->displayColorHex() : untaskedColorHex.toString();
}
