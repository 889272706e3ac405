#include "localbackend/DemoSeeder.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/PasswordHasher.h"

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QVariant insertReturningId(Database &db, const QString &sql, const QVariantList &params)
{
    return db.query(sql + u" RETURNING id"_s, params).rows.first().first();
}

/// Something to track on a first start: a client, two projects and a few tasks.
void seedWork(Database &db, const QVariant &workspace, const QString &userId)
{
    // The client's address is the local mailbox's: invoices and reminders to it print in the terminal.
    const QVariant client
        = insertReturningId(db, u"INSERT INTO clients (workspace_id, name, email) VALUES (?, ?, ?)"_s,
            {workspace, u"Northwind Studio"_s, u"billing@northwind.test"_s});
    const struct {
        QString name;
        QString color;
        QStringList tasks;
    } projects[] {
        {u"Website Redesign"_s, u"#007AFF"_s,
            {u"Homepage layout"_s, u"Content migration"_s, u"Design review"_s}},
        {u"Brand Refresh"_s, u"#AF52DE"_s, {u"Logo concepts"_s, u"Colour palette"_s}},
    };
    for (const auto &project : projects) {
        const QVariant projectId = insertReturningId(db,
            u"INSERT INTO projects (workspace_id, client_id, name, color_hex) VALUES (?, ?, ?, ?)"_s,
            {workspace, client, project.name, project.color});
        for (const QString &task : project.tasks) {
            db.query(u"INSERT INTO tasks (workspace_id, project_id, user_id, name) VALUES (?, ?, ?, ?)"_s,
                {workspace, projectId, userId, task});
        }
    }
}

} // namespace

QString DemoSeeder::seed(LocalBackend &backend, const QString &email, const QString &password)
{
    Database &db = backend.database();
    AuthStore &store = backend.auth().store();
    const int iterations = backend.settings().passwordIterations;
    return inTransaction(db, [&] {
        auto user = store.userByEmail(email.toLower());
        if (!user) {
            user = store.createUser(email, PasswordHasher::hash(password, iterations),
                QJsonObject {{u"full_name"_s, u"Demo User"_s}}, u"email"_s, true);
        } else if (!PasswordHasher::verify(password, user->passwordHash)) {
            // The password printed at start-up is the one that signs in.
            user->passwordHash = PasswordHasher::hash(password, iterations);
            store.saveProfile(*user);
        }
        // The operator vouches for the demo address (data files from before proofs were recorded).
        if (!store.emailProven(user->id))
            store.recordProof(user->id, true);
        const SqlRows owned = db.query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {user->id});
        if (owned.rows.isEmpty()) {
            const QVariant workspace = insertReturningId(db,
                u"INSERT INTO workspaces (name, owner_id) VALUES (?, ?)"_s, {u"Demo Workspace"_s, user->id});
            db.query(u"INSERT INTO workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'owner')"_s,
                {workspace, user->id});
            seedWork(db, workspace, user->id);
        }
        return user->id;
    });
}

} // namespace localbackend
