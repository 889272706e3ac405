// Every editor of a stored record, opened and saved untouched as a person would (its Save button),
// leaves the record as it was: the store's row and the server's row hold the same values as
// before. The records carry what editors tend to lose: no colour of their own, no e-mail, a rate
// the task sheet does not show, an estimate and a stage. Any QML warning fails.
#include "EditorFixture.h"
#include "KitViewFixture.h"

#include "clients/views/ClientEditorModel.h"
#include "clients/views/EditTaskModel.h"
#include "clients/views/ProjectEditorModel.h"
#include "platform/foundation/UuidText.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <sqlite3.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ClientsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray unchangedClientQml = "import Velto.Clients\n"
                                      "ClientEditorView { required property var editor; model: editor }\n";
const QByteArray unchangedProjectQml = "import Velto.Clients\n"
                                       "ProjectEditorView { required property var editor; model: editor }\n";
const QByteArray unchangedSheetQml
    = "import Velto.Clients\n"
      "Rectangle { id: host; required property var env; property alias sheet: sheet\n"
      "EditTaskSheet { id: sheet; environment: host.env } }\n";

/// The store file's row of the record, column by column, read as the file holds it.
QVariantMap storedRow(const QString &path, const char *table, const QUuid &id)
{
    QVariantMap row;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return row;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM \"") + table + "\" WHERE id = ?";
    const QByteArray key = id.toRfc4122();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
                row.insert(QString::fromUtf8(sqlite3_column_name(statement, column)),
                    sqlite3_column_type(statement, column) == SQLITE_NULL
                        ? QVariant()
                        : QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, column))));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return row;
}

} // namespace

class EditorsUnchangedTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    KitViewFixture kit;
    Client *acme = nullptr;
    Project *site = nullptr;
    TaskItem *wireframes = nullptr;

    /// The server's row of the record, column by column.
    QVariantMap serverRow(const QString &table, const QUuid &backendId)
    {
        const localbackend::SqlRows rows = f->auth.backend().database().query(
            u"SELECT * FROM %1 WHERE id = ?"_s.arg(table), {UuidText::lower(backendId)});
        QVariantMap row;
        for (qsizetype column = 0; !rows.rows.isEmpty() && column < rows.columns.size(); ++column)
            row.insert(rows.columns.at(column), rows.rows.first().at(column));
        return row;
    }

    /// The record's row here and on the server before and after `openAndSave`, compared.
    template <typename Record>
    void leavesItAsItWas(const char *table, const QString &serverTable, Record *record,
        const std::function<void()> &openAndSave)
    {
        const QUuid id = record->id();
        const QUuid backendId = *record->supabaseId();
        const QVariantMap stored = storedRow(f->storePath(), table, id);
        const QVariantMap server = serverRow(serverTable, backendId);
        QVERIFY(!stored.isEmpty() && !server.isEmpty());
        openAndSave();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(storedRow(f->storePath(), table, id), stored);
        QCOMPARE(serverRow(serverTable, backendId), server);
    }

    /// Clicks the editor's Save as a person does and waits for it to end.
    void clickSave(QQuickView &view, QObject *editor, const char *finished)
    {
        // A sheet lets its model go once it closes.
        const QPointer<QObject> model(editor);
        QSignalSpy done(model, finished);
        QQuickItem *save = nullptr;
        QTRY_VERIFY((save = KitViewFixture::find(view.contentItem(), u"saveButton"_s)) && save->isVisible());
        QVERIFY(save->isEnabled());
        KitViewFixture::click(view, save);
        QTRY_COMPARE(done.count(), 1);
        QTRY_VERIFY(!model || !model->property("isSaving").toBool());
        QVERIFY(!model || model->property("syncErrorMessage").toString().isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<EditorFixture>();
        f->openStore(StoreConfiguration::file(f->storePath()));
        f->signIn();
        // A client as pulls bring it: no colour (the server keeps none), no e-mail.
        acme = f->addClient(u"Acme Studio"_s);
        acme->setDefaultRate(Decimal::fromString(u"85.50"));
        site = f->addProject(u"Website redesign"_s, acme, u"#5856D6"_s);
        site->setDefaultRate(Decimal::fromString(u"120"));
        // A task drawn in its project's colour, with a rate of its own and an estimate.
        wireframes = f->addTask(u"Wireframes"_s, site);
        wireframes->setBillable(false);
        wireframes->setEstimatedHours(8.5);
        wireframes->setStageName(u"Design"_s);
        f->context().save(u"fixture"_s);
        QCoro::waitFor(f->sync->createClient(*acme));
        QCoro::waitFor(f->sync->createProject(*site));
        QCoro::waitFor(f->sync->createTask(*wireframes));
        QVERIFY(acme->supabaseId() && site->supabaseId() && wireframes->supabaseId());
        QVERIFY(!f->context().hasChanges());
    }
    void cleanup() { f.reset(); }

    void clientEditor()
    {
        ClientEditorModel editor(f->environment.get(), acme);
        leavesItAsItWas("Client", u"clients"_s, acme, [&] {
            auto view = kit.show(
                unchangedClientQml, QSize(408, 700), {{u"editor"_s, QVariant::fromValue(&editor)}});
            QVERIFY(view);
            clickSave(*view, &editor, SIGNAL(saved()));
        });
    }

    void projectEditor()
    {
        ProjectEditorModel editor(f->environment.get(), site, nullptr);
        leavesItAsItWas("Project", u"projects"_s, site, [&] {
            auto view = kit.show(
                unchangedProjectQml, QSize(408, 760), {{u"editor"_s, QVariant::fromValue(&editor)}});
            QVERIFY(view);
            clickSave(*view, &editor, SIGNAL(saved()));
        });
    }

    void taskSheet()
    {
        leavesItAsItWas("TaskItem", u"tasks"_s, wireframes, [&] {
            auto view = kit.show(
                unchangedSheetQml, QSize(460, 820), {{u"env"_s, QVariant::fromValue(f->environment.get())}});
            QVERIFY(view);
            QObject *sheet = view->rootObject()->property("sheet").value<QObject *>();
            sheet->setProperty("taskId", UuidText::upper(wireframes->id()));
            QTRY_VERIFY(sheet->property("opened").toBool());
            auto *model = sheet->property("model").value<EditTaskModel *>();
            QVERIFY(model);
            clickSave(*view, model, SIGNAL(dismissRequested()));
        });
    }
};

QTEST_MAIN(EditorsUnchangedTest)
#include "tst_editorsunchanged.moc"
