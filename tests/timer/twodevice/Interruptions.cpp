// What the network and the operating system do in the middle of a write, of any kind of record: the
// answer lost after the server wrote, the network gone with it; and the program killed between two
// saves of one operation, the store as the disk held it then. Neither may undo a change or lose one.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Kind = SyncModel::Kind;

namespace {

constexpr int lostAnswerPercent = 8;
constexpr int killPercent = 4;

} // namespace

/// One kind of write: the request that carries it, what the person does that makes it, whether
/// that change is in the first save the operation makes, and what the program reads before the
/// person can make it (a kill during that read would be a kill before the change, not during it).
struct TwoDeviceRun::WriteKind {
    QString name;
    QByteArray request;
    std::function<void(TwoDeviceRun &, int)> write;
    bool savedFirst = true;
    std::function<void(TwoDeviceRun &, int)> readFirst = {};
};

const std::vector<TwoDeviceRun::WriteKind> &TwoDeviceRun::writeKinds()
{
    static const std::vector<WriteKind> kinds {
        {u"time entry"_s, "rpc/upsert_time_entry", [](TwoDeviceRun &run, int d) { run.uploadingWrite(d); }},
        {u"client"_s, "/rest/v1/clients",
            [](TwoDeviceRun &run, int d) { run.editTaxonomy(d, Kind::Client, run.chance(50)); }},
        {u"project"_s, "/rest/v1/projects",
            [](TwoDeviceRun &run, int d) { run.editTaxonomy(d, Kind::Project, run.chance(50)); }},
        {u"task"_s, "/rest/v1/tasks",
            [](TwoDeviceRun &run, int d) { run.editTaxonomy(d, Kind::Task, run.chance(50)); }},
        {u"invoice"_s, "/rest/v1/invoices", [](TwoDeviceRun &run, int d) { run.editInvoice(d); }},
        {u"invoice line"_s, "/rest/v1/invoice_line_items",
            [](TwoDeviceRun &run, int d) {
                run.draftInvoice(d, false);
                run.pushInvoice(d);
            },
            true, [](TwoDeviceRun &run, int d) { run.readTimeToInvoice(d); }},
        {u"payment"_s, "/rest/v1/invoice_payments", [](TwoDeviceRun &run, int d) { run.payInvoice(d); }},
        {u"activity rule"_s, "/rest/v1/activity_rules",
            [](TwoDeviceRun &run, int d) { run.m_activityRules->writeOnce(d); }},
        // Their first save is not the person's change: a kill before it loses the change itself.
        {u"invoice settings"_s, "/rest/v1/workspace_invoice_settings",
            [](TwoDeviceRun &run, int d) { run.saveInvoiceSettings(d); }, false},
        {u"report"_s, "/rest/v1/ai_reports", [](TwoDeviceRun &run, int d) { run.deleteReport(d); }, false},
        {u"preferences"_s, "/rest/v1/user_preferences",
            [](TwoDeviceRun &run, int d) { run.m_preferences->changeOnce(d); }, false},
    };
    return kinds;
}

void TwoDeviceRun::interruptSometimes()
{
    const DrawingFrom own(m_draws, m_interruptRandom);
    const int roll = pick(100);
    const int d = pick(SyncModel::devices);
    if (roll >= lostAnswerPercent + killPercent || !device(d).isLaunched() || !device(d).isOnline())
        return;
    // Past the guard that takes a stop within a second of the start for a double click.
    advance(2 + pick(3));
    if (roll < lostAnswerPercent)
        loseAnAnswer(d);
    else
        killDuringAWrite(d);
    settle();
    checkDevices();
}

void TwoDeviceRun::uploadingWrite(int d)
{
    if (pick(2) == 0)
        editEntry(d);
    else
        stop(d);
}

void TwoDeviceRun::loseAnAnswer(int d)
{
    const WriteKind &kind = writeKinds()[size_t(pick(int(writeKinds().size())))];
    if (kind.readFirst)
        kind.readFirst(*this, d);
    device(d).loseNextAnswerTo(kind.request, true);
    kind.write(*this, d);
    settle();
    if (device(d).stopLosingAnswers())
        log(d, u"loses the answer to its %1 write, the server wrote it, and goes offline"_s.arg(kind.name));
}

void TwoDeviceRun::killDuringAWrite(int d)
{
    std::vector<const WriteKind *> kinds;
    for (const WriteKind &kind : writeKinds()) {
        if (kind.savedFirst)
            kinds.push_back(&kind);
    }
    const WriteKind &kind = *kinds[size_t(pick(int(kinds.size())))];
    const QString image = device(d).fixture().dir.filePath(u"killed.sqlite"_s);
    if (kind.readFirst) {
        kind.readFirst(*this, d);
        settle();
    }
    // Most often the write reaches the server and its answer never reaches the program.
    if (chance(75))
        device(d).loseNextAnswerTo(kind.request);
    // Dead right after one of the operation's saves: the disk holds what that save wrote, and
    // nothing the program does after it leaves the computer.
    const int atSave = 1 + pick(3);
    int saves = 0;
    bool imaged = false;
    const std::vector<SyncModel::Record> learned = m_model->records();
    const QMap<QUuid, QJsonObject> heldBefore = entriesSeen(d);
    const QMetaObject::Connection watch
        = QObject::connect(&device(d).context(), &ModelContext::changed, [&, d] {
              if (imaged || ++saves < atSave)
                  return;
              device(d).imageStore(image);
              device(d).cutNetworkSilently();
              imaged = true;
          });
    kind.write(*this, d);
    settle();
    QObject::disconnect(watch);
    device(d).stopLosingAnswers();
    if (!imaged)
        device(d).imageStore(image);
    device(d).killAndRelaunch(image, m_scope);
    if (imaged)
        forgetChangesLostWithTheKill(d, learned, heldBefore);
    device(d).setOnline(true);
    log(d,
        u"is killed after save %1 of its %2 write and launched again"_s.arg(std::min(saves, atSave))
            .arg(kind.name));
}

void TwoDeviceRun::forgetChangesLostWithTheKill(
    int d, const std::vector<SyncModel::Record> &learned, const QMap<QUuid, QJsonObject> &heldBefore)
{
    // Still offline: the store is the image, and nothing saved after it left the computer.
    const QMap<QUuid, QJsonObject> held = entriesSeen(d);
    for (SyncModel::Record &record : m_model->records()) {
        if (record.kind != Kind::Entry)
            continue;
        const auto copy = std::find_if(learned.cbegin(), learned.cend(),
            [&](const SyncModel::Record &r) { return r.kind == Kind::Entry && r.localId == record.localId; });
        if (copy == learned.cend()
            || (copy->written[size_t(d)] == record.written[size_t(d)]
                && copy->deletedBy[size_t(d)] == record.deletedBy[size_t(d)]))
            continue;
        const QJsonObject was = heldBefore.value(record.localId);
        const QJsonObject now = held.value(record.localId);
        bool kept = held.contains(record.localId) != heldBefore.contains(record.localId);
        for (auto it = record.written[size_t(d)].cbegin(); it != record.written[size_t(d)].cend(); ++it) {
            if (copy->written[size_t(d)].value(it.key()) != it.value()
                && now.value(it.key()) != was.value(it.key()))
                kept = true;
        }
        if (kept)
            continue;
        record = *copy;
        log(d, u"never made its change of %1: the kill came first"_s.arg(record.label));
    }
}
