// The clients-screen stream: clients and projects archived and restored through the Clients
// screen's model, on- and offline (written through at once, or pending for the next pass; the other
// device and the server following), drawn from a random stream of its own.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"
#include "clients/views/ClientsViewModel.h"
#include "clients/views/EditorEnvironment.h"
#include "estimates/EstimateSource.h"
#include "platform/foundation/UuidText.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int clientsScreenPercent = 20;

class ScreenNoEstimates final : public EstimateSource {
public:
    bool hasEstimate(const QUuid &) const override { return false; }
    CategoryBudget budget(const QUuid &, EstimateCategory) const override { return {}; }
};

} // namespace

void TwoDeviceRun::clientsScreenSometimes()
{
    const DrawingFrom own(m_draws, m_clientsRandom);
    if (!chance(clientsScreenPercent))
        return;
    advance(1 + pick(3));
    const int d = pick(SyncModel::devices);
    archiveFromClientsScreen(d, chance(50) ? Kind::Client : Kind::Project);
    settle();
    checkDevices();
}

void TwoDeviceRun::archiveFromClientsScreen(int d, SyncModel::Kind kind)
{
    resolveClientIds();
    SyncDevice &on = device(d);
    ScreenNoEstimates estimates;
    EditorEnvironment editors(
        {&on.context(), &on.auth(), &on.taxonomy(), &on.fixture().notifications, &on.clock(), &estimates});
    ClientsViewModel screen({&on.context(), &on.auth(), &on.taxonomy(), &on.fixture().notifications,
        &on.fixture().settings, &on.clock(), &on.client(), &editors, QTimeZone::utc()});
    SyncModel::Record *record = nullptr;
    QString id;
    if (kind == Kind::Client) {
        const std::vector<Client *> clients = ordered<Client>(d);
        if (clients.empty())
            return log(d, u"has no client to archive on the clients screen"_s);
        Client *client = clients[pick(int(clients.size()))];
        record = recordOf(d, Kind::Client, client->id(), client->supabaseId());
        id = client->id().toString(QUuid::WithoutBraces);
    } else {
        const std::vector<Project *> projects = ordered<Project>(d);
        if (projects.empty())
            return log(d, u"has no project to archive on the clients screen"_s);
        Project *project = projects[pick(int(projects.size()))];
        record = recordOf(d, Kind::Project, project->id(), project->supabaseId());
        id = project->id().toString(QUuid::WithoutBraces);
    }
    if (!record)
        return log(d, u"archives on the clients screen what nobody made"_s);
    const QJsonObject seen = factsOf(d, *record);
    if (kind == Kind::Client)
        screen.toggleClientArchived(id);
    else
        screen.toggleProjectArchived(id);
    // The write-through runs under the editors' environment: let it finish while that lives.
    settle();
    writeChanged(d, *record, seen, {u"is_archived"_s});
    log(d, u"toggles archive of %1 on the clients screen"_s.arg(record->label));
}
