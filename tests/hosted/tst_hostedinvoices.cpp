// The hosted schema's invoice rules on a real PostgreSQL server: numbers given by the server in one
// step, and the dates of changes kept within what the server knows.
#include "HostedDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString numberCall = u"SELECT public.assign_invoice_number(?::uuid)::text"_s;

} // namespace

class HostedInvoicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theServerNumbersFromItsCounterInOneStep();
    void aChangeIsDatedWithinWhatTheServerKnows();
    void anInvoiceDeleteIsDatedWhenItWasMade_data();
    void anInvoiceDeleteIsDatedWhenItWasMade();
    void aDeletedEntryNamesTheInvoiceThatBilledItWhileThatStands();
    void anEntryBroughtBackKeepsWhatTheUploadLeaves();

private:
    QUuid newUser(const QString &email);
    QUuid workspaceOf(const QUuid &owner);
    QString invoiceIn(const QUuid &user, const QUuid &workspace, const QString &number = u""_s);
    QString numberOf(const QString &invoice);
    int counterOf(const QUuid &workspace);

    std::unique_ptr<HostedDatabase> m_db;
};

void HostedInvoicesTest::initTestCase()
{
    m_db = std::make_unique<HostedDatabase>();
    QVERIFY2(m_db->error().isEmpty(), qPrintable(m_db->error()));
}

QUuid HostedInvoicesTest::newUser(const QString &email)
{
    const QUuid id = QUuid::createUuid();
    m_db->addUser(id, email);
    return id;
}

QUuid HostedInvoicesTest::workspaceOf(const QUuid &owner)
{
    const SqlOutcome created = m_db->as(owner, u"SELECT public.create_workspace(?)"_s, {u"Studio"_s}, true);
    if (!created.ok || created.rows.isEmpty())
        qFatal("create_workspace failed: %s", qPrintable(created.message));
    return QUuid::fromString(created.rows.first().first().toString());
}

QString HostedInvoicesTest::invoiceIn(const QUuid &user, const QUuid &workspace, const QString &number)
{
    const QString id = uuidText(QUuid::createUuid());
    const SqlOutcome made = m_db->as(user,
        u"INSERT INTO public.invoices (id, workspace_id, client_id, invoice_number) VALUES (?, ?, ?, ?)"_s,
        {id, uuidText(workspace), uuidText(QUuid::createUuid()), number}, true);
    if (!made.ok)
        qFatal("invoice insert failed: %s", qPrintable(made.message));
    return id;
}

QString HostedInvoicesTest::numberOf(const QString &invoice)
{
    const SqlOutcome row = m_db->asSuperuser(
        u"SELECT invoice_prefix || invoice_number FROM public.invoices WHERE id = ?"_s, {invoice});
    return row.rows.isEmpty() ? QString() : row.rows.first().first().toString();
}

int HostedInvoicesTest::counterOf(const QUuid &workspace)
{
    return m_db
        ->asSuperuser(
            u"SELECT next_invoice_number FROM public.workspace_invoice_settings WHERE workspace_id = ?"_s,
            {uuidText(workspace)})
        .rows.value(0)
        .value(0)
        .toInt();
}

