// The client editor's fields, save and undo, signed out and against the local backend.
#include "EditorFixture.h"

#include "clients/views/ClientEditorModel.h"
#include "clients/views/EditorInput.h"
#include "clients/views/ProjectEditorModel.h"
#include "models/WorkspaceInvoiceSettings.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString writeFailed
    = u"We couldn’t save that change to your workspace. Please refresh and try again."_s;

std::optional<Decimal> optionalRate(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

class ClientEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    void editStoresTheFieldsAsRead_data()
    {
        QTest::addColumn<std::optional<QString>>("storedColor");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedEmail");
        QTest::addColumn<QString>("typedRate");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<std::optional<QString>>("colorHex");
        QTest::addColumn<QString>("rate"); // empty: none
        const std::optional<QString> none;
        QTest::addRow("trimmed name and e-mail")
            << std::optional(u"#FF9500"_s) << u"  Acme \t"_s << u" ops@acme.test "_s << u"85.50"_s
            << u"Acme"_s << std::optional(u"ops@acme.test"_s) << std::optional(u"#FF9500"_s) << u"85.5"_s;
        QTest::addRow("a line break ends the name")
            << std::optional(u"#FF9500"_s) << u"Acme\n"_s << QString() << QString() << u"Acme\n"_s << none
            << std::optional(u"#FF9500"_s) << QString();
        // What the person did not touch keeps its stored value, none included.
        QTest::addRow("no colour keeps none")
            << none << u"Acme"_s << QString() << u"0"_s << u"Acme"_s << none << none << u"0"_s;
        QTest::addRow("an empty colour stays empty")
            << std::optional(QString()) << u"Acme"_s << QString() << u"-10"_s << u"Acme"_s << none
            << std::optional(QString()) << u"-10"_s;
        QTest::addRow("only spaces clear the rate")
            << none << u"Acme"_s << QString() << u"   "_s << u"Acme"_s << none << none << QString();
    }
    void editStoresTheFieldsAsRead()
    {
        QFETCH(std::optional<QString>, storedColor);
        QFETCH(QString, typedName);
        QFETCH(QString, typedEmail);
        QFETCH(QString, typedRate);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, email);
        QFETCH(std::optional<QString>, colorHex);
        QFETCH(QString, rate);
        Client *client = f->addClient(u"Old"_s, storedColor);
        client->setDefaultRate(optionalRate("120"));
        f->context().save(u"fixture"_s);
        ClientEditorModel editor(f->environment.get(), client);
        QCOMPARE(editor.selectedColorHex(), storedColor.value_or(u"#007AFF"_s));
        QCOMPARE(editor.defaultRateText(), u"120"_s);
        editor.setName(typedName);
        editor.setEmail(typedEmail);
        editor.setDefaultRateText(typedRate);
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        awaitBlocking(editor.saveClient());

        QCOMPARE(saved.count(), 1);
        QCOMPARE(client->name(), name);
        QCOMPARE(client->email(), email);
        QCOMPARE(client->colorHex(), colorHex);
        QCOMPARE(
            client->defaultRate(), rate.isEmpty() ? std::nullopt : optionalRate(rate.toLatin1().constData()));
        QVERIFY(!client->supabaseId());
        QVERIFY(!f->context().hasChanges());
    }

    // A client without a colour is drawn in its first active project's: the editor shows that one.
    void aClientWithoutColourShowsItsProjectsColour()
    {
        Client *client = f->addClient(u"Acme"_s);
        f->addProject(u"Website"_s, client, u"#5856D6"_s);
        f->addProject(u"Archive"_s, client, u"#FF3B30"_s)->setArchived(true);
        f->context().save(u"fixture"_s);
        ClientEditorModel editor(f->environment.get(), client);
        QCOMPARE(editor.selectedColorHex(), u"#5856D6"_s);
    }

    void saveIsDisabledUntilTheFormReads_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedRate");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("rateError");
        const QString rateError = u"Hourly rate must be a number like 85.50"_s;
        QTest::addRow("name of spaces and tabs") << u" \t "_s << QString() << true << QString();
        QTest::addRow("decimal comma") << u"Acme"_s << u"85,50"_s << true << rateError;
        QTest::addRow("currency sign") << u"Acme"_s << u"85 €"_s << true << rateError;
        QTest::addRow("plain rate") << u"Acme"_s << u"85.50"_s << false << QString();
        QTest::addRow("no rate") << u"Acme"_s << QString() << false << QString();
    }
    void saveIsDisabledUntilTheFormReads()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedRate);
        QFETCH(bool, disabled);
        QFETCH(QString, rateError);
        Client *client = f->addClient(u"Acme"_s);
        client->setDefaultRate(optionalRate("95"));
        f->context().save(u"fixture"_s);
        ClientEditorModel editor(f->environment.get(), client);
        editor.setName(typedName);
        editor.setDefaultRateText(typedRate);
        QCOMPARE(editor.isSaveDisabled(), disabled);
        QCOMPARE(editor.rateError(), rateError);

        // A save that starts anyway writes nothing: the old rate is not erased.
        awaitBlocking(editor.saveClient());
        if (disabled) {
            QCOMPARE(client->defaultRate(), optionalRate("95"));
            QCOMPARE(client->name(), u"Acme"_s);
        }
    }

    // A rate is in the workspace's currency: the field shows its symbol, not a fixed "$".
    void theRateShowsTheWorkspacesCurrency()
    {
        f->signIn();
        QCOMPARE(ClientEditorModel(f->environment.get(), nullptr).rateSymbol(), u"$"_s);
        f->context().insert(
            WorkspaceInvoiceSettings::make({.workspaceId = f->studioId, .defaultCurrency = u"EUR"_s}));
        f->context().save(u"fixture"_s);
        QCOMPARE(ClientEditorModel(f->environment.get(), nullptr).rateSymbol(), u"€"_s);
        Client *client = f->addClient(u"Acme"_s);
        QCOMPARE(ProjectEditorModel(f->environment.get(), nullptr, client).rateSymbol(), u"€"_s);
    }

    void newClientSignedOutIsStoredWithoutBackendId()
    {
        ClientEditorModel editor(f->environment.get(), nullptr);
        QVERIFY(!editor.isEditing());
        QCOMPARE(editor.selectedColorHex(), u"#007AFF"_s);
        editor.setName(u"Acme"_s);
        editor.setArchived(true);
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        awaitBlocking(editor.saveClient());

        QCOMPARE(saved.count(), 1);
        const std::vector<Client *> clients = f->context().fetch<Client>();
        QCOMPARE(clients.size(), size_t(1));
        QCOMPARE(clients.front()->email(), std::optional(QString()));
        QVERIFY(!clients.front()->isArchived());
        QVERIFY(!clients.front()->supabaseId());
        QCOMPARE(f->backendCount(u"clients"_s), 0);
    }

    void aSecondClientOfTheSameNameIsRefused()
    {
        f->signIn();
        f->addClient(u"Acme Studio"_s);
        ClientEditorModel editor(f->environment.get(), nullptr);
        editor.setName(u"  ACME studio\t"_s);
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        awaitBlocking(editor.saveClient());

        QCOMPARE(saved.count(), 0);
        QCOMPARE(editor.syncErrorMessage(), u"This workspace already has a client named “ACME studio”."_s);
        QCOMPARE(f->context().fetchCount<Client>(), 1);
        QCOMPARE(f->backendCount(u"clients"_s), 0);
        QVERIFY(!editor.isSaving());
    }

    void clientIsCreatedAndEditedOnTheBackend()
    {
        f->signIn();
        ClientEditorModel creator(f->environment.get(), nullptr);
        creator.setName(u"Acme"_s);
        creator.setEmail(u"ops@acme.test"_s);
        creator.setDefaultRateText(u"95.5"_s);
        awaitBlocking(creator.saveClient());
        QCOMPARE(creator.syncErrorMessage(), QString());
        Client *client = f->context().fetch<Client>().front();
        QVERIFY(client->supabaseId());
        QCOMPARE(f->backendRow(u"clients"_s, u"name, email, default_rate"_s, *client->supabaseId()),
            (QVariantList {u"Acme"_s, u"ops@acme.test"_s, 95.5}));

        ClientEditorModel editor(f->environment.get(), client);
        editor.setName(u"Acme Ltd"_s);
        editor.setArchived(true);
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        awaitBlocking(editor.saveClient());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f->backendRow(u"clients"_s, u"name, is_archived"_s, *client->supabaseId()),
            (QVariantList {u"Acme Ltd"_s, 1}));
        QVERIFY(!f->context().hasChanges());
    }

    void aFailedBackendWritePutsTheClientBack()
    {
        f->signIn();
        Client *client = f->addClient(u"Acme"_s, u"#FF9500"_s);
        client->setDefaultRate(optionalRate("95"));
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->updateClient(*client));
        const QDateTime updatedAt = client->updatedAt();
        f->auth.backend().stop();

        ClientEditorModel editor(f->environment.get(), client);
        editor.setName(u"Acme Ltd"_s);
        editor.setSelectedColorHex(u"#34C759"_s);
        editor.setDefaultRateText(u"120"_s);
        QSignalSpy saved(&editor, &ClientEditorModel::saved);
        editor.save();
        // The new values show while the write is awaited.
        QCOMPARE(client->name(), u"Acme Ltd"_s);
        QVERIFY(editor.isSaving());
        QTRY_VERIFY(!editor.isSaving());

        QCOMPARE(saved.count(), 0);
        QCOMPARE(editor.syncErrorMessage(), writeFailed);
        QCOMPARE(client->name(), u"Acme"_s);
        QCOMPARE(client->colorHex(), std::optional(u"#FF9500"_s));
        QCOMPARE(client->defaultRate(), optionalRate("95"));
        QCOMPARE(client->updatedAt(), updatedAt);
        QVERIFY(!f->context().hasChanges());
        // The form keeps what was typed, and the next try is possible.
        QCOMPARE(editor.name(), u"Acme Ltd"_s);
        QVERIFY(!editor.isSaveDisabled());
    }

    void aFailedLocalSaveIsUndoneAndShown()
    {
        f->openStore(StoreConfiguration::file(f->storePath()));
        const QUuid id = f->addClient(u"Acme"_s)->id();
        f->reopenReadOnly();
        Client *client = f->context().find<Client>(id);

        ClientEditorModel editor(f->environment.get(), client);
        editor.setName(u"Acme Ltd"_s);
        awaitBlocking(editor.saveClient());
        QVERIFY(!editor.syncErrorMessage().isEmpty());
        QCOMPARE(client->name(), u"Acme"_s);

        ClientEditorModel creator(f->environment.get(), nullptr);
        creator.setName(u"Globex"_s);
        awaitBlocking(creator.saveClient());
        QVERIFY(!creator.syncErrorMessage().isEmpty());
        QCOMPARE(f->context().fetchCount<Client>(), 1);
    }

    void clearedValuesStayClearedAfterAPull()
    {
        f->signIn();
        Client *client = f->context().insert(Client::make({.workspaceId = f->studioId,
            .name = u"Acme"_s,
            .email = u"ops@acme.test"_s,
            .defaultRate = optionalRate("95")}));
        f->context().save(u"fixture"_s);
        awaitBlocking(f->sync->createClient(*client));

        ClientEditorModel editor(f->environment.get(), client);
        editor.setEmail(QString());
        editor.setDefaultRateText(QString());
        awaitBlocking(editor.saveClient());
        QCOMPARE(editor.syncErrorMessage(), QString());
        awaitBlocking(f->sync->sync());

        QCOMPARE(client->email(), std::optional(QString()));
        QCOMPARE(client->defaultRate(), std::nullopt);
        const QVariantList row = f->backendRow(u"clients"_s, u"email, default_rate"_s, *client->supabaseId());
        QVERIFY(row.at(0).toString().isEmpty());
        QVERIFY(row.at(1).isNull());
    }

    void aClientDeletedDuringTheWriteIsNotWrittenAgain()
    {
        f->signIn();
        Client *client = f->addClient(u"Acme"_s);
        awaitBlocking(f->sync->updateClient(*client));
        const QUuid id = client->id();
        ClientEditorModel editor(f->environment.get(), client);
        editor.setName(u"Acme Ltd"_s);
        QSignalSpy closed(&editor, &ClientEditorModel::closeRequested);
        editor.save();
        QVERIFY(editor.isSaving());
        f->context().remove(client);
        f->context().save(u"a pull deleted it"_s);
        QTRY_COMPARE(closed.count(), 1);

        QVERIFY(!f->context().find<Client>(id));
        QVERIFY(!f->context().hasChanges());
        QVERIFY(editor.isSaveDisabled());
    }

    void aClientDeletedWhileOpenClosesTheEditor()
    {
        Client *client = f->addClient(u"Acme"_s);
        ClientEditorModel editor(f->environment.get(), client);
        QSignalSpy closed(&editor, &ClientEditorModel::closeRequested);
        f->context().remove(client);
        f->context().save(u"another window"_s);
        QCOMPARE(closed.count(), 1);
        awaitBlocking(editor.saveClient());
        QVERIFY(f->context().fetch<Client>().empty());
    }

    void aSaveFinishesAfterItsEditorClosed()
    {
        f->signIn();
        auto editor = std::make_unique<ClientEditorModel>(f->environment.get(), nullptr);
        editor->setName(u"Acme"_s);
        editor->save();
        editor.reset();
        QTRY_COMPARE(f->backendCount(u"clients"_s), 1);
        QTRY_VERIFY(f->context().fetch<Client>().front()->supabaseId().has_value());
    }
};

QTEST_GUILESS_MAIN(ClientEditorTest)
#include "tst_clienteditor.moc"
