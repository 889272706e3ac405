#include "localbackend/DemoSeeder.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/PasswordHasher.h"

namespace localbackend {

using namespace Qt::StringLiterals;

QString DemoSeeder::seed(LocalBackend &backend, const QString &email, const QString &password)
{
    Database &db = backend.database();
    AuthStore &store = backend.auth().store();
    return inTransaction(db, [&] {
        auto user = store.userByEmail(email.toLower());
        if (!user)
            user = store.createUser(email,
                PasswordHasher::hash(password, backend.settings().passwordIterations),
                QJsonObject {{u"full_name"_s, u"Demo User"_s}}, u"email"_s, true);
        const SqlRows owned = db.query(u"SELECT id FROM workspaces WHERE owner_id = ?"_s, {user->id});
        if (owned.rows.isEmpty()) {
            const SqlRows created
                = db.query(u"INSERT INTO workspaces (name, owner_id) VALUES (?, ?) RETURNING id"_s,
                    {u"Demo Workspace"_s, user->id});
            db.query(u"INSERT INTO workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'owner')"_s,
                {created.rows.first().first(), user->id});
        }
        return user->id;
    });
}

} // namespace localbackend