void HostedInvoicesTest::theServerNumbersFromItsCounterInOneStep()
{
    const QUuid ana = newUser(u"ana@numbers.test"_s);
    const QUuid workspace = workspaceOf(ana);
    // Without settings the workspace gets them, and the first number is INV-1.
    const QString first = invoiceIn(ana, workspace);
    const SqlOutcome numbered = m_db->as(ana, numberCall, {first}, true);
    QVERIFY2(numbered.ok, qPrintable(numbered.message));
    QVERIFY(numbered.rows.first().first().toString().contains(u"\"invoice_number\": \"1\""_s));
    QCOMPARE(numberOf(first), u"INV-1"_s);
    QCOMPARE(counterOf(workspace), 2);

    // Numbers another invoice holds, bare or with the prefix, are skipped; a repeat keeps the number.
    invoiceIn(ana, workspace, u"2"_s);
    invoiceIn(ana, workspace, u"INV-3"_s);
    const QString second = invoiceIn(ana, workspace);
    QVERIFY(m_db->as(ana, numberCall, {second}, true).ok);
    QVERIFY(m_db->as(ana, numberCall, {second}, true).ok);
    QCOMPARE(numberOf(second), u"INV-4"_s);
    QCOMPARE(counterOf(workspace), 5);

    // The counter set higher elsewhere is where numbering goes on; it never goes back.
    QVERIFY(m_db->as(ana,
                    u"UPDATE public.workspace_invoice_settings SET next_invoice_number = 40, invoice_prefix "
                    u"= 'F-'"
                    u" WHERE workspace_id = ?"_s,
                    {uuidText(workspace)}, true)
                .ok);
    const QString third = invoiceIn(ana, workspace);
    QVERIFY(m_db->as(ana, numberCall, {third}, true).ok);
    QCOMPARE(numberOf(third), u"F-40"_s);
    QCOMPARE(counterOf(workspace), 41);

    // Only the workspace's managers number its invoices; a full counter is refused.
    const QUuid ben = newUser(u"ben@numbers.test"_s);
    const QString theirs = invoiceIn(ben, workspaceOf(ben));
    QCOMPARE(m_db->as(ana, numberCall, {theirs}).sqlState, u"P0002"_s);
    QCOMPARE(m_db->as(std::nullopt, numberCall, {theirs}).sqlState, u"42501"_s);
    QVERIFY(m_db->asSuperuser(u"UPDATE public.workspace_invoice_settings SET next_invoice_number = 2147483647"
                              u" WHERE workspace_id = ?"_s,
                    {uuidText(workspace)})
                .ok);
    QCOMPARE(m_db->as(ana, numberCall, {invoiceIn(ana, workspace)}).sqlState, u"22003"_s);
    QCOMPARE(counterOf(workspace), 2147483647);
}

void HostedInvoicesTest::aChangeIsDatedWithinWhatTheServerKnows()
{
    const QUuid ana = newUser(u"ana@dates.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString invoice = uuidText(QUuid::createUuid());
    const QDateTime today = QDateTime::currentDateTimeUtc();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate); };
    // The row's date: "now" when the server dated it itself, else the date it holds.
    const auto changedAt = [&] {
        return m_db
            ->asSuperuser(
                u"SELECT CASE WHEN changed_at > now() - interval '1 minute' AND changed_at <= now()"
                u" THEN 'now' ELSE to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')"
                u" END FROM public.invoices WHERE id = ?"_s,
                {invoice})
            .rows.first()
            .first()
            .toString();
    };
    const auto write = [&](const QString &notes, const QVariant &at) {
        return m_db
            ->as(ana, u"UPDATE public.invoices SET notes = ?, changed_at = ?::timestamptz WHERE id = ?"_s,
                {notes, at, invoice}, true)
            .ok;
    };
    // Made offline ten days ago: the change keeps its date, and a later one its own.
    QVERIFY(
        m_db->as(ana,
                u"INSERT INTO public.invoices (id, workspace_id, client_id, changed_at) VALUES (?, ?, ?, ?)"_s,
                {invoice, uuidText(workspace), uuidText(QUuid::createUuid()), day(10)}, true)
            .ok);
    QCOMPARE(changedAt(), day(10));
    QVERIFY(write(u"later"_s, day(5)));
    QCOMPARE(changedAt(), day(5));
    // An older date does not move the row's back; a write without one, or with one to come, is now.
    QVERIFY(write(u"older"_s, day(8)));
    QCOMPARE(changedAt(), day(5));
    QVERIFY(
        m_db->as(ana, u"UPDATE public.invoices SET notes = 'undated' WHERE id = ?"_s, {invoice}, true).ok);
    QCOMPARE(changedAt(), u"now"_s);
    QVERIFY(write(u"ahead"_s, today.addYears(1).toString(Qt::ISODate)));
    QCOMPARE(changedAt(), u"now"_s);
}

// A delete sent with when it was made (offline, long before it arrives) is kept as made then, within
// the invoice's life: never before it was created, never later than now. A plain DELETE is now.
void HostedInvoicesTest::anInvoiceDeleteIsDatedWhenItWasMade_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("expected");
    QTest::addRow("made offline") << true << 10 << u"named"_s;
    QTest::addRow("named before the invoice was made") << true << 120 << u"created"_s;
    QTest::addRow("named ahead of the server") << true << -60 << u"now"_s;
    QTest::addRow("a plain delete") << false << 0 << u"now"_s;
}

