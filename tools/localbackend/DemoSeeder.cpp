#include "localbackend/DemoSeeder.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/PasswordHasher.h"

#include <QDateTime>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QVariant insertReturningId(Database &db, const QString &sql, const QVariantList &params)
{
    return db.query(sql + u" RETURNING id"_s, params).rows.first().first();
}

QString daysFromNow(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODateWithMs);
}

/// Invoicing to look at: the workspace's invoice settings and three invoices of the client, a
/// draft, a sent one past due with two reminders, and a paid one with its payment.
void seedInvoices(Database &db, const QVariant &workspace, const QVariant &client, const QString &userId)
{
    db.query(u"INSERT INTO workspace_invoice_settings (workspace_id, company_name, company_address,"
             u" bank_details, next_invoice_number) VALUES (?, ?, ?, ?, 3)"_s,
        {workspace, u"Demo Design Co."_s, u"1 Harbour Street\nPortsmouth"_s,
            u"IBAN GB00 DEMO 0000 0000 00"_s});
    const struct {
        QString number;
        QString status;
        int issued;
        int due;
        QString total;
        QString line;
    } invoices[] {
        {QString(), u"draft"_s, -2, 28, u"450"_s, u"Design review"_s},
        {u"1"_s, u"sent"_s, -45, -15, u"1200"_s, u"Homepage layout"_s},
        {u"2"_s, u"paid"_s, -60, -30, u"800"_s, u"Logo concepts"_s},
    };
    for (const auto &invoice : invoices) {
        const QVariant id = insertReturningId(db,
            u"INSERT INTO invoices (workspace_id, client_id, invoice_number, status, issued_at, due_at,"
            u" subtotal, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {workspace, client, invoice.number, invoice.status, daysFromNow(invoice.issued),
                daysFromNow(invoice.due), invoice.total, invoice.total});
        db.query(u"INSERT INTO invoice_line_items (invoice_id, description, quantity, rate, amount)"
                 u" VALUES (?, ?, 1, ?, ?)"_s,
            {id, invoice.line, invoice.total, invoice.total});
        if (invoice.status == u"paid"_s) {
            db.query(u"INSERT INTO invoice_payments (invoice_id, amount, paid_at, payment_method)"
                     u" VALUES (?, ?, ?, 'Bank transfer')"_s,
                {id, invoice.total, daysFromNow(-35)});
        }
        if (invoice.status == u"sent"_s) {
            for (const int daysPastDue : {5, 12}) {
                db.query(u"INSERT INTO invoice_reminders (invoice_id, workspace_id, client_id, sent_at,"
                         u" sent_by_user_id, recipient_email, days_past_due) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                    {id, workspace, client, daysFromNow(invoice.due + daysPastDue), userId,
                        u"billing@northwind.test"_s, daysPastDue});
            }
        }
    }
}

/// Something to track on a first start: a client, two projects and a few tasks, and invoices.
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
    seedInvoices(db, workspace, client, userId);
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
