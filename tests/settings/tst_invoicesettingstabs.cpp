// The Invoice and Billing tabs of the settings window against the local backend: number fields in
// the person's locale, the rate field as it is typed and cleared, and Save reaching the workspace's
// row (cleared fields too, during another settings run, refused for a member, refused without a
// workspace, nothing written when untouched), with one logo file per workspace.
#include "AwaitBlocking.h"
#include "SettingsFixture.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "settings/BillingSettingsTabModel.h"
#include "settings/InvoiceSettingsTabModel.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString annEmail = u"ann@example.com"_s;
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

/// A signed-in session (or none) with a store and the settings sync the Invoice tab saves through.
struct TabsFixture {
    SettingsFixture settings;
    std::unique_ptr<ModelContainer> store
        = ModelContainer::open(StoreConfiguration::memory(), modelTypes<WorkspaceInvoiceSettings>());
    WorkspaceInvoiceSettingsSyncService sync {settings.harness.client(), store->mainContext()};

    TabsFixture()
    {
        settings.context = &store->mainContext();
        settings.invoiceSettingsSync = &sync;
    }
    AuthController &auth() { return settings.harness.controller(); }
    ModelContext &context() { return store->mainContext(); }
    QUuid signIn(const QString &email = annEmail)
    {
        settings.harness.signIn(email);
        followScope();
        return *auth().authState().userId();
    }
    void followScope()
    {
        sync.setSessionScope(SessionScope(auth().authState().userId(), auth().workspaceId()));
    }
    template <typename Tab> std::unique_ptr<Tab> tab(const QLocale &locale = english)
    {
        auto made = std::make_unique<Tab>();
        made->setLocale(locale);
        made->setEnvironment(&settings.environment());
        made->start();
        return made;
    }
    std::unique_ptr<InvoiceSettingsTabModel> shownInvoiceTab()
    {
        auto made = tab<InvoiceSettingsTabModel>();
        made->setShown(true);
        // A fetch runs when the store has no settings for the workspace.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!sync.isSyncing(), 5000); }();
        return made;
    }
    QVariantMap row(const QUuid &workspace)
    {
        const auto rows = settings.harness.backend().database().query(
            u"SELECT company_name, invoice_prefix, next_invoice_number, tax_rate, logo_url, default_currency"
            u" FROM workspace_invoice_settings WHERE workspace_id = ?"_s,
            {UuidText::lower(workspace)});
        if (rows.rows.isEmpty())
            return {};
        const QVariantList &r = rows.rows.first();
        return {{u"company"_s, r.at(0)}, {u"prefix"_s, r.at(1)}, {u"next"_s, r.at(2)}, {u"tax"_s, r.at(3)},
            {u"logo"_s, r.at(4)}, {u"currency"_s, r.at(5)}};
    }
};

void save(InvoiceSettingsTabModel &tab)
{
    QSignalSpy finished(&tab, &InvoiceSettingsTabModel::saveFinished);
    tab.save();
    if (finished.isEmpty())
        QVERIFY(finished.wait(10000));
    QVERIFY(!tab.isSaving());
}

QString imageFile(const QString &folder, const QString &name, Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + u'/' + name;
    image.save(path);
    return path;
}

} // namespace

class InvoiceSettingsTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void numberFieldsReadTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tax with a full stop") << english << u"tax"_s << u"7.5"_s << true << u"7.5"_s;
        QTest::newRow("tax with a comma") << german << u"tax"_s << u"7,5"_s << true << u"7,5"_s;
        QTest::newRow("tax digits a double cannot hold")
            << english << u"tax"_s << u"19.000000000000000001"_s << true << u"19.000000000000000001"_s;
        QTest::newRow("tax that is no number") << english << u"tax"_s << u"abc"_s << false << u"0"_s;
        QTest::newRow("grouped number") << german << u"next"_s << u"1.234"_s << true << u"1.234"_s;
        QTest::newRow("number past the stepper")
            << english << u"next"_s << u"123456"_s << true << u"123,456"_s;
        QTest::newRow("fractional number") << english << u"next"_s << u"2.5"_s << false << u"1"_s;
        QTest::newRow("days") << english << u"days"_s << u" 45 "_s << true << u"45"_s;
        QTest::newRow("empty days") << english << u"days"_s << u""_s << false << u"30"_s;
    }
    void numberFieldsReadTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        TabsFixture f;
        auto tab = f.tab<InvoiceSettingsTabModel>(locale);
        if (field == u"tax"_s) {
            QCOMPARE(tab->setTaxRateText(typed), accepted);
            QCOMPARE(tab->taxRateText(), shown);
        } else if (field == u"next"_s) {
            QCOMPARE(tab->setNextInvoiceNumberText(typed), accepted);
            QCOMPARE(tab->nextInvoiceNumberText(), shown);
        } else {
            QCOMPARE(tab->setDefaultPaymentDaysText(typed), accepted);
            QCOMPARE(tab->defaultPaymentDaysText(), shown);
        }
    }

    void steppersStayInRange()
    {
        TabsFixture f;
        auto tab = f.tab<InvoiceSettingsTabModel>();
        tab->stepNextInvoiceNumber(-1);
        QCOMPARE(tab->nextInvoiceNumber(), 1);
        tab->setNextInvoiceNumberText(u"123456"_s);
        tab->stepNextInvoiceNumber(1);
        QCOMPARE(tab->nextInvoiceNumber(), 123456);
        tab->stepNextInvoiceNumber(-1);
        QCOMPARE(tab->nextInvoiceNumber(), InvoiceSettingsTabModel::maxInvoiceNumber);
        tab->setDefaultPaymentDaysText(u"0"_s);
        tab->stepPaymentDays(1);
        QCOMPARE(tab->defaultPaymentDays(), 1);
    }

    void billingRateFollowsTheField_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("typing");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("committed");
        QTest::newRow("whole rate") << english << QStringList {u"7"_s, u"75"_s} << 75.0 << u"75.00"_s;
        QTest::newRow("fraction") << english << QStringList {u"75"_s, u"75."_s, u"75.5"_s} << 75.5
                                  << u"75.50"_s;
        QTest::newRow("grouped in German") << german << QStringList {u"1.234,5"_s} << 1234.5 << u"1.234,50"_s;
        QTest::newRow("letters keep the last number")
            << english << QStringList {u"80"_s, u"80x"_s} << 80.0 << u"80x"_s;
        // Deleted character by character: the emptied field is no rate, not the 7 on the way.
        QTest::newRow("cleared") << english << QStringList {u"75"_s, u"7"_s, u""_s} << 0.0 << u"0.00"_s;
        QTest::newRow("negative") << english << QStringList {u"-5"_s} << -5.0 << u"-5.00"_s;
    }
    void billingRateFollowsTheField()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, typing);
        QFETCH(double, stored);
        QFETCH(QString, committed);
        TabsFixture f;
        auto tab = f.tab<BillingSettingsTabModel>(locale);
        tab->setShown(true);
        QCOMPARE(tab->rateText(), u"0.00"_s.replace(u'.', locale.decimalPoint()));
        QVERIFY(tab->defaultBillable());
        for (const QString &text : typing)
            tab->setRateText(text);
        QCOMPARE(
            f.settings.harness.settings().real(BillingSettingsTabModel::defaultHourlyRateKey).value_or(-1),
            stored);
        tab->setShown(false); // leaving the tab commits
        QCOMPARE(tab->rateText(), committed);
    }

    void billingShowsTheStoredRateAndBillable()
    {
        TabsFixture f;
        f.settings.harness.settings().setValue(BillingSettingsTabModel::defaultHourlyRateKey, 1234.5);
        auto tab = f.tab<BillingSettingsTabModel>();
        tab->setShown(true);
        QCOMPARE(tab->rateText(), u"1,234.50"_s);
        QSignalSpy billable(tab.get(), &BillingSettingsTabModel::defaultBillableChanged);
        tab->setDefaultBillable(false);
        QCOMPARE(billable.size(), 1);
        QCOMPARE(
            f.settings.harness.settings().boolean(BillingSettingsTabModel::defaultBillableKey).value_or(true),
            false);
    }

    void saveWritesTheWorkspaceRow()
    {
        TabsFixture f;
        f.settings.harness.createUser(annEmail);
        f.signIn();
        const QUuid workspace = *f.auth().workspaceId();
        auto tab = f.shownInvoiceTab();
        // The backend had no row: the fetch made local defaults.
        QCOMPARE(tab->invoicePrefix(), u"INV-"_s);
        QCOMPARE(tab->defaultPaymentDays(), 30);
        QCOMPARE(tab->defaultCurrency(), u"USD"_s);
        QVERIFY(tab->showCompanyName());

        tab->setCompanyName(u"Studio Ltd"_s);
        tab->setInvoicePrefix(u"F-"_s);
        tab->setNextInvoiceNumberText(u"7"_s);
        tab->setTaxRateText(u"7.5"_s);
        tab->chooseCurrency(1);
        save(*tab);
        QCOMPARE(tab->saveError(), QString());
        QVERIFY(tab->saveSuccess());
        QVariantMap row = f.row(workspace);
        QCOMPARE(row.value(u"company"_s).toString(), u"Studio Ltd"_s);
        QCOMPARE(row.value(u"prefix"_s).toString(), u"F-"_s);
        QCOMPARE(row.value(u"next"_s).toInt(), 7);
        QCOMPARE(*Decimal::fromString(row.value(u"tax"_s).toString()), dec("0.075"));
        QCOMPARE(row.value(u"currency"_s).toString(), u"EUR"_s);
        const WorkspaceInvoiceSettings *local
            = WorkspaceInvoiceSettings::forWorkspace(f.context(), workspace);
        QCOMPARE(local->taxRate(), dec("0.075"));
        QVERIFY(!local->needsSync());
        // "Settings saved" goes after a while.
        QTRY_VERIFY_WITH_TIMEOUT(!tab->saveSuccess(), 4000);

        // A cleared field is cleared on the backend and stays cleared on the next showing.
        tab->setCompanyName(QString());
        save(*tab);
        QCOMPARE(f.row(workspace).value(u"company"_s).toString(), QString());
        awaitBlocking(f.sync.fetchSettings(workspace));
        auto again = f.tab<InvoiceSettingsTabModel>();
        again->setShown(true);
        QCOMPARE(again->companyName(), QString());
        QCOMPARE(again->taxRateText(), u"7.5"_s);
    }

    // Saved untouched, the tab writes nothing: an invoice numbered meanwhile (here or on another
    // device) moved the next number on, and an old form must not take it back.
    void anUntouchedSaveKeepsWhatIsStored()
    {
        TabsFixture f;
        f.settings.harness.createUser(annEmail);
        f.signIn();
        const QUuid workspace = *f.auth().workspaceId();
        auto tab = f.shownInvoiceTab();
        tab->setNextInvoiceNumberText(u"7"_s);
        save(*tab);
        QCOMPARE(f.row(workspace).value(u"next"_s).toInt(), 7);

        WorkspaceInvoiceSettings *local = WorkspaceInvoiceSettings::forWorkspace(f.context(), workspace);
        local->setNextInvoiceNumber(8);
        local->setNeedsSync(true);
        f.context().save(u"an invoice numbered"_s);
        awaitBlocking(f.sync.updateSettings(*local));
        const QVariantMap before = f.row(workspace);
        QCOMPARE(before.value(u"next"_s).toInt(), 8);
        const QDateTime updated = local->updatedAt();

        save(*tab);
        QCOMPARE(tab->saveError(), QString());
        QVERIFY(tab->saveSuccess());
        QCOMPARE(local->nextInvoiceNumber(), 8);
        QCOMPARE(local->updatedAt(), updated);
        QCOMPARE(f.row(workspace), before);
    }

    void saveDuringAnotherSettingsRunReachesTheBackend()
    {
        TabsFixture f;
        f.settings.harness.createUser(annEmail);
        f.signIn();
        const QUuid workspace = *f.auth().workspaceId();
        auto tab = f.shownInvoiceTab();
        tab->setCompanyName(u"During a fetch"_s);
        auto fetch = f.sync.fetchSettings(workspace);
        QVERIFY(f.sync.isSyncing());
        save(*tab);
        QCOMPARE(tab->saveError(), QString());
        QVERIFY(tab->saveSuccess());
        QCOMPARE(f.row(workspace).value(u"company"_s).toString(), u"During a fetch"_s);
    }

    void saveWithoutAWorkspaceIsRefused()
    {
        TabsFixture f;
        auto tab = f.shownInvoiceTab();
        tab->setCompanyName(u"Nowhere"_s);
        save(*tab);
        QVERIFY(tab->saveError().startsWith(u"Choose a workspace"_s));
        QVERIFY(!tab->saveSuccess());
        QCOMPARE(f.context().fetchCount<WorkspaceInvoiceSettings>(), 0);
        // Every further try is refused the same way and still makes nothing.
        save(*tab);
        QCOMPARE(f.context().fetchCount<WorkspaceInvoiceSettings>(), 0);
    }

    void membersSaveShowsTheRefusal()
    {
        TabsFixture f;
        const QString owner = f.settings.harness.createUser(u"owner@example.com"_s);
        const QString member = f.settings.harness.createUser(annEmail);
        const QString studio = f.settings.harness.createWorkspace(owner, u"Studio"_s);
        f.settings.harness.addMember(studio, member, u"member"_s, u"2026-01-02T00:00:00.000Z"_s);
        f.signIn();
        if (f.auth().workspaceId() != QUuid::fromString(studio)) {
            f.auth().requestSwitchWorkspace(studio);
            QTRY_VERIFY(f.auth().workspaceId() == QUuid::fromString(studio));
            f.followScope();
        }
        auto tab = f.shownInvoiceTab();
        tab->setCompanyName(u"Mine"_s);
        save(*tab);
        QVERIFY2(tab->saveError().startsWith(u"Saved locally but cloud sync failed: "_s),
            qPrintable(tab->saveError()));
        QVERIFY(f.row(QUuid::fromString(studio)).isEmpty());
        const auto *local = WorkspaceInvoiceSettings::forWorkspace(f.context(), QUuid::fromString(studio));
        QCOMPARE(local->companyName(), u"Mine"_s);
        QVERIFY(local->needsSync());
    }

    void eachWorkspaceKeepsItsLogo()
    {
        TabsFixture f;
        const QString user = f.settings.harness.createUser(annEmail);
        const QString a = f.settings.harness.createWorkspace(user, u"A"_s, u"2026-01-01T00:00:00.000Z"_s);
        const QString b = f.settings.harness.createWorkspace(user, u"B"_s, u"2026-01-02T00:00:00.000Z"_s);
        f.signIn();
        QTemporaryDir pictures;
        const QString red = imageFile(pictures.path(), u"logo.png"_s, Qt::red);
        const QString blue = imageFile(pictures.path(), u"other.png"_s, Qt::blue);

        const auto chooseAndSave = [&](const QString &workspace, const QString &file, QString &path) {
            if (f.auth().workspaceId() != QUuid::fromString(workspace)) {
                f.auth().requestSwitchWorkspace(workspace);
                QTRY_VERIFY(f.auth().workspaceId() == QUuid::fromString(workspace));
                f.followScope();
            }
            auto tab = f.shownInvoiceTab();
            tab->chooseLogo(QUrl::fromLocalFile(file));
            QVERIFY(!tab->logoPreview().isEmpty());
            save(*tab);
            QCOMPARE(tab->saveError(), QString());
            path = tab->logoPath();
        };
        QString logoA;
        QString logoB;
        chooseAndSave(a, red, logoA);
        chooseAndSave(b, blue, logoB);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(logoA != logoB);
        QCOMPARE(QImage(logoA).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QImage(logoB).pixelColor(0, 0), QColor(Qt::blue));
        const auto *settingsA = WorkspaceInvoiceSettings::forWorkspace(f.context(), QUuid::fromString(a));
        QCOMPARE(settingsA->logoPath().value_or(QString()), QFileInfo(logoA).canonicalFilePath());
        QCOMPARE(f.row(QUuid::fromString(a)).value(u"logo"_s).toString(), logoA);

        // Removing without saving leaves the stored logo for the next showing.
        auto tab = f.shownInvoiceTab();
        tab->removeLogo();
        QCOMPARE(tab->logoPath(), QString());
        tab->setShown(false);
        tab->setShown(true);
        QCOMPARE(tab->logoPath(), logoB);

        tab->chooseLogo(QUrl::fromLocalFile(pictures.filePath(u"notes.txt"_s)));
        QVERIFY(tab->saveError().startsWith(u"Failed to copy logo: "_s));
        QCOMPARE(tab->logoPath(), logoB);
    }
};

QTEST_MAIN(InvoiceSettingsTabsTest)
#include "tst_invoicesettingstabs.moc"