void HostedInvoicesTest::anInvoiceDeleteIsDatedWhenItWasMade()
{
    QFETCH(bool, named);
    QFETCH(int, minutesAgo);
    QFETCH(QString, expected);
    const QUuid ana = newUser(
        u"ana-%1@deletes.test"_s.arg(QString::fromUtf8(QTest::currentDataTag())).replace(u' ', u'-'));
    const QUuid workspace = workspaceOf(ana);
    const QString invoice = invoiceIn(ana, workspace);
    QVERIFY(
        m_db->asSuperuser(u"UPDATE public.invoices SET created_at = now() - interval '1 hour' WHERE id = ?"_s,
                {invoice})
            .ok);
    if (named) {
        const QString call
            = u"SELECT count(*) FROM public.delete_invoice(?::uuid, now() - ?::int * interval '1 minute')"_s;
        const SqlOutcome deleted = m_db->as(ana, call, {invoice, minutesAgo}, true);
        QVERIFY2(deleted.ok, qPrintable(deleted.message));
        QCOMPARE(deleted.rows.first().first().toInt(), 1);
        // Already gone: nothing more to delete, and the date stays.
        QCOMPARE(m_db->as(ana, call, {invoice, 1}, true).rows.first().first().toInt(), 0);
    } else {
        QVERIFY(m_db->as(ana, u"DELETE FROM public.invoices WHERE id = ?"_s, {invoice}, true).ok);
    }
    // Each date as its distance from now in whole minutes: the two statements run a moment apart.
    const SqlOutcome kept = m_db->asSuperuser(
        u"SELECT CASE WHEN d.deleted_at > now() - interval '1 minute' AND d.deleted_at <= now() THEN 'now'"
        u" WHEN d.deleted_at BETWEEN now() - interval '61 minutes' AND now() - interval '59 minutes'"
        u" THEN 'created'"
        u" WHEN d.deleted_at BETWEEN now() - interval '11 minutes' AND now() - interval '9 minutes'"
        u" THEN 'named' END FROM public.deleted_invoices d WHERE d.id = ?"_s,
        {invoice});
    QVERIFY2(kept.ok && kept.rows.size() == 1, qPrintable(kept.message));
    QCOMPARE(kept.rows.first().first().toString(), expected);
    QVERIFY(m_db->asSuperuser(u"SELECT 1 FROM public.invoices WHERE id = ?"_s, {invoice}).rows.isEmpty());
}

void HostedInvoicesTest::aDeletedEntryNamesTheInvoiceThatBilledItWhileThatStands()
{
    const QUuid ana = newUser(u"ana@deleted-billed.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const auto entryBilledOn = [&](const QString &invoice) {
        const QString id = uuidText(QUuid::createUuid());
        const SqlOutcome made = m_db->asSuperuser(u"INSERT INTO public.time_entries (id, user_id, "
                                                  u"workspace_id, started_at, billing_status, invoice_id)"
                                                  u" VALUES (?, ?, ?, now(), 'paid', ?)"_s,
            {id, uuidText(ana), uuidText(workspace), invoice});
        if (!made.ok)
            qFatal("time entry insert failed: %s", qPrintable(made.message));
        return id;
    };
    const auto deletedInvoiceOf = [&](const QString &entry) {
        return m_db
            ->asSuperuser(
                u"SELECT coalesce(invoice_id::text, '') FROM public.deleted_time_entries WHERE id = ?"_s,
                {entry})
            .rows.value(0)
            .value(0)
            .toString();
    };
    const QString invoice = invoiceIn(ana, workspace);
    const QString entry = entryBilledOn(invoice);
    QVERIFY(m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok);
    QCOMPARE(deletedInvoiceOf(entry), invoice);
    QVERIFY(m_db->as(ana, u"DELETE FROM public.invoices WHERE id = ?"_s, {invoice}, true).ok);
    QCOMPARE(deletedInvoiceOf(entry), QString());

    // A workspace going takes its billed entries and their invoices together, whichever goes first.
    const QString last = entryBilledOn(invoiceIn(ana, workspace));
    const SqlOutcome gone
        = m_db->asSuperuser(u"DELETE FROM public.workspaces WHERE id = ?"_s, {uuidText(workspace)});
    QVERIFY2(gone.ok, qPrintable(gone.message));
    QVERIFY(m_db->asSuperuser(u"SELECT 1 FROM public.time_entries WHERE id = ?"_s, {last}).rows.isEmpty());
}

