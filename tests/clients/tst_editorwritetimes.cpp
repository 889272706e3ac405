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
    void aChangeBackInTheEditorOutweighsAnEarlierOfflineChange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addRow("client archived") << u"client is_archived"_s;
        QTest::addRow("client name") << u"client name"_s;
        QTest::addRow("project archived") << u"project is_archived"_s;
    }
    void aChangeBackInTheEditorOutweighsAnEarlierOfflineChange()
    {
        QFETCH(QString, field);
        const bool ofProject = field.startsWith(u"project"_s);
        const bool archive = field.endsWith(u"is_archived"_s);
        auto laptop = m_bed->device(u"ann@example.com"_s);
        auto desk = m_bed->device(u"ann@example.com"_s);
        Client *client = laptop->context().insert(
            Client::make({.workspaceId = m_bed->workspaceId(), .name = u"Acme"_s}));
        Project *project = laptop->context().insert(Project::make({.workspaceId = m_bed->workspaceId(),
            .name = u"Site"_s,
            .colorHex = u"#34C759"_s,
            .client = client}));
        laptop->context().save(u"fixture"_s);
        awaitBlocking(laptop->sync().sync());
        awaitBlocking(desk->sync().sync());
        QCOMPARE(desk->context().fetchCount<Project>(), 1);
        // Ten minutes pass for everyone; the changes are made in them, a minute apart.
        localbackend::ServerClock::setOffsetMs(10 * 60'000);
        const QDateTime now = laptop->clock.now().addSecs(600);

        TaxonomyEditWriter writer({&laptop->context(), &laptop->sync(), &laptop->clock, [] { return true; }});
        const auto editOnLaptop = [&](int secondsAgo, bool changed) {
            laptop->clock.setNow(now.addSecs(-secondsAgo));
            TaxonomyEditWriter::Result result;
            if (ofProject) {
                TaxonomyEditWriter::ProjectEdit edit;
                edit.archived = changed;
                result = awaitBlocking(writer.updateProject(ModelRef<Project>(project), edit));
            } else {
                TaxonomyEditWriter::ClientEdit edit;
                if (archive)
                    edit.archived = changed;
                else
                    edit.name = changed ? u"Acme Ltd"_s : u"Acme"_s;
                result = awaitBlocking(writer.updateClient(ModelRef<Client>(client), edit));
            }
            QVERIFY(!result.failure);
        };
        editOnLaptop(180, true);
        // The desk's change, saved as its clients screen saves it.
        desk->clock.setNow(now.addSecs(-120));
        Client *deskClient = desk->context().fetch<Client>().front();
        Project *deskProject = desk->context().fetch<Project>().front();
        if (ofProject) {
            deskProject->setArchived(true);
            deskProject->setUpdatedAt(desk->clock.now());
            deskProject->setNeedsSync(true);
        } else {
            if (archive)
                deskClient->setArchived(true);
            else
                deskClient->setName(u"Acme GmbH"_s);
            deskClient->setUpdatedAt(desk->clock.now());
            deskClient->setNeedsSync(true);
        }
        desk->context().save(u"clients screen"_s);
        editOnLaptop(60, false);
        laptop->clock.setNow(now);
        desk->clock.setNow(now);

        awaitBlocking(desk->sync().sync());
        awaitBlocking(laptop->sync().sync());
        const QString column = field.section(u' ', 1);
        const QJsonValue expected = archive ? QJsonValue(false) : QJsonValue(u"Acme"_s);
        const QUuid rowId = *(ofProject ? project->supabaseId() : client->supabaseId());
        QCOMPARE(m_bed->row(ofProject ? u"projects"_s : u"clients"_s, rowId).value(column), expected);
        if (ofProject) {
            QVERIFY(!deskProject->isArchived());
            QVERIFY(!deskProject->needsSync());
        } else {
            QCOMPARE(
                archive ? QJsonValue(deskClient->isArchived()) : QJsonValue(deskClient->name()), expected);
            QVERIFY(!deskClient->needsSync());
        }
    }
};

QTEST_MAIN(EditorWriteTimesTest)
#include "tst_editorwritetimes.moc"
