// The invoice rows and bodies as the backend's coder reads and writes them, and money that keeps
// every digit on its way through JSON.
#include "platform/foundation/Decimal.h"
#include "platform/foundation/ExactJson.h"
#include "platform/supabase/SupabaseJson.h"
#include "sync/RemoteJson.h"
#include "sync/invoices/InvoiceMerge.h"
#include "sync/invoices/RemoteInvoice.h"
#include "sync/invoices/RemoteWorkspaceInvoiceSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

QJsonObject invoiceRow()
{
    return QJsonDocument::fromJson(
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","workspace_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7",
            "client_id":"16fd2706-8baf-433b-82eb-8c7fada847da","invoice_number":"","status":"draft",
            "issued_at":"2026-12-01T09:00:00.000","due_at":"2026-12-31T09:00:00","notes":null,
            "subtotal":30,"tax_rate":0.085,"tax_amount":2.55,"total":32.55,"currency":"EUR",
            "invoice_prefix":"INV-","created_at":"2026-12-01T09:00:00.123+00:00",
            "updated_at":"2026-12-01T09:00:00.123Z","extra":"ignored"})")
        .object();
}

Decimal twentyMinutesAtNinety()
{
    // Hours from a double quotient, as the sheet computes them: not exactly a third.
    return *Decimal::fromJson(QJsonValue(1200 / 3600.0)) * Decimal(90);
}

} // namespace

class InvoiceRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A pull is merged a slice of invoices at a time: each line and payment goes with its invoice,
    // so it finds the invoice merged; those of invoices not pulled go with the last slice.
    void slicesKeepLinesAndPaymentsWithTheirInvoice()
    {
        const auto id = [](int n) { return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1); };
        PulledInvoices rows;
        for (int n : {1, 2, 3}) {
            RemoteInvoice invoice;
            invoice.id = id(n);
            rows.invoices.append(invoice);
        }
        for (const auto &[line, invoice] :
            {std::pair(11, 3), std::pair(12, 1), std::pair(13, 9), std::pair(14, 3)}) {
            RemoteInvoiceLineItem item;
            item.id = id(line);
            item.invoiceId = id(invoice);
            rows.lines.append(item);
        }
        for (const auto &[payment, invoice] : {std::pair(21, 2), std::pair(22, 9)}) {
            RemoteInvoicePayment paid;
            paid.id = id(payment);
            paid.invoiceId = id(invoice);
            rows.payments.append(paid);
        }
        const auto ids = [](const auto &list) {
            QList<QUuid> found;
            for (const auto &row : list)
                found.append(row.id);
            return found;
        };

        const QList<PulledInvoices> slices = InvoiceMerge::slices(rows, 2);
        QCOMPARE(slices.size(), 2);
        QCOMPARE(ids(slices[0].invoices), (QList<QUuid> {id(1), id(2)}));
        QCOMPARE(ids(slices[0].lines), (QList<QUuid> {id(12)}));
        QCOMPARE(ids(slices[0].payments), (QList<QUuid> {id(21)}));
        QCOMPARE(ids(slices[1].invoices), (QList<QUuid> {id(3)}));
        QCOMPARE(ids(slices[1].lines), (QList<QUuid> {id(11), id(13), id(14)}));
        QCOMPARE(ids(slices[1].payments), (QList<QUuid> {id(22)}));

        // Lines without any invoice pulled still make one slice.
        rows.invoices.clear();
        const QList<PulledInvoices> orphans = InvoiceMerge::slices(rows, 2);
        QCOMPARE(orphans.size(), 1);
        QCOMPARE(orphans[0].lines.size(), 4);
        QCOMPARE(orphans[0].payments.size(), 2);
    }

    void numbersKeepTheirDigitsThroughJson_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("more digits than a double")
            << QByteArray(R"({"a":29.999999999999997})") << u"29.999999999999997"_s
            << QByteArray(R"({"a":29.999999999999997})");
        QTest::newRow("a double holds it")
            << QByteArray(R"({"a":32.55})") << u"32.55"_s << QByteArray(R"({"a":32.55})");
        QTest::newRow("whole number") << QByteArray(R"({"a":90})") << u"90"_s << QByteArray(R"({"a":90})");
        QTest::newRow("exponent") << QByteArray(R"({"a":2.9999999999999997e1})") << u"29.999999999999997"_s
                                  << QByteArray(R"({"a":29.999999999999997})");
        QTest::newRow("digits inside a string stay text")
            << QByteArray(R"({"a":"29.999999999999997 1.0000000000000000001"})") << QString()
            << QByteArray(R"({"a":"29.999999999999997 1.0000000000000000001"})");
    }
    void numbersKeepTheirDigitsThroughJson()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, decimal);
        QFETCH(QByteArray, written);
        const QJsonObject parsed = SupabaseJson::parseValue(body).toObject();
        const QJsonValue a = parsed.value(u"a"_s);
        if (!decimal.isEmpty()) {
            QCOMPARE(Decimal::fromJson(a), Decimal::fromString(decimal));
            // Written back from the Decimal itself, digit for digit.
            const QJsonObject again {{u"a"_s, Decimal::fromString(decimal)->toJsonNumber()}};
            QCOMPARE(SupabaseJson::serialize(again), written);
        } else {
            QCOMPARE(SupabaseJson::serialize(parsed), written);
        }
    }

    void twentyMinutesAtNinetyReadsBackEqual()
    {
        const Decimal amount = twentyMinutesAtNinety();
        QVERIFY(amount != Decimal(30));
        const Decimal withTax = amount + amount * *Decimal::fromString(u"0.085"_s);
        for (const Decimal &value : {amount, withTax}) {
            const QByteArray body = SupabaseJson::serialize(QJsonObject {{u"v"_s, value.toJsonNumber()}});
            const QJsonObject back = SupabaseJson::parseValue(body).toObject();
            QCOMPARE(Decimal::fromJson(back.value(u"v"_s)), value);
        }
    }

    void invoiceRowsDecode()
    {
        const RemoteInvoice row = RemoteInvoice::fromJson(invoiceRow());
        QCOMPARE(row.issuedAt, QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
        QCOMPARE(row.dueAt, QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC));
        QVERIFY(!row.notes);
        QCOMPARE(row.taxRate, *Decimal::fromString(u"0.085"_s));
        QCOMPARE(row.total, *Decimal::fromString(u"32.55"_s));
        QCOMPARE(row.updatedAt, row.createdAt);
    }

    void badInvoiceRowsFail_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("quoted subtotal") << u"subtotal"_s << QJsonValue(u"30"_s);
        QTest::newRow("no created_at") << u"created_at"_s << QJsonValue(QJsonValue::Null);
        QTest::newRow("no currency") << u"currency"_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("a date alone") << u"issued_at"_s << QJsonValue(u"2026-12-01"_s);
    }
    void badInvoiceRowsFail()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject row = invoiceRow();
        if (value.isUndefined())
            row.remove(key);
        else
            row.insert(key, value);
        QVERIFY_THROWS_EXCEPTION(RemoteDecodingError, RemoteInvoice::fromJson(row));
    }

    void bodiesLeaveOutWhatIsAbsent()
    {
        const QUuid id = QUuid::createUuid();
        const RemoteInvoiceInsertPayload insert {id, QUuid::createUuid(), QUuid::createUuid(), QString(),
            u"draft"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 30), QTimeZone(3600)),
            QDateTime::currentDateTimeUtc(), std::nullopt, twentyMinutesAtNinety(), Decimal(), Decimal(),
            twentyMinutesAtNinety(), u"USD"_s, u"INV-"_s};
        const QJsonObject body = insert.toJson();
        QVERIFY(!body.contains(u"notes"_s));
        QVERIFY(!body.contains(u"created_at"_s) && !body.contains(u"updated_at"_s));
        QCOMPARE(body.value(u"invoice_number"_s).toString(), QString());
        QCOMPARE(body.value(u"id"_s).toString(), id.toString(QUuid::WithoutBraces).toUpper());
        // In UTC: half past midnight in Paris is the day before.
        QCOMPARE(body.value(u"issued_at"_s).toString(), u"2026-11-30T23:30:00.000"_s);
        QVERIFY(SupabaseJson::serialize(body).contains("\"subtotal\":29.999999999999997"));

        const RemoteInvoiceLineItemInsertPayload manual {QUuid::createUuid(), id, u"Design"_s, Decimal(2),
            Decimal(50), Decimal(100), std::nullopt, std::nullopt};
        QVERIFY(!manual.toJson().contains(u"time_entry_id"_s));
        QVERIFY(!manual.toJson().contains(u"project_name"_s));
        const RemoteTimeEntryBillingUpdatePayload unbilled {u"unbilled"_s, std::nullopt};
        QCOMPARE(unbilled.toJson().keys(), QStringList {u"billing_status"_s});
    }

    void emptiedSettingsTextsAreSent()
    {
        const RemoteWorkspaceInvoiceSettingsPayload payload {QUuid::createUuid(), QString(), QString(),
            QString(), u"EUR"_s, 14, 7, u"F-"_s, u""_s, *Decimal::fromString(u"0.2"_s)};
        const QJsonObject body = payload.toJson();
        for (const QString &key : {u"company_name"_s, u"company_address"_s, u"bank_details"_s, u"logo_url"_s})
            QCOMPARE(body.value(key), QJsonValue(QString()));
        // Only the onboarding names the payments account.
        QVERIFY(!body.contains(u"stripe_connected_account_id"_s));
        QVERIFY(!body.contains(u"id"_s) && !body.contains(u"updated_at"_s));

        QJsonObject row = QJsonDocument::fromJson(
            R"({"workspace_id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","company_name":null,
                "default_currency":"EUR","default_payment_days":14,"next_invoice_number":7,
                "invoice_prefix":"F-","tax_rate":0.2,"created_at":"2026-12-01T09:00:00Z",
                "updated_at":"2026-12-01T09:00:00Z"})")
                              .object();
        const RemoteWorkspaceInvoiceSettings settings = RemoteWorkspaceInvoiceSettings::fromJson(row);
        QVERIFY(!settings.companyName && !settings.logoUrl);
        QCOMPARE(settings.nextInvoiceNumber, 7);
        row.remove(u"default_payment_days"_s);
        QVERIFY_THROWS_EXCEPTION(RemoteDecodingError, RemoteWorkspaceInvoiceSettings::fromJson(row));
    }
};

QTEST_GUILESS_MAIN(InvoiceRowsTest)
#include "tst_invoicerows.moc"