void HostedInvoicesTest::anEntryBroughtBackKeepsWhatTheUploadLeaves()
{
    const QUuid ana = newUser(u"ana@brought-back.test"_s);
    const QUuid workspace = workspaceOf(ana);
    const QString invoice = invoiceIn(ana, workspace);
    const QString entry = uuidText(QUuid::createUuid());
    const QString chosen = QDateTime::currentDateTimeUtc().addDays(-10).toString(Qt::ISODateWithMs);
    const SqlOutcome made = m_db->asSuperuser(
        u"INSERT INTO public.time_entries (id, user_id, workspace_id, started_at, billing_status, invoice_id,"
        u" note, field_changed_at) VALUES (?, ?, ?, now(), 'invoiced', ?, 'first',"
        u" jsonb_build_object('billing_status', ?::text, 'note', ?::text))"_s,
        {entry, uuidText(ana), uuidText(workspace), invoice, chosen, chosen});
    QVERIFY2(made.ok, qPrintable(made.message));
    // An upload by a device that merged the last values: it changes the note, dated now, and carries
    // the billing as it was, with no date of its own.
    const QString bringBack
        = u"SELECT public.upsert_time_entry(p_id => ?, p_user_id => ?, p_started_at => now(),"
          u" p_workspace_id => ?, p_billing_status => ?, p_note => 'later',"
          u" p_field_changed_at => jsonb_build_object('note', now()::text))"_s;
    const auto row = [&] {
        const SqlOutcome read = m_db->asSuperuser(
            u"SELECT coalesce(invoice_id::text, ''), (field_changed_at ->> 'billing_status')::timestamptz"
            u" = ?::timestamptz, (field_changed_at ->> 'note')::timestamptz > now() - interval '1 minute'"
            u" FROM public.time_entries WHERE id = ?"_s,
            {chosen, entry});
        return read.rows.value(0);
    };
    const auto deleted
        = [&] { return m_db->as(ana, u"DELETE FROM public.time_entries WHERE id = ?"_s, {entry}, true).ok; };
    const struct {
        const char *what;
        bool invoiceGone;
        QString status;
        QString invoiceNamed;
        bool billingDateKept;
    } cases[] {
        {"billed on a standing invoice", false, u"invoiced"_s, invoice, true},
        {"billing changed by the upload", false, u"unbilled"_s, QString(), false},
        {"billed on an invoice deleted since", true, u"invoiced"_s, QString(), true},
    };
    for (const auto &c : cases) {
        QVERIFY(deleted());
        if (c.invoiceGone)
            QVERIFY(m_db->as(ana, u"DELETE FROM public.invoices WHERE id = ?"_s, {invoice}, true).ok);
        const SqlOutcome back
            = m_db->as(ana, bringBack, {entry, uuidText(ana), uuidText(workspace), c.status}, true);
        QVERIFY2(back.ok, qPrintable(QString::fromLatin1(c.what) + u": "_s + back.message));
        const QVariantList values = row();
        QVERIFY2(values.size() == 3, c.what);
        QVERIFY2(values.at(0).toString() == c.invoiceNamed, c.what);
        QVERIFY2(values.at(1).toBool() == c.billingDateKept, c.what);
        QVERIFY2(values.at(2).toBool(), c.what);
        // Set back to the billing kept before, on the invoice while it stands, for the next case.
        QVERIFY(m_db->asSuperuser(u"UPDATE public.time_entries SET billing_status = 'invoiced',"
                                  u" invoice_id = (SELECT id FROM public.invoices WHERE id = ?),"
                                  u" field_changed_at = jsonb_build_object('billing_status', ?::text)"
                                  u" WHERE id = ?"_s,
                        {invoice, chosen, entry})
                    .ok);
    }
}

QTEST_GUILESS_MAIN(HostedInvoicesTest)
#include "tst_hostedinvoices.moc"
