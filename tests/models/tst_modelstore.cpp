// The four core models in a real store: every attribute through a saved and reopened file, the defaults
// of older files, the unique id and the delete rules.
#include "StoreFileSql.h"
#include "app/StoreModels.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/ServerBaseText.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/WholeStoreReads.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QUuid uid(int n)
{
    return QUuid(uint(0xA0000000 + n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

std::vector<const Entity *> coreModels()
{
    return modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>();
}

std::unique_ptr<ModelContainer> openFile(const QString &path)
{
    return ModelContainer::open(StoreConfiguration::file(path), coreModels());
}

// Every stored value of a record as a map keyed by attribute or relationship name: absent optionals are
// null variants, so "absent" and "empty" stay apart; relationships are the related ids.
template <typename V> QVariant value(const V &v)
{
    return QVariant::fromValue(v);
}
QVariant value(const Decimal &v)
{
    return v.toString();
}
template <typename V> QVariant value(const std::optional<V> &v)
{
    return v ? value(*v) : QVariant();
}
template <typename T>
requires std::derived_from<T, ModelObject> QVariant value(T *object)
{
    return object ? QVariant(object->id()) : QVariant();
}
template <typename T> QVariant value(const ToMany<T> &list)
{
    QStringList ids;
    for (const T *member : list)
        ids << member->id().toString();
    ids.sort();
    return ids;
}

QVariantMap describe(const Client &c)
{
    return {{u"supabaseId"_s, value(c.supabaseId())}, {u"workspaceId"_s, value(c.workspaceId())},
        {u"name"_s, value(c.name())}, {u"email"_s, value(c.email())}, {u"colorHex"_s, value(c.colorHex())},
        {u"defaultRate"_s, value(c.defaultRate())}, {u"isArchived"_s, value(c.isArchived())},
        {u"createdAt"_s, value(c.createdAt())}, {u"updatedAt"_s, value(c.updatedAt())},
        {u"serverBase"_s, value(c.serverBase())}, {u"fieldChangeTimes"_s, value(c.fieldChangeTimes())},
        {u"needsSync"_s, value(c.needsSync())}, {u"projects"_s, value(c.projects())}};
}

QVariantMap describe(const Project &p)
{
    return {{u"supabaseId"_s, value(p.supabaseId())}, {u"workspaceId"_s, value(p.workspaceId())},
        {u"name"_s, value(p.name())}, {u"colorHex"_s, value(p.colorHex())},
        {u"defaultRate"_s, value(p.defaultRate())}, {u"deliveryModeRaw"_s, value(p.deliveryModeRaw())},
        {u"isArchived"_s, value(p.isArchived())}, {u"createdAt"_s, value(p.createdAt())},
        {u"updatedAt"_s, value(p.updatedAt())}, {u"serverBase"_s, value(p.serverBase())},
        {u"fieldChangeTimes"_s, value(p.fieldChangeTimes())}, {u"needsSync"_s, value(p.needsSync())},
        {u"client"_s, value(p.client())}, {u"tasks"_s, value(p.tasks())}};
}

QVariantMap describe(const TaskItem &t)
{
    return {{u"supabaseId"_s, value(t.supabaseId())}, {u"workspaceId"_s, value(t.workspaceId())},
        {u"userId"_s, value(t.userId())}, {u"name"_s, value(t.name())}, {u"colorHex"_s, value(t.colorHex())},
        {u"hourlyRate"_s, value(t.hourlyRate())}, {u"isBillable"_s, value(t.isBillable())},
        {u"isArchived"_s, value(t.isArchived())}, {u"lastUsedAt"_s, value(t.lastUsedAt())},
        {u"createdAt"_s, value(t.createdAt())}, {u"updatedAt"_s, value(t.updatedAt())},
        {u"note"_s, value(t.note())}, {u"estimatedHours"_s, value(t.estimatedHours())},
        {u"stageName"_s, value(t.stageName())}, {u"serverBase"_s, value(t.serverBase())},
        {u"fieldChangeTimes"_s, value(t.fieldChangeTimes())}, {u"needsSync"_s, value(t.needsSync())},
        {u"project"_s, value(t.project())}, {u"timeEntries"_s, value(t.timeEntries())}};
}

QVariantMap describe(const TimeEntry &e)
{
    return {{u"startedAt"_s, value(e.startedAt())}, {u"endedAt"_s, value(e.endedAt())},
        {u"note"_s, value(e.note())}, {u"isBillable"_s, value(e.isBillable())},
        {u"billingStatusRaw"_s, value(e.billingStatusRaw())}, {u"hourlyRate"_s, value(e.hourlyRate())},
        {u"createdAt"_s, value(e.createdAt())}, {u"updatedAt"_s, value(e.updatedAt())},
        {u"durationSeconds"_s, value(e.durationSeconds())},
        {u"roundingMinutes"_s, value(e.roundingMinutes())}, {u"categoryId"_s, value(e.categoryId())},
        {u"categoryName"_s, value(e.categoryName())}, {u"categoryColorHex"_s, value(e.categoryColorHex())},
        {u"categorySystemKeyRaw"_s, value(e.categorySystemKeyRaw())},
        {u"categoryConfidence"_s, value(e.categoryConfidence())},
        {u"categorySource"_s, value(e.categorySource())}, {u"task"_s, value(e.task())},
        {u"taskSupabaseId"_s, value(e.taskSupabaseId())}, {u"userId"_s, value(e.userId())},
        {u"workspaceId"_s, value(e.workspaceId())}, {u"needsSync"_s, value(e.needsSync())},
        {u"lastSyncedAt"_s, value(e.lastSyncedAt())}, {u"lastSyncError"_s, value(e.lastSyncError())},
        {u"syncAttempts"_s, value(e.syncAttempts())},
        {u"longRunningAlertThresholdHours"_s, value(e.longRunningAlertThresholdHours())},
        {u"serverBase"_s, value(e.serverBase())}, {u"fieldChangeTimes"_s, value(e.fieldChangeTimes())},
        {u"guessedEndedAt"_s, value(e.guessedEndedAt())}, {u"lostUpload"_s, value(e.lostUpload())},
        {u"billingSent"_s, value(e.billingSent())}};
}

QVariantMap describe(const SyncTombstone &t)
{
    return {{u"entityType"_s, value(t.entityType())}, {u"userId"_s, value(t.userId())},
        {u"workspaceId"_s, value(t.workspaceId())}, {u"createdAt"_s, value(t.createdAt())},
        {u"attempts"_s, value(t.attempts())}, {u"lastError"_s, value(t.lastError())},
        {u"values"_s, value(t.values())}, {u"serverBase"_s, value(t.serverBase())},
        {u"confirmedAt"_s, value(t.confirmedAt())}};
}

QVariantMap describeStored(ModelContext &context, const QString &model, const QUuid &id)
{
    if (model == u"Client")
        return describe(*context.find<Client>(id));
    if (model == u"Project")
        return describe(*context.find<Project>(id));
    if (model == u"TaskItem")
        return describe(*context.find<TaskItem>(id));
    if (model == u"SyncTombstone")
        return describe(*context.find<SyncTombstone>(id));
    return describe(*context.find<TimeEntry>(id));
}

QStringList declaredNames(const Entity &entity)
{
    QStringList names;
    for (const AttributeDescription &attribute : entity.attributes())
        names << attribute.name;
    for (const RelationshipDescription &relationship : entity.relationships())
        names << relationship.name;
    names.sort();
    return names;
}

// A kind's fields held apart while empty and the values it shares with others of its kind: `seldom`
// sets each field held apart and moves one shared value, `plain` puts them back.
struct HeldApart {
    std::function<ModelObject *(ModelContext &, int)> make;
    std::function<ModelObject *(ModelContext &, const QUuid &)> find;
    std::function<void(ModelObject &)> seldom;
    std::function<void(ModelObject &)> plain;
    std::function<QVariantMap(const ModelObject &)> describe;
    /// Where its shared value is held; null for a kind that shares none.
    std::function<const void *(const ModelObject &)> shared;
};

template <typename T> std::function<ModelObject *(ModelContext &, const QUuid &)> finder()
{
    return [](ModelContext &context, const QUuid &id) { return context.find<T>(id); };
}

HeldApart heldApart(const QString &kind)
{
    if (kind == u"TaskItem") {
        return {
            [](ModelContext &context, int n) {
                return context.insert(TaskItem::make(
                    {.id = uid(n), .workspaceId = uid(5), .userId = uid(6), .name = u"Task %1"_s.arg(n)}));
            },
            finder<TaskItem>(),
            [](ModelObject &object) {
                auto &task = static_cast<TaskItem &>(object);
                task.setNote(u"Call first"_s);
                task.setEstimatedHours(2.5);
                task.setStageName(u"QA"_s);
                task.setFieldChangeTimes(u"{\"note\":\"2026-03-04T09:00:00.000Z\"}"_s);
                task.setUserId(uid(7));
            },
            [](ModelObject &object) {
                auto &task = static_cast<TaskItem &>(object);
                task.setNote(std::nullopt);
                task.setEstimatedHours(std::nullopt);
                task.setStageName(std::nullopt);
                task.setFieldChangeTimes(QString());
                task.setUserId(uid(6));
            },
            [](const ModelObject &object) {
                const auto &task = static_cast<const TaskItem &>(object);
                return QVariantMap {{u"name"_s, value(task.name())}, {u"note"_s, value(task.note())},
                    {u"estimatedHours"_s, value(task.estimatedHours())},
                    {u"stageName"_s, value(task.stageName())},
                    {u"fieldChangeTimes"_s, value(task.fieldChangeTimes())},
                    {u"workspaceId"_s, value(task.workspaceId())}, {u"userId"_s, value(task.userId())}};
            },
            [](const ModelObject &object) -> const void * {
                return &static_cast<const TaskItem &>(object).userId();
            }};
    }
    if (kind == u"Invoice") {
        return {[](ModelContext &context, int n) {
                    return context.insert(Invoice::make({.id = uid(n),
                        .workspaceId = uid(5),
                        .invoiceNumber = QString::number(n),
                        .status = u"sent"_s,
                        .total = money("10.5"),
                        .currency = u"EUR"_s,
                        .invoicePrefix = u"AC-"_s}));
                },
            finder<Invoice>(),
            [](ModelObject &object) {
                auto &invoice = static_cast<Invoice &>(object);
                invoice.setNotes(u"Thank you"_s);
                invoice.setFieldChangeTimes(u"{\"status\":\"2026-03-04T09:00:00.000Z\"}"_s);
                invoice.setStatus(u"paid"_s);
            },
            [](ModelObject &object) {
                auto &invoice = static_cast<Invoice &>(object);
                invoice.setNotes(std::nullopt);
                invoice.setFieldChangeTimes(QString());
                invoice.setStatus(u"sent"_s);
            },
            [](const ModelObject &object) {
                const auto &invoice = static_cast<const Invoice &>(object);
                return QVariantMap {{u"invoiceNumber"_s, value(invoice.invoiceNumber())},
                    {u"status"_s, value(invoice.status())}, {u"currency"_s, value(invoice.currency())},
                    {u"invoicePrefix"_s, value(invoice.invoicePrefix())},
                    {u"workspaceId"_s, value(invoice.workspaceId())}, {u"notes"_s, value(invoice.notes())},
                    {u"fieldChangeTimes"_s, value(invoice.fieldChangeTimes())},
                    {u"total"_s, value(invoice.total())}};
            },
            [](const ModelObject &object) -> const void * {
                return &static_cast<const Invoice &>(object).status();
            }};
    }
    if (kind == u"InvoicePayment") {
        return {[](ModelContext &context, int n) {
                    return context.insert(InvoicePayment::make(
                        {.id = uid(n), .amount = money("20"), .paymentMethod = u"bank_transfer"_s}));
                },
            finder<InvoicePayment>(),
            [](ModelObject &object) { static_cast<InvoicePayment &>(object).setPaymentMethod(std::nullopt); },
            [](ModelObject &object) {
                static_cast<InvoicePayment &>(object).setPaymentMethod(u"bank_transfer"_s);
            },
            [](const ModelObject &object) {
                const auto &payment = static_cast<const InvoicePayment &>(object);
                return QVariantMap {{u"amount"_s, value(payment.amount())},
                    {u"paymentMethod"_s, value(payment.paymentMethod())}};
            },
            [](const ModelObject &object) -> const void * {
                return &static_cast<const InvoicePayment &>(object).paymentMethod();
            }};
    }
    return {[](ModelContext &context, int n) {
                return context.insert(InvoiceLineItem::make(
                    {.id = uid(n), .lineItemDescription = u"Line %1"_s.arg(n), .amount = money("5")}));
            },
        finder<InvoiceLineItem>(),
        [](ModelObject &object) {
            auto &line = static_cast<InvoiceLineItem &>(object);
            line.setCoveredTimeEntryIds({uid(90), uid(91)});
            line.setFieldChangeTimes(u"{\"amount\":\"2026-03-04T09:00:00.000Z\"}"_s);
        },
        [](ModelObject &object) {
            auto &line = static_cast<InvoiceLineItem &>(object);
            line.setCoveredTimeEntryIds({});
            line.setFieldChangeTimes(QString());
        },
        [](const ModelObject &object) {
            const auto &line = static_cast<const InvoiceLineItem &>(object);
            QStringList covered;
            for (const QUuid &id : line.coveredTimeEntryIds())
                covered << id.toString();
            return QVariantMap {{u"description"_s, value(line.lineItemDescription())},
                {u"amount"_s, value(line.amount())}, {u"covered"_s, covered},
                {u"fieldChangeTimes"_s, value(line.fieldChangeTimes())}};
        },
        [](const ModelObject &) -> const void * { return nullptr; }};
}

// A client with two projects: the first with two tasks, the second with one; every task has two entries.
struct Graph {
    Client *client = nullptr;
    Project *firstProject = nullptr;
    Project *secondProject = nullptr;
    TaskItem *firstTask = nullptr;
    TaskItem *secondTask = nullptr;
    TaskItem *thirdTask = nullptr;
    TimeEntry *firstEntry = nullptr;

    explicit Graph(ModelContext &context)
    {
        client = context.insert(Client::make({.name = u"Acme"_s}));
        firstProject = context.insert(
            Project::make({.name = u"Website"_s, .colorHex = u"#34C759"_s, .client = client}));
        secondProject
            = context.insert(Project::make({.name = u"App"_s, .colorHex = u"#FF9500"_s, .client = client}));
        firstTask = context.insert(TaskItem::make({.name = u"Design"_s, .project = firstProject}));
        secondTask = context.insert(TaskItem::make({.name = u"Build"_s, .project = firstProject}));
        thirdTask = context.insert(TaskItem::make({.name = u"Design"_s, .project = secondProject}));
        for (TaskItem *task : {firstTask, secondTask, thirdTask}) {
            for (int i = 0; i < 2; ++i) {
                TimeEntry *entry = context.insert(
                    TimeEntry::make({.startedAt = at(1'700'000'000'000 + i * 60'000), .task = task}));
                if (!firstEntry)
                    firstEntry = entry;
            }
        }
    }
};

} // namespace

class ModelStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyAttributeRoundTripsThroughAFile_data();
    void everyAttributeRoundTripsThroughAFile();
    void newRecordsStartWithTheirDefaults();
    void olderFilesReadTheDeclaredDefaults();
    void theFirstReleasedStoreOpens();
    void anEntryWithAStoredIdUpdatesIt();
    void deleteRulesCascadeDownwardOnly_data();
    void deleteRulesCascadeDownwardOnly();
    void settingEitherEndOfARelationshipUpdatesTheOther();
    void anEntrysSeldomSetFieldsFollowSavesRollbacksAndOtherContexts();
    void entriesHoldOneCopyOfTheValuesTheyShare();
    void invoiceLinesHoldOneCopyOfTheTextsTheyShare();
    void fieldsHeldApartOrSharedFollowSavesRollbacksAndOtherContexts_data();
    void fieldsHeldApartOrSharedFollowSavesRollbacksAndOtherContexts();
    void absentValuesStayApartFromZeroAndNotANumber();
    void serverBasesKeepTheirTextExactly_data();
    void serverBasesKeepTheirTextExactly();
    void serverBasesReadFromBytesAsFromTheirText_data();
    void serverBasesReadFromBytesAsFromTheirText();
    void linksKeptOfBasesAlikeShareOneCopy();
    void aLaunchReadInTwoPhasesEndsAsOneRead_data();
    void aLaunchReadInTwoPhasesEndsAsOneRead();
    void readsOfEveryRowWaitForTheRestOneATurn();
};

void ModelStoreTest::everyAttributeRoundTripsThroughAFile_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("full");
    for (const char *model : {"Client", "Project", "TaskItem", "TimeEntry", "SyncTombstone"}) {
        QTest::addRow("%s with every value", model) << QString::fromLatin1(model) << true;
        QTest::addRow("%s with only what is required", model) << QString::fromLatin1(model) << false;
    }
}

// Each value differs from every other, so a getter wired to the wrong column shows up.
void ModelStoreTest::everyAttributeRoundTripsThroughAFile()
{
    QFETCH(QString, model);
    QFETCH(bool, full);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"store.sqlite"_s);

    QVariantMap written;
    QUuid id;
    const Entity *entity = nullptr;
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        Client *client = context.insert(Client::make({.id = uid(1), .name = u"Parent client"_s}));
        Project *project = context.insert(
            Project::make({.id = uid(2), .name = u"Parent project"_s, .colorHex = u"#111111"_s}));
        TaskItem *task = context.insert(TaskItem::make({.id = uid(3), .name = u"Parent task"_s}));
        ModelObject *record = nullptr;
        if (model == u"Client") {
            record = full
                ? context.insert(Client::make({.id = uid(10),
                    .supabaseId = uid(11),
                    .workspaceId = uid(12),
                    .name = u"Acme GmbH"_s,
                    .email = u"billing@acme.test"_s,
                    .colorHex = u"#AF52DE"_s,
                    .defaultRate = money("120.125"),
                    .isArchived = true,
                    .createdAt = at(1'000),
                    .updatedAt = at(2'001),
                    // Bases are held as UTF-8: letters past ASCII and past the first plane come back whole.
                    .serverBase = u"{\"name\":\"Acmé Zürich 🍵\"}"_s,
                    .needsSync = true}))
                : context.insert(Client::make({.id = uid(10), .name = QString()}));
            if (full)
                context.find<Project>(uid(2))->setClient(static_cast<Client *>(record));
        } else if (model == u"Project") {
            record = full
                ? context.insert(Project::make({.id = uid(10),
                    .supabaseId = uid(11),
                    .workspaceId = uid(12),
                    .name = u"Website relaunch"_s,
                    .colorHex = u"#34C759"_s,
                    .defaultRate = money("95.5"),
                    .deliveryMode = ProjectDeliveryMode::FixedScope,
                    .isArchived = true,
                    .createdAt = at(1'000),
                    .updatedAt = at(2'001),
                    .client = client,
                    .serverBase = u"{\"name\":\"Website\"}"_s,
                    .needsSync = true}))
                : context.insert(Project::make({.id = uid(10), .name = u"Bare"_s, .colorHex = QString()}));
            if (full)
                task->setProject(static_cast<Project *>(record));
        } else if (model == u"TaskItem") {
            record = full ? context.insert(TaskItem::make({.id = uid(10),
                         .supabaseId = uid(11),
                         .workspaceId = uid(12),
                         .userId = uid(13),
                         .name = u"Design review"_s,
                         .note = u"Imported from linear: https://example.test/1"_s,
                         .colorHex = u"#FF2D55"_s,
                         .hourlyRate = money("-0.01"),
                         .isBillable = false,
                         .isArchived = true,
                         .estimatedHours = 12.75,
                         .stageName = u"QA"_s,
                         .lastUsedAt = at(3'002),
                         .createdAt = at(1'000),
                         .updatedAt = at(2'001),
                         .project = project,
                         .serverBase = u"{\"hourly_rate\":\"80\"}"_s,
                         .needsSync = true}))
                          // An empty colour is a colour of its own, not an absent one.
                          : context.insert(
                              TaskItem::make({.id = uid(10), .name = u"Bare"_s, .colorHex = QString(u""_s)}));
            if (full)
                context.insert(TimeEntry::make(
                    {.id = uid(20), .startedAt = at(5'000), .task = static_cast<TaskItem *>(record)}));
        } else if (model == u"SyncTombstone") {
            SyncTombstone *tombstone = context.insert(SyncTombstone::make({.recordId = uid(10),
                .entityType = u"TimeEntry"_s,
                .userId = full ? std::optional(uid(11)) : std::nullopt,
                .workspaceId = full ? std::optional(uid(12)) : std::nullopt,
                .createdAt = at(1'000),
                .values = full ? std::optional(u"{\"note\":\"Here\"}"_s) : std::nullopt,
                .serverBase = full ? std::optional(u"{\"note\":\"Agreed\"}"_s) : std::nullopt}));
            if (full) {
                tombstone->setAttempts(4);
                tombstone->setLastError(u"The network connection was lost."_s);
                tombstone->setConfirmedAt(at(2'000));
            }
            record = tombstone;
        } else {
            if (full) {
                TimeEntry *entry = context.insert(TimeEntry::make({.id = uid(10),
                    .startedAt = at(1'700'000'000'123),
                    .endedAt = at(1'700'000'600'456),
                    .note = u"Sprint planning — ünïcode"_s,
                    .isBillable = false,
                    .billingStatusRaw = u"invoiced"_s,
                    .hourlyRate = money("85.55"),
                    .createdAt = at(1'000),
                    .updatedAt = at(2'001),
                    .durationSeconds = 900.5,
                    .roundingMinutes = 15,
                    .categoryId = uid(14),
                    .categoryName = u"Development"_s,
                    .categoryColorHex = u"#007AFF"_s,
                    .categorySystemKeyRaw = u"development"_s,
                    .categoryConfidence = 0.625,
                    .categorySource = u"legacy_task_stage"_s,
                    .task = task,
                    .taskSupabaseId = uid(15),
                    .userId = uid(16),
                    .workspaceId = uid(17)}));
                entry->setNeedsSync(true);
                entry->setLastSyncedAt(at(4'003));
                entry->setLastSyncError(u"Cannot sync: no user"_s);
                entry->setSyncAttempts(3);
                entry->setLongRunningAlertThresholdHours(8);
                entry->setGuessedEndedAt(at(1'700'000'600'456));
                entry->setLostUpload(u"{\"note\":\"sent\",\"updated_at\":\"2026-03-04T08:00:00.000Z\"}"_s);
                entry->setBillingSent(u"{\"v\":\"paid\",\"at\":\"2026-03-04T07:00:00.000Z\"}"_s);
                entry->setServerBase(u"{\"note\":\"agreed\",\"updated_at\":\"2026-03-04T09:00:00.000Z\"}"_s);
                record = entry;
            } else {
                record = context.insert(TimeEntry::make({.id = uid(10), .startedAt = at(1'700'000'000'000)}));
            }
        }
        id = record->id();
        entity = &record->entity();
        context.save(u"round trip"_s);
        written = describeStored(context, model, id);
    }

    QCOMPARE(QStringList(written.keys()), declaredNames(*entity));
    auto container = openFile(path);
    const QVariantMap read = describeStored(container->mainContext(), model, id);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QVERIFY2(read.value(it.key()) == it.value(),
            qPrintable(u"%1: wrote %2, read %3"_s.arg(
                it.key(), QDebug::toString(it.value()), QDebug::toString(read.value(it.key())))));
}

void ModelStoreTest::newRecordsStartWithTheirDefaults()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    auto task = TaskItem::make({.name = u"Write"_s});
    auto project = Project::make({.name = u"P"_s, .colorHex = u"#000000"_s});
    auto client = Client::make({.name = u"C"_s});
    auto entry = TimeEntry::make({.startedAt = before, .note = u"n"_s});
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QVERIFY(task->isBillable());
    QVERIFY(!task->isArchived());
    QVERIFY(!task->colorHex() && !task->hourlyRate() && !task->note() && !task->estimatedHours()
        && !task->stageName());
    QVERIFY(!task->project() && !task->userId() && !task->workspaceId() && !task->supabaseId());
    QVERIFY(task->createdAt() >= before && task->createdAt() <= after);
    QCOMPARE(task->lastUsedAt(), task->createdAt());
    QCOMPARE(task->updatedAt(), task->createdAt());
    QVERIFY(!task->id().isNull());
    QVERIFY(task->id() != TaskItem::make({.name = u"Write"_s})->id());

    QCOMPARE(project->deliveryModeRaw(), u"ongoing"_s);
    QVERIFY(!client->supabaseId() && !client->email() && !client->colorHex() && !client->defaultRate()
        && !client->isArchived());

    QVERIFY(!entry->needsSync());
    QCOMPARE(entry->syncAttempts(), 0);
    QVERIFY(!entry->lastSyncedAt() && !entry->lastSyncError() && !entry->longRunningAlertThresholdHours());
    QVERIFY(!entry->endedAt() && !entry->billingStatusRaw() && !entry->durationSeconds() && !entry->task());
}

// Files written before deliveryModeRaw, needsSync and syncAttempts existed, and while the billing state
// was stored as "billingStatus", open with the declared defaults and keep the billing state.
void ModelStoreTest::olderFilesReadTheDeclaredDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.sqlite"_s);
    execSql(path, R"(
        CREATE TABLE "Project" ("id" BLOB PRIMARY KEY NOT NULL, "name" TEXT, "colorHex" TEXT);
        INSERT INTO "Project" VALUES (x'00000000000000000000000000000002', 'Website', '#34C759');
        CREATE TABLE "TimeEntry" ("id" BLOB PRIMARY KEY NOT NULL, "startedAt" INTEGER, "endedAt" INTEGER,
                                  "note" TEXT, "isBillable" INTEGER, "billingStatus" TEXT);
        INSERT INTO "TimeEntry" VALUES (x'00000000000000000000000000000004', 1700000000000, 1700003600000, 'first', 1, 'invoiced');
        PRAGMA user_version = 1;
    )");
    const QUuid projectId = QUuid::fromRfc4122(QByteArray(15, '\0') + '\x02');
    const QUuid entryId = QUuid::fromRfc4122(QByteArray(15, '\0') + '\x04');

    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        QCOMPARE(context.find<Project>(projectId)->deliveryModeRaw(), u"ongoing"_s);
        TimeEntry *entry = context.find<TimeEntry>(entryId);
        QCOMPARE(entry->billingStatusRaw(), std::optional(u"invoiced"_s));
        QCOMPARE(entry->billingStatus(), BillingStatus::Invoiced);
        QCOMPARE(entry->needsSync(), false);
        QCOMPARE(entry->syncAttempts(), 0);
        QCOMPARE(entry->note(), u"first"_s);
        entry->setBillingStatus(BillingStatus::Paid);
        context.save(u"mark paid"_s);
    }
    // A stored value that is missing reads as the default too.
    execSql(path, R"(UPDATE "Project" SET "deliveryModeRaw" = NULL)");

    auto container = openFile(path);
    QCOMPARE(container->mainContext().find<Project>(projectId)->deliveryModeRaw(), u"ongoing"_s);
    QCOMPARE(container->mainContext().find<TimeEntry>(entryId)->billingStatus(), BillingStatus::Paid);
}

// The program's first released store: its entries open without agreed server values (the next row
// received becomes them) and keep their sync state; tombstones can be stored next to them.
void ModelStoreTest::theFirstReleasedStoreOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"default.store"_s);
    QVERIFY(QFile::copy(QStringLiteral(VELTO_TEST_SUPPORT_DIR "/store/velto-store-v1.sqlite"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QUuid synced = QUuid::fromRfc4122(QByteArray(15, '\0') + '\x04');
    const QUuid edited = QUuid::fromRfc4122(QByteArray(15, '\0') + '\x05');
    {
        auto container = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
        ModelContext &context = container->mainContext();
        QCOMPARE(context.fetchCount<TimeEntry>(), qsizetype(2));
        TimeEntry *first = context.find<TimeEntry>(synced);
        TimeEntry *second = context.find<TimeEntry>(edited);
        QCOMPARE(first->serverBase(), QString());
        QCOMPARE(second->serverBase(), QString());
        QVERIFY(!first->needsSync());
        QVERIFY(second->needsSync());
        QCOMPARE(second->lastSyncError(), std::optional(u"offline"_s));
        QCOMPARE(second->syncAttempts(), 2);
        QCOMPARE(first->task()->name(), u"Design"_s);
        QCOMPARE(first->task()->project()->client()->name(), u"Acme"_s);
        QCOMPARE(context.fetchCount<SyncTombstone>(), qsizetype(0));

        first->setServerBase(u"{\"updated_at\":\"2026-03-04T10:00:00.000Z\"}"_s);
        context.insert(SyncTombstone::make({.recordId = uid(6), .entityType = u"TimeEntry"_s}));
        context.save(u"after upgrade"_s);
    }
    auto container = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
    ModelContext &context = container->mainContext();
    QCOMPARE(
        context.find<TimeEntry>(synced)->serverBase(), u"{\"updated_at\":\"2026-03-04T10:00:00.000Z\"}"_s);
    QCOMPARE(context.find<SyncTombstone>(uid(6))->entityType(), u"TimeEntry"_s);
}

void ModelStoreTest::anEntryWithAStoredIdUpdatesIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"store.sqlite"_s);
    {
        auto container = openFile(path);
        container->mainContext().insert(
            TimeEntry::make({.id = uid(1), .startedAt = at(1'000), .note = u"local"_s}));
        container->mainContext().save(u"first"_s);
    }
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    TimeEntry *kept
        = context.insert(TimeEntry::make({.id = uid(1), .startedAt = at(2'000), .note = u"from server"_s}));
    // Names are not unique: two tasks may share one.
    context.insert(TaskItem::make({.name = u"Same"_s}));
    context.insert(TaskItem::make({.name = u"Same"_s}));
    context.save(u"second"_s);

    QCOMPARE(context.fetchCount<TimeEntry>(), 1);
    QCOMPARE(kept, context.find<TimeEntry>(uid(1)));
    QCOMPARE(kept->note(), u"from server"_s);
    QCOMPARE(context.fetchCount<TaskItem>(), 2);
}

void ModelStoreTest::deleteRulesCascadeDownwardOnly_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QList<int>>("remaining"); // clients, projects, tasks, entries

    QTest::addRow("client takes projects, tasks and entries") << u"client"_s << QList<int> {0, 0, 0, 0};
    QTest::addRow("project takes its tasks and their entries") << u"project"_s << QList<int> {1, 1, 1, 2};
    QTest::addRow("task takes its entries") << u"task"_s << QList<int> {1, 2, 2, 4};
    QTest::addRow("entry takes nothing") << u"entry"_s << QList<int> {1, 2, 3, 5};
}

void ModelStoreTest::deleteRulesCascadeDownwardOnly()
{
    QFETCH(QString, deleted);
    QFETCH(QList<int>, remaining);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"store.sqlite"_s);
    QUuid clientId, firstProjectId, firstTaskId;
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        Graph graph(context);
        context.save(u"graph"_s);
        clientId = graph.client->id();
        firstProjectId = graph.firstProject->id();
        firstTaskId = graph.firstTask->id();
        ModelObject *victim = deleted == u"client" ? static_cast<ModelObject *>(graph.client)
            : deleted == u"project"                ? static_cast<ModelObject *>(graph.firstProject)
            : deleted == u"task"                   ? static_cast<ModelObject *>(graph.firstTask)
                                                   : static_cast<ModelObject *>(graph.firstEntry);
        context.remove(victim);
        context.save(u"delete "_s + deleted);
    }

    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    const QList<int> counts {int(context.fetchCount<Client>()), int(context.fetchCount<Project>()),
        int(context.fetchCount<TaskItem>()), int(context.fetchCount<TimeEntry>())};
    QCOMPARE(counts, remaining);
    // The parent stays, with the deleted child gone from its list.
    if (deleted == u"project")
        QCOMPARE(context.find<Client>(clientId)->projects().size(), 1);
    if (deleted == u"task")
        QCOMPARE(context.find<Project>(firstProjectId)->tasks().size(), 1);
    if (deleted == u"entry")
        QCOMPARE(context.find<TaskItem>(firstTaskId)->timeEntries().size(), 1);
}

void ModelStoreTest::settingEitherEndOfARelationshipUpdatesTheOther()
{
    auto container = ModelContainer::open(StoreConfiguration::memory(), coreModels());
    ModelContext &context = container->mainContext();
    Graph graph(context);
    TimeEntry *entry = graph.firstEntry;

    entry->setTask(graph.thirdTask);
    QVERIFY(graph.thirdTask->timeEntries().contains(entry));
    QVERIFY(!graph.firstTask->timeEntries().contains(entry));

    graph.firstTask->setProject(graph.secondProject);
    QCOMPARE(graph.firstProject->tasks().size(), 1);
    QVERIFY(graph.secondProject->tasks().contains(graph.firstTask));

    graph.secondProject->setClient(nullptr);
    QCOMPARE(graph.client->projects().size(), 1);
    context.remove(graph.client);
    // The project that left the client is no longer under its cascade.
    QCOMPARE(context.fetchCount<Project>(), 1);
    QCOMPARE(context.fetchCount<TaskItem>(), 2);
}

// An entry holds its rate, category and sync traces apart, and only while one is set: setting, clearing,
// rolling back and another context's save must each leave them as the file has them.
void ModelStoreTest::anEntrysSeldomSetFieldsFollowSavesRollbacksAndOtherContexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apart.store"_s);
    const TimeEntryCategorySnapshot review {
        .categoryName = u"Review"_s, .colorHex = u"#FF9500"_s, .confidence = 0.5, .source = u"rule"_s};
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    TimeEntry *entry
        = context.insert(TimeEntry::make({.id = uid(20), .startedAt = at(1'000'000), .note = u"Plain"_s}));
    context.save(u"plain"_s);

    entry->setHourlyRate(money("90"));
    entry->setLastSyncError(u"offline"_s);
    context.rollback();
    QVERIFY(!entry->hourlyRate() && !entry->lastSyncError());

    entry->setCategorySnapshot(review, at(2'000'000));
    entry->setGuessedEndedAt(at(3'000'000));
    context.save(u"set"_s);
    entry->setCategorySnapshot(std::nullopt, at(4'000'000));
    context.rollback();
    QCOMPARE(entry->categorySnapshot(), std::optional(review));

    // Another context clears what this one set; the merged save reaches this context's entry.
    {
        auto other = container->makeContext();
        TimeEntry *copy = other->find<TimeEntry>(uid(20));
        QVERIFY(copy);
        QCOMPARE(copy->guessedEndedAt(), std::optional(at(3'000'000)));
        copy->setGuessedEndedAt(std::nullopt);
        copy->setLongRunningAlertThresholdHours(6);
        other->save(u"other"_s);
    }
    QVERIFY(!entry->guessedEndedAt());
    QCOMPARE(entry->longRunningAlertThresholdHours(), std::optional(6));
    QCOMPARE(entry->categorySnapshot(), std::optional(review));

    entry->setCategorySnapshot(std::nullopt, at(5'000'000));
    entry->setLongRunningAlertThresholdHours(std::nullopt);
    context.save(u"cleared"_s);
    container.reset();

    auto reopened = openFile(path);
    TimeEntry *read = reopened->mainContext().find<TimeEntry>(uid(20));
    QVERIFY(read);
    QVERIFY(!read->categorySnapshot() && !read->categoryConfidence() && !read->guessedEndedAt()
        && !read->longRunningAlertThresholdHours() && !read->hourlyRate() && !read->lastSyncError());
    QCOMPARE(read->note(), u"Plain"_s);
    QCOMPARE(read->updatedAt(), at(5'000'000));
}

void ModelStoreTest::entriesHoldOneCopyOfTheValuesTheyShare()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shared.store"_s);
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        for (int n = 30; n < 33; ++n) {
            context.insert(TimeEntry::make({.id = uid(n),
                .startedAt = at(n * 1000),
                .billingStatusRaw = u"invoiced"_s,
                .userId = uid(n == 32 ? 2 : 1),
                .workspaceId = uid(5)}));
        }
        context.save(u"seed"_s);
    }
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    TimeEntry *first = context.find<TimeEntry>(uid(30));
    TimeEntry *second = context.find<TimeEntry>(uid(31));
    TimeEntry *other = context.find<TimeEntry>(uid(32));
    QVERIFY(first && second && other);
    QCOMPARE(&first->userId(), &second->userId());
    QCOMPARE(&first->workspaceId(), &second->workspaceId());
    QCOMPARE(&first->billingStatusRaw(), &second->billingStatusRaw());
    QCOMPARE(other->userId(), std::optional(uid(2)));
    QCOMPARE(other->workspaceId(), std::optional(uid(5)));
    QCOMPARE(other->billingStatusRaw(), std::optional(u"invoiced"_s));
    QCOMPARE(first->billingStatus(), BillingStatus::Invoiced);

    // A change is the entry's own: the others keep theirs, one made alike another shares its copy, a
    // rollback brings it back.
    second->setUserId(uid(2));
    QCOMPARE(&second->userId(), &other->userId());
    second->setBillingStatusRaw(std::nullopt);
    QCOMPARE(second->userId(), std::optional(uid(2)));
    QCOMPARE(second->workspaceId(), std::optional(uid(5)));
    QCOMPARE(other->billingStatusRaw(), std::optional(u"invoiced"_s));
    QCOMPARE(first->userId(), std::optional(uid(1)));
    QCOMPARE(first->billingStatusRaw(), std::optional(u"invoiced"_s));
    QVERIFY(second->hasChanges());
    context.rollback();
    QCOMPARE(second->userId(), std::optional(uid(1)));
    QCOMPARE(second->billingStatusRaw(), std::optional(u"invoiced"_s));
    QVERIFY(!second->hasChanges());
}

void ModelStoreTest::invoiceLinesHoldOneCopyOfTheTextsTheyShare()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.store"_s);
    const auto open = [&path] {
        return ModelContainer::open(StoreConfiguration::file(path),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment>());
    };
    // Texts built apart, as rows read from the backend or the file are: equal, not yet shared.
    const auto made = [](const QString &text) { return QString(text.constData(), text.size()); };
    {
        auto container = open();
        ModelContext &context = container->mainContext();
        Invoice *invoice = context.insert(Invoice::make({.invoiceNumber = u"INV-1"_s}));
        for (int n = 40; n < 43; ++n) {
            context.insert(InvoiceLineItem::make({.id = uid(n),
                .lineItemDescription = made(n == 42 ? u"Design"_s : u"Development"_s),
                .projectName = made(u"Website"_s),
                .invoice = invoice}));
        }
        InvoiceLineItem *first = context.find<InvoiceLineItem>(uid(40));
        InvoiceLineItem *second = context.find<InvoiceLineItem>(uid(41));
        QCOMPARE(first->lineItemDescription().constData(), second->lineItemDescription().constData());
        QCOMPARE(first->projectName()->constData(), second->projectName()->constData());
        context.save(u"seed"_s);
    }
    auto container = open();
    ModelContext &context = container->mainContext();
    InvoiceLineItem *first = context.find<InvoiceLineItem>(uid(40));
    InvoiceLineItem *second = context.find<InvoiceLineItem>(uid(41));
    InvoiceLineItem *other = context.find<InvoiceLineItem>(uid(42));
    QVERIFY(first && second && other);
    QCOMPARE(first->lineItemDescription().constData(), second->lineItemDescription().constData());
    QCOMPARE(first->projectName()->constData(), other->projectName()->constData());
    QCOMPARE(other->lineItemDescription(), u"Design"_s);

    // An edit is the line's own; one set alike another's shares its copy; a rollback brings it back.
    second->setLineItemDescription(made(u"Design"_s));
    QCOMPARE(second->lineItemDescription().constData(), other->lineItemDescription().constData());
    QCOMPARE(first->lineItemDescription(), u"Development"_s);
    second->setProjectName(std::nullopt);
    QCOMPARE(first->projectName(), std::optional(u"Website"_s));
    context.rollback();
    QCOMPARE(second->lineItemDescription(), u"Development"_s);
    QCOMPARE(second->projectName(), std::optional(u"Website"_s));
    QVERIFY(!second->hasChanges());
}

void ModelStoreTest::fieldsHeldApartOrSharedFollowSavesRollbacksAndOtherContexts_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"TaskItem", "Invoice", "InvoiceLineItem", "InvoicePayment"})
        QTest::addRow("%s", kind) << QString::fromLatin1(kind);
}

// Tasks, invoices, their lines and payments hold seldom-set fields apart and share values alike on thousands:
// each path a value takes (a rollback, a save, another context's save, the file) gives the record
// exactly its own values, and its neighbour keeps its own.
void ModelStoreTest::fieldsHeldApartOrSharedFollowSavesRollbacksAndOtherContexts()
{
    QFETCH(QString, kind);
    const HeldApart held = heldApart(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"apart.store"_s);
    const auto open = [&path] {
        return ModelContainer::open(StoreConfiguration::file(path),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
                InvoicePayment>());
    };
    auto container = open();
    ModelContext &context = container->mainContext();
    ModelObject *record = held.make(context, 40);
    ModelObject *neighbour = held.make(context, 41);
    context.save(u"plain"_s);
    const QVariantMap plain = held.describe(*record);
    const QVariantMap neighbourPlain = held.describe(*neighbour);

    held.seldom(*record);
    const QVariantMap seldom = held.describe(*record);
    QVERIFY(seldom != plain);
    QCOMPARE(held.describe(*neighbour), neighbourPlain);
    context.rollback();
    QCOMPARE(held.describe(*record), plain);

    held.seldom(*record);
    context.save(u"seldom"_s);
    QCOMPARE(held.describe(*record), seldom);
    {
        auto other = container->makeContext();
        ModelObject *copy = held.find(*other, uid(40));
        QVERIFY(copy);
        QCOMPARE(held.describe(*copy), seldom);
        held.plain(*copy);
        other->save(u"other"_s);
    }
    QCOMPARE(held.describe(*record), plain);
    QCOMPARE(held.describe(*neighbour), neighbourPlain);
    held.seldom(*record);
    context.save(u"seldom again"_s);
    container.reset();

    auto reopened = open();
    ModelObject *read = held.find(reopened->mainContext(), uid(40));
    ModelObject *readNeighbour = held.find(reopened->mainContext(), uid(41));
    QVERIFY(read && readNeighbour);
    QCOMPARE(held.describe(*read), seldom);
    QCOMPARE(held.describe(*readNeighbour), neighbourPlain);
    held.plain(*read);
    QCOMPARE(held.describe(*read), plain);
    QCOMPARE(held.shared(*read), held.shared(*readNeighbour));
}

void ModelStoreTest::serverBasesKeepTheirTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("a task's row")
        << u"{\"user_id\":\"c4c5ebad-c982-4222-9b43-f1da9d2970d0\",\"name\":\"Review\",\"note\":null,"
           "\"is_billable\":true,\"project_id\":\"22b070d8-d09b-5fac-812f-29d78af55729\","
           "\"updated_at\":\"2026-12-20T07:37:19.097Z\"}"_s;
    QTest::addRow("names the table lacks") << u"{\"colour\":\"red\",\"x\":1,\"\":2}"_s;
    QTest::addRow("a name inside a text")
        << u"{\"note\":\"say \\\"rate\\\": \\\"name\\\":\",\"rate\":\"70\"}"_s;
    QTest::addRow("a name without its quote or colon") << u"{\"rate\" \"rate\":\"rate:\"rate\""_s;
    QTest::addRow("letters past ASCII") << u"{\"name\":\"Zürich 🍵\"}"_s;
    QTest::addRow("control characters") << u"\u001f\u0001{\"rate\":\u001e1}"_s;
    QTest::addRow("starts as a kept-verbatim text") << u"\u001e{\"rate\":1}"_s;
    QTest::addRow("written with white space") << u"{\n  \"rate\": 1,\n  \"amount\" : 2\n}"_s;
    QTest::addRow("names back to back, one last") << u"\"id\":\"rate\":\"name\":"_s;
    // Ids and times in the rows' forms are kept as bytes, which may be any byte, those marking a
    // name or an id included; any other form of them is kept as text.
    QTest::addRow("ids and times")
        << u"{\"id\":\"1f1e1d1c-0a0b-4c0d-9e1f-1c1d1e1f2021\",\"a\":\"1F1E1D1C-0A0B-4C0D-9E1F-1C1D1E1F2021\","
           "\"t\":\"2026-02-30T25:61:99.999Z\",\"u\":\"2026-12-20T07:37:19Z\","
           "\"v\":\"2026-12-20T07:37:19.097+00:00\",\"w\":\"0000-00-00T00:00:00.000Z\"}"_s;
    QTest::addRow("an id or a time cut short, run on or unquoted")
        << u"[\"c4c5ebad-c982-4222-9b43-f1da9d2970d\",\"c4c5ebad-c982-4222-9b43-f1da9d2970d00\","
           "\"c4c5ebad-c982-4222-9b43-f1da9d2970dg\",\"c4c5ebad+c982-4222-9b43-f1da9d2970d0\","
           "c4c5ebad-c982-4222-9b43-f1da9d2970d0,\"2026-12-20T07:37:19.097Z0\",\"2026-12-20T07:37:19.09Z\"]"_s;
    QTest::addRow("ids and times back to back, one last")
        << u"\"c4c5ebad-c982-4222-9b43-f1da9d2970d0\"\"2026-12-20T07:37:19.097Z\""
           "\"ffffffff-ffff-ffff-ffff-ffffffffffff\":\"2026-12-20T07:37:19.097Z\""_s;
    QTest::addRow("an id cut at the end") << u"{\"id\":\"c4c5ebad-c982-4222-9b43-f1da9d2970d0"_s;
}

void ModelStoreTest::serverBasesKeepTheirTextExactly()
{
    QFETCH(QString, text);
    const ServerBaseText base(text);
    QCOMPARE(base.text(), text);
    QCOMPARE(base.isEmpty(), text.isEmpty());
    // Equal exactly when the texts are: a merge that compares bases sees what it saw in the text.
    for (const QString &other : {QString(), u"{\"rate\":1}"_s, u"{\"rate\":1} "_s, text + u' '})
        QCOMPARE(ServerBaseText(other) == base, other == text);
    if (QByteArrayView(QTest::currentDataTag()) == "a task's row") {
        QVERIFY2(base.packed().size() < text.toUtf8().size() / 2, "names, ids and times are kept short");
        // Each digit of an id or a time counts.
        for (const auto &[from, to] :
            {std::pair(u"9d2970d0"_s, u"9d2970d1"_s), std::pair(u"19.097Z"_s, u"19.098Z"_s)}) {
            const QString other = QString(text).replace(from, to);
            QCOMPARE(ServerBaseText(other).text(), other);
            QVERIFY(!(ServerBaseText(other) == base));
        }
    }
}

// A load reads bases from the file's bytes without making their text first: the result must be the
// base the text would give, bytes that are not UTF-8 and a leading byte order mark included.
void ModelStoreTest::serverBasesReadFromBytesAsFromTheirText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("a row") << QByteArray(
        R"({"name":"Zürich 🍵","rate":"70","updated_at":"2026-12-20T07:37:19.097Z"})");
    QTest::addRow("control characters") << QByteArray("\x1f\x01{\"rate\":1}");
    QTest::addRow("a byte order mark first") << QByteArray("\xEF\xBB\xBF{\"rate\":1}");
    QTest::addRow("a byte that is not UTF-8") << QByteArray("{\"name\":\"\xFF\"}");
    QTest::addRow("an encoded surrogate") << QByteArray("{\"name\":\"\xED\xA0\x80\"}");
    QTest::addRow("cut inside a letter") << QByteArray("{\"name\":\"\xC3");
    QTest::addRow("ids and times") << QByteArray(
        R"({"id":"c4c5ebad-c982-4222-9b43-f1da9d2970d0","at":"2026-12-20T07:37:19.097Z"})");
}

void ModelStoreTest::serverBasesReadFromBytesAsFromTheirText()
{
    QFETCH(QByteArray, bytes);
    const ServerBaseText fromText(QString::fromUtf8(bytes));
    const ServerBaseText fromBytes = ServerBaseText::fromUtf8(bytes);
    QCOMPARE(fromBytes.text(), fromText.text());
    QVERIFY(fromBytes == fromText);
}

void ModelStoreTest::linksKeptOfBasesAlikeShareOneCopy()
{
    // What each task of one project keeps of its base beside the fields it makes itself.
    const QString link = u"\"project_id\":\"22b070d8-d09b-5fac-812f-29d78af55729\","_s;
    const ServerBaseText first(link);
    const ServerBaseText second = ServerBaseText::fromUtf8(link.toUtf8());
    QCOMPARE(second.text(), link);
    QCOMPARE(second.packed().constData(), first.packed().constData());
    const QString otherLink = u"\"project_id\":\"22b070d8-d09b-5fac-812f-29d78af5572a\","_s;
    QCOMPARE(ServerBaseText(otherLink).text(), otherLink);
}

namespace {

/// Every stored value of every object, type by type in the context's order, and each task's entries
/// in list order: what a load leaves, to compare two loads.
struct LoadedGraph {
    std::vector<std::vector<Row>> rows;
    QList<QList<QUuid>> entriesOfTasks;
    QList<QList<QUuid>> tasksOfProjects;
    QList<QList<QUuid>> linesOfInvoices;
    QList<QList<QUuid>> paymentsOfInvoices;
};

template <typename... T> std::vector<std::vector<Row>> rowsOf(ModelContext &context)
{
    std::vector<std::vector<Row>> rows;
    (
        [&] {
            std::vector<Row> objects;
            for (const T *object : context.fetch<T>())
                objects.push_back(T::entity().encode(*object));
            rows.push_back(std::move(objects));
        }(),
        ...);
    return rows;
}

template <typename T> QList<QUuid> idsOf(const ToMany<T> &list)
{
    QList<QUuid> ids;
    for (const T *member : list)
        ids.append(member->id());
    return ids;
}

LoadedGraph graphOf(ModelContext &context)
{
    LoadedGraph graph;
    graph.rows = rowsOf<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
        InvoicePayment, ActivitySession>(context);
    for (const TaskItem *task : context.fetch<TaskItem>())
        graph.entriesOfTasks.append(idsOf(task->timeEntries()));
    for (const Project *project : context.fetch<Project>())
        graph.tasksOfProjects.append(idsOf(project->tasks()));
    for (const Invoice *invoice : context.fetch<Invoice>()) {
        graph.linesOfInvoices.append(idsOf(invoice->lineItems()));
        graph.paymentsOfInvoices.append(idsOf(invoice->payments()));
    }
    return graph;
}

StoreConfiguration phasedFile(const QString &path, const QDateTime &now)
{
    StoreConfiguration configuration = StoreConfiguration::file(path);
    configuration.phases = launchLoadPhases(now);
    configuration.phases->minimumRows = 0;
    return configuration;
}

} // namespace

void ModelStoreTest::aLaunchReadInTwoPhasesEndsAsOneRead_data()
{
    QTest::addColumn<QString>("takenIn");
    // The worker's result taken in on its own turn, at once by a read that needs every entry, or by a
    // change to an entry the first phase holds, made while the worker may still be reading or linking.
    QTest::newRow("on its own turn") << u"turn"_s;
    QTest::newRow("by a read of every entry") << u"read"_s;
    QTest::newRow("by a change saved meanwhile") << u"change"_s;
}

void ModelStoreTest::aLaunchReadInTwoPhasesEndsAsOneRead()
{
    QFETCH(QString, takenIn);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"years.store"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QUuid> readFirst;
    {
        auto container = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
        ModelContext &context = container->mainContext();
        Client *client = context.insert(Client::make({.name = u"Acme"_s}));
        std::vector<Project *> projects;
        for (int p = 0; p < 3; ++p)
            projects.push_back(
                context.insert(Project::make({.name = u"Project %1"_s.arg(p), .client = client})));
        std::vector<TaskItem *> tasks;
        for (int t = 0; t < 7; ++t)
            tasks.push_back(context.insert(
                TaskItem::make({.name = u"Task %1"_s.arg(t), .project = projects[size_t(t % 3)]})));
        // Old and recent entries interleaved in the file, so the second phase's rows go between the
        // first's; some without a task, some waiting for upload, one old one still running.
        std::vector<TimeEntry *> entries;
        for (int i = 0; i < 400; ++i) {
            const bool recent = i % 5 == 0;
            const QDateTime start = recent ? now.addDays(-(i % 30)) : now.addDays(-200 - i);
            TimeEntry *entry = context.insert(TimeEntry::make({.startedAt = start,
                .endedAt = i == 123 ? std::nullopt : std::optional(start.addSecs(1800)),
                .note = u"Entry %1"_s.arg(i),
                .durationSeconds = i == 124 ? std::nullopt : std::optional(1800.0),
                .task = i % 9 == 0 ? nullptr : tasks[size_t((i * 3) % 7)],
                .userId = uid(1),
                .workspaceId = i == 125 ? std::nullopt : std::optional(uid(2))}));
            entry->setServerBase(
                u"{\"note\":\"Entry %1\",\"updated_at\":\"2026-03-04T09:00:00.000Z\"}"_s.arg(i));
            entries.push_back(entry);
            if (recent || i == 123 || i == 124 || i == 125 || i % 37 == 0)
                readFirst.insert(entry->id());
        }
        context.save(u"seed"_s);
        // Entries moved to another task after they were saved, a deleted stretch and edits left waiting.
        for (int i = 0; i < 400; i += 13)
            entries[size_t(i)]->setTask(tasks[size_t((i + 1) % 7)]);
        for (int i = 200; i < 220; ++i) {
            readFirst.remove(entries[size_t(i)]->id());
            context.remove(entries[size_t(i)]);
        }
        for (int i = 0; i < 400; i += 37)
            entries[size_t(i)]->setNeedsSync(true);
        context.insert(SyncTombstone::make({.recordId = entries[200]->id(),
            .entityType = u"TimeEntry"_s,
            .values = u"{\"note\":\"gone\"}"_s,
            .serverBase = u"{\"updated_at\":\"2026-03-04T09:00:00.000Z\"}"_s}));
        Invoice *invoice = context.insert(Invoice::make({.invoiceNumber = u"INV-1"_s}));
        for (int l = 0; l < 3; ++l)
            context.insert(
                InvoiceLineItem::make({.lineItemDescription = u"Line %1"_s.arg(l), .invoice = invoice}));
        context.insert(InvoicePayment::make({.amount = Decimal(40), .invoice = invoice}));
        // Sessions refer to old and recent entries: read with the second phase.
        for (int i = 0; i < 400; i += 7) {
            if (entries[size_t(i)]->isDeleted())
                continue;
            context.insert(ActivitySession::make({.startedAt = entries[size_t(i)]->startedAt(),
                .appName = u"Code"_s,
                .timeEntry = entries[size_t(i)],
                .capturedTask = tasks[size_t(i % 7)]}));
        }
        context.save(u"changes"_s);
    }
    // A recent entry moved to another task (out of a list the second phase adds to), an old one deleted,
    // a new entry and a new payment: the same edits on a one-phase load give the graph to end with.
    const QDateTime stamp = now.addSecs(-60);
    const auto edit = [&](ModelContext &context) {
        const auto named = [&context](const QString &note) {
            const std::vector<TimeEntry *> found = context.fetchLoaded<TimeEntry>(
                {[&note](const TimeEntry &entry) { return entry.note() == note; }, {}, {}, 0});
            return found.empty() ? nullptr : found.front();
        };
        TimeEntry *recent = named(u"Entry 5"_s);
        QVERIFY(recent && recent->task());
        const std::vector<TaskItem *> tasks = context.fetch<TaskItem>(
            {[](const TaskItem &task) { return task.name() == u"Task 4"_s; }, {}, {}, 0});
        QCOMPARE(tasks.size(), size_t(1));
        recent->setTask(tasks.front());
        context.remove(named(u"Entry 7"_s));
        context.insert(TimeEntry::make({.id = uid(900),
            .startedAt = stamp,
            .endedAt = stamp.addSecs(60),
            .createdAt = stamp,
            .updatedAt = stamp,
            .task = tasks.front()}));
        const std::vector<Invoice *> invoices = context.fetch<Invoice>();
        QCOMPARE(invoices.size(), size_t(1));
        context.insert(InvoicePayment::make({.id = uid(901),
            .amount = Decimal(2),
            .paidAt = stamp,
            .invoice = invoices.front(),
            .updatedAt = stamp}));
    };
    LoadedGraph whole;
    {
        auto container = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
        if (takenIn == u"change"_s)
            edit(container->mainContext());
        if (QTest::currentTestFailed())
            return;
        whole = graphOf(container->mainContext());
    }

    auto container = ModelContainer::open(phasedFile(path, now), storeModelTypes());
    ModelContext &context = container->mainContext();
    QVERIFY(!context.isWhole());
    QVERIFY(context.holdsAll(TaskItem::entity()));
    QVERIFY(!context.holdsAll(TimeEntry::entity()));
    QVERIFY(!context.holdsAll(ActivitySession::entity()));
    for (const Entity *invoices : {&Invoice::entity(), &InvoiceLineItem::entity(), &InvoicePayment::entity()})
        QVERIFY(!context.holdsAll(*invoices));
    // The first phase holds what the launch's own work reads: the recent, running, pending entries, those
    // without a finalised duration or a workspace, and nothing else.
    QSet<QUuid> first;
    for (const TimeEntry *entry : context.fetchLoaded<TimeEntry>())
        first.insert(entry->id());
    QCOMPARE(first, readFirst);
    QCOMPARE(context.recentSince(TimeEntry::entity()), std::optional(launchLoadPhases(now).since));
    QSignalSpy changes(&context, &ModelContext::changed);
    QSignalSpy wholeNow(&context, &ModelContext::becameWhole);
    if (takenIn == u"read"_s) {
        QCOMPARE(context.fetchCount<TimeEntry>(), qsizetype(380));
        QVERIFY(context.isWhole());
        // Announced on the next turn, not inside the read that took the rows in.
        QCOMPARE(changes.count(), 0);
    }
    if (takenIn == u"change"_s) {
        edit(context);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(context.isWhole());
        context.save(u"meanwhile"_s);
        QCOMPARE(changes.count(), 1);
    }
    QTRY_COMPARE(wholeNow.count(), 1);
    QCOMPARE(changes.count(), takenIn == u"change"_s ? 2 : 1);
    const ModelChange change = changes.last().at(0).value<ModelChange>();
    QCOMPARE(change.origin, ModelChange::Origin::Load);
    QVERIFY(change.touches<TimeEntry>() && change.touches<ActivitySession>() && change.touches<Invoice>()
        && change.touches<InvoicePayment>() && !change.touches<TaskItem>());
    const LoadedGraph read = graphOf(context);
    QCOMPARE(read.entriesOfTasks, whole.entriesOfTasks);
    QCOMPARE(read.tasksOfProjects, whole.tasksOfProjects);
    QCOMPARE(read.linesOfInvoices, whole.linesOfInvoices);
    QCOMPARE(read.paymentsOfInvoices, whole.paymentsOfInvoices);
    QVERIFY2(read.rows == whole.rows, "every object, value, link and base in the same order");
    QVERIFY(!context.hasChanges());
    if (takenIn != u"change"_s)
        return;
    // What was saved meanwhile is in the file: read again at once, the same objects and values.
    container.reset();
    auto again = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
    QVERIFY2(graphOf(again->mainContext()).rows == whole.rows, "the change saved meanwhile is kept");
}

// Readers of every entry wait for the rest of a launch's read instead of taking it in, which would
// hold the main thread until the reading thread is done; then each runs on a turn of its own, with
// the events that came meanwhile handled between them.
void ModelStoreTest::readsOfEveryRowWaitForTheRestOneATurn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"years.store"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        auto container = ModelContainer::open(StoreConfiguration::file(path), storeModelTypes());
        ModelContext &context = container->mainContext();
        for (int i = 0; i < 4; ++i) {
            const QDateTime start = now.addDays(i == 0 ? -1 : -300 - i);
            context.insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(60),
                .durationSeconds = 60.0,
                .workspaceId = uid(2)}));
        }
        context.save(u"seed"_s);
    }
    auto container = ModelContainer::open(phasedFile(path, now), storeModelTypes());
    ModelContext &context = container->mainContext();
    QVERIFY(!context.isWhole());
    WholeStoreReads &reads = WholeStoreReads::of(context);
    QStringList ran;
    qsizetype counted = 0;
    bool postedRan = false;
    bool postedBeforeLast = false;
    QObject first;
    QObject last;
    reads.queue(&first, [&] { ran << u"asked before"_s; });
    // Asked again: one place, the latest read.
    reads.queue(&first, [&] {
        ran << u"first"_s;
        counted = context.fetchCount<TimeEntry>();
        QMetaObject::invokeMethod(
            &last, [&] { postedRan = true; }, Qt::QueuedConnection);
    });
    {
        QObject gone;
        reads.queue(&gone, [&] { ran << u"gone"_s; });
    }
    reads.queue(&last, [&] {
        ran << u"last"_s;
        postedBeforeLast = postedRan;
    });
    QVERIFY(reads.isQueued(&first));
    QVERIFY(!context.isWhole());
    QTRY_COMPARE(ran, (QStringList {u"first"_s, u"last"_s}));
    QCOMPARE(counted, qsizetype(4));
    QVERIFY(postedBeforeLast);
    QVERIFY(!reads.isQueued(&first));

    // Whole already: on a later turn, not inside the call.
    reads.queue(&first, [&] { ran << u"whole"_s; });
    QCOMPARE(ran.size(), 2);
    QTRY_COMPARE(ran.size(), 3);
}

QTEST_GUILESS_MAIN(ModelStoreTest)
// An entry keeps its optional values in the size of the value: absent must stay apart from 0, the
// epoch and a duration that is not a number, in memory and through the file.
void ModelStoreTest::absentValuesStayApartFromZeroAndNotANumber()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"absent.store"_s);
    {
        auto container = openFile(path);
        ModelContext &context = container->mainContext();
        TimeEntry *zero = context.insert(TimeEntry::make({.id = uid(40),
            .startedAt = at(0),
            .endedAt = at(0),
            .durationSeconds = 0.0,
            .roundingMinutes = 0}));
        zero->setLastSyncedAt(at(0));
        context.insert(TimeEntry::make({.id = uid(41), .startedAt = at(0)}));
        TimeEntry *invalidEnd
            = context.insert(TimeEntry::make({.id = uid(42), .startedAt = at(0), .endedAt = QDateTime()}));
        QVERIFY(invalidEnd->isRunning());
        QCOMPARE(invalidEnd->endedAt(), std::nullopt);
        context.save(u"seed"_s);
    }
    auto container = openFile(path);
    ModelContext &context = container->mainContext();
    TimeEntry *zero = context.find<TimeEntry>(uid(40));
    TimeEntry *absent = context.find<TimeEntry>(uid(41));
    QVERIFY(zero && absent);
    QCOMPARE(zero->endedAt(), std::optional(at(0)));
    QCOMPARE(zero->lastSyncedAt(), std::optional(at(0)));
    QCOMPARE(zero->durationSeconds(), std::optional(0.0));
    QCOMPARE(zero->roundingMinutes(), std::optional(0));
    QVERIFY(!zero->isRunning());
    QCOMPARE(absent->endedAt(), std::nullopt);
    QCOMPARE(absent->lastSyncedAt(), std::nullopt);
    QCOMPARE(absent->durationSeconds(), std::nullopt);
    QCOMPARE(absent->roundingMinutes(), std::nullopt);
    QVERIFY(absent->isRunning());
    QVERIFY(context.find<TimeEntry>(uid(42))->isRunning());

    // A duration that is not a number is a value, read as none of the time; clearing it is a change.
    absent->setEndedAt(at(600'000));
    absent->setDurationSeconds(std::nan(""));
    QVERIFY(absent->durationSeconds().has_value());
    QCOMPARE(absent->effectiveDuration(at(0)), 0.0);
    context.save(u"stopped"_s);
    absent->setDurationSeconds(std::nullopt);
    QVERIFY(absent->hasChanges());
    QCOMPARE(absent->effectiveDuration(at(0)), 600.0);
}

#include "tst_modelstore.moc"
