#include "app/shell/mainwindow/MainWindowScreens.h"

using namespace Qt::StringLiterals;

QVariantMap WorkspaceHeaderAction::toMap() const
{
    return {{u"title"_s, title}, {u"shortcut"_s, shortcut}, {u"help"_s, help}, {u"icon"_s, icon},
        {u"key"_s, key.toString(QKeySequence::PortableText)}, {u"notification"_s, notification},
        {u"available"_s, unavailableReason.isEmpty()}, {u"unavailableReason"_s, unavailableReason}};
}

namespace MainWindowScreens {

QString screenTitle(std::optional<SidebarItem> selection)
{
    return SidebarItems::rawValue(selection.value_or(SidebarItem::Tracking));
}

QString screenDescription(std::optional<SidebarItem> selection)
{
    switch (selection.value_or(SidebarItem::Tracking)) {
    case SidebarItem::Tracking:
        return u"Tracking screen with current timer, task list, Add Task action, and captured activity "
               u"timeline. "
               "Users start/stop work here, select tasks, create tasks, and review recent app/window activity."_s;
    case SidebarItem::CategoryReview:
        return u"Rules screen showing category management, app rules, and activity review cards. Apply once "
               "changes only the current activity, Remember creates a future rule, and Ignore dismisses "
               "without "
               "learning."_s;
    case SidebarItem::AiReports:
        return u"Reports screen for creating custom reports over selected clients, projects, tasks, and date "
               "ranges, then reviewing and exporting generated reports."_s;
    case SidebarItem::Summary:
        return u"Unified Summary screen for tracked-time charts, AI insights, category and project "
               u"breakdowns, "
               "task and billing summaries, date filters, ledger entries, and exports."_s;
    case SidebarItem::ExternalWork:
        return u"External Work screen for browsing connected Linear issues, mapping them to Velto projects, "
               "importing them as Velto tasks, and starting timers from external work items."_s;
    case SidebarItem::Clients:
        return u"Client and project management screen. Users add clients/projects, set project colors, "
               "estimates or budgets, and inspect project detail/time totals."_s;
    case SidebarItem::Estimates:
        return u"Estimates screen for creating staged estimates, linking them to clients and projects, and "
               "using those estimates as project drift baselines."_s;
    case SidebarItem::Invoices:
        return u"Invoices screen for creating invoices from tracked time, reviewing invoice details/line "
               "items/status, and sending invoices. Invoice defaults live in Settings > Billing/Invoice "
               "settings."_s;
    case SidebarItem::Team:
        return u"Workspace area for members, invitations, roles, "_s
            + u"integrations, and external work management. General app settings include Timer, Calendar, "
              "Billing/Invoice, AI, Shortcuts, and Backup tabs."_s;
    }
    return {};
}

bool isBuilt(std::optional<SidebarItem> selection)
{
    // One line per section, so a screen that lands changes only its own.
    switch (selection.value_or(SidebarItem::Tracking)) {
    case SidebarItem::Tracking:
    case SidebarItem::Clients:
        return true;
    case SidebarItem::Estimates:
        return true;
    case SidebarItem::Summary:
        return true;
    case SidebarItem::Invoices:
        return true;
    case SidebarItem::AiReports:
        return true;
    case SidebarItem::Team:
        return true;
    case SidebarItem::CategoryReview:
        return true;
    case SidebarItem::ExternalWork:
        return true;
    }
    return false;
}

QString unavailableText(std::optional<SidebarItem> selection)
{
    return u"%1 isn't available in this version of Velto."_s.arg(screenTitle(selection));
}

QString assistantUnavailableText()
{
    return u"The assistant isn't available in this version of Velto."_s;
}

namespace {

/// A header action with its key written as the desktop writes keys ("Ctrl+Shift+R"), in its
/// badge and in its help.
WorkspaceHeaderAction headerAction(const QString &title, const QString &help, const QString &icon,
    const QString &key, const QString &notification)
{
    const QKeySequence sequence(key, QKeySequence::PortableText);
    const QString keyText = sequence.toString(QKeySequence::NativeText);
    return WorkspaceHeaderAction {
        title, keyText, u"%1 (%2)"_s.arg(help, keyText), icon, sequence, notification, {}};
}

std::optional<WorkspaceHeaderAction> builtHeaderAction(
    std::optional<SidebarItem> selection, std::optional<UserRole> role, WorkspaceSection section)
{
    // Ctrl stands in for the Command key of the original key combinations.
    switch (selection.value_or(SidebarItem::Tracking)) {
    case SidebarItem::Tracking:
        return headerAction(u"Add Task"_s, u"Add task"_s, u"plus-circle"_s, u"Ctrl+N"_s, u"requestNewTask"_s);
    case SidebarItem::AiReports:
        return headerAction(u"Generate Report"_s, u"Generate report"_s, u"sparkle"_s, u"Ctrl+Shift+R"_s,
            u"requestAIReportGeneration"_s);
    case SidebarItem::Clients:
        if (!role || !UserRoles::isOwnerOrAdmin(*role))
            return std::nullopt;
        return headerAction(
            u"Add Client"_s, u"Add client"_s, u"plus-circle"_s, u"Ctrl+N"_s, u"requestNewClient"_s);
    case SidebarItem::Invoices:
        return headerAction(
            u"Add Invoice"_s, u"Add invoice"_s, u"file-plus"_s, u"Ctrl+N"_s, u"requestNewInvoice"_s);
    case SidebarItem::Team:
        if (section != WorkspaceSection::Members)
            return std::nullopt;
        return headerAction(
            u"Invite"_s, u"Invite user"_s, u"user-plus"_s, u"Ctrl+I"_s, u"requestTeamInvite"_s);
    case SidebarItem::CategoryReview:
    case SidebarItem::Summary:
    case SidebarItem::ExternalWork:
    case SidebarItem::Estimates:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<WorkspaceHeaderAction> headerAction(
    std::optional<SidebarItem> selection, std::optional<UserRole> role, WorkspaceSection section)
{
    std::optional<WorkspaceHeaderAction> action = builtHeaderAction(selection, role, section);
    // Generate Report opens its sheet over any screen, so it works before the Reports screen does.
    const bool worksAlone = selection == SidebarItem::AiReports;
    if (action && !isBuilt(selection) && !worksAlone)
        action->unavailableReason = unavailableText(selection);
    return action;
}

QVariantMap assistantContext(std::optional<SidebarItem> selection, WorkspaceSection section)
{
    const SidebarItem item = selection.value_or(SidebarItem::Tracking);
    QVariantMap context {{u"screenTitle"_s, screenTitle(item)},
        {u"sidebarItem"_s, SidebarItems::rawValue(item)}, {u"detail"_s, screenDescription(item)}};
    if (item == SidebarItem::Team)
        context.insert(u"workspaceSection"_s, WorkspaceSections::title(section));
    return context;
}

} // namespace MainWindowScreens
