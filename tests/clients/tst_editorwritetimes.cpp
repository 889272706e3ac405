// The client and project editors' writes against the local backend, with a second device: an edit
// is dated when it was made, also when the editor sends it before saving it.
#include "AwaitBlocking.h"
#include "TaxonomyTestBed.h"

#include "clients/TaxonomyEditWriter.h"
#include "localbackend/ServerClock.h"
#include "models/Client.h"
#include "models/Project.h"

#include <QTest>

using namespace Qt::StringLiterals;

/// A client and its project both devices of Ann agreed on; ten minutes later each changes one field
/// of them, the laptop in its editor, the desk as its clients screen does, at times before `now`.
struct Agreed {
    std::unique_ptr<TaxonomyDevice> laptop;
    std::unique_ptr<TaxonomyDevice> desk;
    TaxonomyTestBed &bed;
    bool ofProject;
    bool archive;
    QString column;
    Client *client = nullptr;
    Project *project = nullptr;
    QDateTime now;

    Agreed(TaxonomyTestBed &testBed, const QString &field)
        : laptop(testBed.device(u"ann@example.com"_s))
        , desk(testBed.device(u"ann@example.com"_s))
        , bed(testBed)
        , ofProject(field.startsWith(u"project"_s))
        , archive(field.endsWith(u"is_archived"_s))
        , column(field.section(u' ', 1))
    {
        client
            = laptop->context().insert(Client::make({.workspaceId = bed.workspaceId(), .name = u"Acme"_s}));
        project = laptop->context().insert(Project::make({.workspaceId = bed.workspaceId(),
            .name = u"Site"_s,
            .colorHex = u"#34C759"_s,
            .client = client}));
        laptop->context().save(u"fixture"_s);
        awaitBlocking(laptop->sync().sync());
        awaitBlocking(desk->sync().sync());
        QCOMPARE(desk->context().fetchCount<Project>(), 1);
        // Ten minutes pass for everyone, the server's clock and the devices' alike, so the offsets they
        // measured hold; the changes are made in them, each dated before `now`.
        localbackend::ServerClock::setOffsetMs(10 * 60'000);
        now = laptop->clock.now().addSecs(600);
        laptop->clock.setNow(now);
        desk->clock.setNow(now);
    }

    /// The field's value: 0 the agreed one, 1 and 2 two others.
    QJsonValue value(int which) const
    {
        static const QStringList names {u"Acme"_s, u"Acme Ltd"_s, u"Acme GmbH"_s};
        return archive ? QJsonValue(which != 0) : QJsonValue(names.at(which));
    }

    void editOnLaptop(int secondsAgo, int which)
    {
        TaxonomyEditWriter writer({&laptop->context(), &laptop->sync(), &laptop->clock, [] { return true; }});
        // The editor dates its change before its first wait; the answers then come at `now`.
        laptop->clock.setNow(now.addSecs(-secondsAgo));
        QCoro::Task<TaxonomyEditWriter::Result> write = [&] {
            if (ofProject) {
                TaxonomyEditWriter::ProjectEdit edit;
                edit.archived = which != 0;
                return writer.updateProject(ModelRef<Project>(project), edit);
            }
            TaxonomyEditWriter::ClientEdit edit;
            if (archive)
                edit.archived = which != 0;
            else
                edit.name = value(which).toString();
            return writer.updateClient(ModelRef<Client>(client), edit);
        }();
        laptop->clock.setNow(now);
        QVERIFY(!awaitBlocking(std::move(write)).failure);
    }

    /// Saved, not sent: the desk sends it when it syncs.
    void changeOnDesk(int secondsAgo, int which)
    {
        const QDateTime at = now.addSecs(-secondsAgo);
        if (ofProject) {
            Project *deskProject = desk->context().fetch<Project>().front();
            deskProject->setArchived(which != 0);
            deskProject->setUpdatedAt(at);
            deskProject->setNeedsSync(true);
        } else {
            Client *deskClient = desk->context().fetch<Client>().front();
            if (archive)
                deskClient->setArchived(which != 0);
            else
                deskClient->setName(value(which).toString());
            deskClient->setUpdatedAt(at);
            deskClient->setNeedsSync(true);
        }
        desk->context().save(u"clients screen"_s);
    }

    void syncBoth()
    {
        awaitBlocking(desk->sync().sync());
        awaitBlocking(laptop->sync().sync());
    }

    void verifyEverywhere(int which)
    {
        const QJsonValue expected = value(which);
        const QUuid rowId = *(ofProject ? project->supabaseId() : client->supabaseId());
        QCOMPARE(bed.row(ofProject ? u"projects"_s : u"clients"_s, rowId).value(column), expected);
        if (ofProject) {
            const Project *deskProject = desk->context().fetch<Project>().front();
            QCOMPARE(deskProject->isArchived(), which != 0);
            QVERIFY(!deskProject->needsSync());
            QCOMPARE(project->isArchived(), which != 0);
        } else {
            const Client *deskClient = desk->context().fetch<Client>().front();
            QCOMPARE(
                archive ? QJsonValue(deskClient->isArchived()) : QJsonValue(deskClient->name()), expected);
            QVERIFY(!deskClient->needsSync());
            QCOMPARE(archive ? QJsonValue(client->isArchived()) : QJsonValue(client->name()), expected);
        }
    }
};

/// The fields each case changes, as the editors and the clients screen change them.
void addFields()
{
    QTest::addColumn<QString>("field");
    QTest::addRow("client archived") << u"client is_archived"_s;
    QTest::addRow("client name") << u"client name"_s;
    QTest::addRow("project archived") << u"project is_archived"_s;
}

class EditorWriteTimesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TaxonomyTestBed> m_bed;

private Q_SLOTS:
    void init() { m_bed = std::make_unique<TaxonomyTestBed>(); }
    void cleanup()
    {
        localbackend::ServerClock::setOffsetMs(0);
        m_bed.reset();
    }

    // The laptop's editor changes a field and later changes it back; between the two the desk, not
    // told of either, changed it offline. The laptop's change back is the latest one and stays
    // everywhere, though the server then holds the value the desk last agreed on.
    void aChangeBackInTheEditorOutweighsAnEarlierOfflineChange_data() { addFields(); }
    void aChangeBackInTheEditorOutweighsAnEarlierOfflineChange()
    {
        QFETCH(QString, field);
        Agreed agreed(*m_bed, field);
        agreed.editOnLaptop(180, 1);
        agreed.changeOnDesk(120, 2);
        agreed.editOnLaptop(60, 0);
        agreed.syncBoth();
        agreed.verifyEverywhere(0);
    }

    // The desk changed a field online, then changed it back offline; the laptop, not told of the
    // first change, makes the same change in its editor after both. The server holds that value
    // already, so the laptop's write finds its row moved and only the field's time is left to send:
    // it must still go, or the desk's earlier change back wins when it reconnects.
    void anEditorsChangeToTheServersValueOutweighsAnEarlierOfflineChange_data() { addFields(); }
    void anEditorsChangeToTheServersValueOutweighsAnEarlierOfflineChange()
    {
        QFETCH(QString, field);
        Agreed agreed(*m_bed, field);
        agreed.changeOnDesk(180, 1);
        awaitBlocking(agreed.desk->sync().sync());
        agreed.changeOnDesk(120, 0);
        agreed.editOnLaptop(60, 1);
        agreed.syncBoth();
        agreed.verifyEverywhere(1);
    }
};

QTEST_MAIN(EditorWriteTimesTest)
#include "tst_editorwritetimes.moc"
