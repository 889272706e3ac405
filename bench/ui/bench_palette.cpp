// The command palette over 5 000 tasks with projects, clients and notes: each keystroke of a
// search, from the settled text to the updated list model, and the starting list. Budget: 8 ms
// each. Usage: bench_palette [rounds]
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "tracking/views/palette/CommandPaletteEntryListModel.h"
#include "tracking/views/palette/CommandPaletteLists.h"
#include "tracking/views/palette/CommandPaletteSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int taskCount = 5000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void show(CommandPaletteEntryListModel &list, const CommandPaletteEntries &entries, const QDateTime &now)
{
    CommandPaletteRowTexts::Context context;
    context.now = now;
    QList<CommandPaletteRow> rows;
    for (const CommandPaletteEntry &entry : entries)
        rows.append(CommandPaletteRowTexts::row(entry, context));
    list.setRows(rows, entries.isEmpty() ? QString() : entries.first().id, QString());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.info=false"_s);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    auto container = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    ModelContext &context = container->mainContext();
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    std::vector<Project *> projects;
    for (int c = 0; c < 50; ++c) {
        Client::Values clientValues;
        clientValues.name = u"Client %1"_s.arg(c);
        clientValues.workspaceId = workspace;
        Client *client = context.insert(Client::make(clientValues));
        for (int p = 0; p < 4; ++p) {
            Project::Values values;
            values.name = u"Project %1-%2"_s.arg(c).arg(p);
            values.workspaceId = workspace;
            values.client = client;
            projects.push_back(context.insert(Project::make(values)));
        }
    }
    for (int i = 0; i < taskCount; ++i) {
        TaskItem::Values values;
        values.name = u"Task %1 design review"_s.arg(i);
        values.userId = user;
        values.workspaceId = workspace;
        values.project = projects[size_t(i) % projects.size()];
        values.note = u"Notes for task %1, with the client's brief"_s.arg(i);
        values.lastUsedAt = now.addSecs(-i * 60);
        context.insert(TaskItem::make(values));
    }
    context.save(u"bench"_s);

    const QList<SidebarItem> visible {SidebarItem::Tracking, SidebarItem::Summary, SidebarItem::Clients};
    CommandPaletteEntryListModel list;
    CommandPaletteSearch::Inputs inputs {workspace, user, visible, true, {}};
    const QString typed = u"design rev"_s;
    std::vector<double> keystrokes;
    std::vector<double> starts;
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            CommandPaletteSearchResults results
                = CommandPaletteSearch::perform(typed.left(length), context, inputs);
            CommandPaletteListInputs in;
            in.searchText = typed.left(length);
            in.visibleItems = visible;
            in.results = &results;
            show(list, CommandPaletteLists::entries(in), now);
            keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QElapsedTimer timer;
        timer.start();
        CommandPaletteListInputs in;
        in.visibleItems = visible;
        in.recentTasks = CommandPaletteLists::recentTasks(context, workspace, user, std::nullopt);
        show(list, CommandPaletteLists::entries(in), now);
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double worstKey = *std::max_element(keystrokes.begin(), keystrokes.end());
    std::printf("keystroke: median %.2f ms, worst %.2f ms (budget 8 ms)\n", median(keystrokes), worstKey);
    std::printf("starting list: median %.2f ms (budget 8 ms)\n", median(starts));
    return median(keystrokes) < 8 && median(starts) < 8 ? 0 : 1;
}
