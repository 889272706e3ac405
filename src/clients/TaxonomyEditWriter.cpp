#include "clients/TaxonomyEditWriter.h"

#include "clients/EditorSaveSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

using Result = TaxonomyEditWriter::Result;

/// The fields an edit writes, remembered so that a failed save can put them back.
struct ClientFields {
    QString name;
    std::optional<QString> email;
    std::optional<QString> colorHex;
    std::optional<Decimal> defaultRate;
    bool isArchived = false;
    QDateTime updatedAt;
    bool needsSync = false;

    static ClientFields of(const Client &client)
    {
        return {client.name(), client.email(), client.colorHex(), client.defaultRate(), client.isArchived(),
            client.updatedAt(), client.needsSync()};
    }

    void applyTo(Client &client) const
    {
        client.setName(name);
        client.setEmail(email);
        client.setColorHex(colorHex);
        client.setDefaultRate(defaultRate);
        client.setArchived(isArchived);
        client.setUpdatedAt(updatedAt);
        client.setNeedsSync(needsSync);
    }
};

/// The fields a save writes, remembered so that a failed save can put them back.
struct ProjectFields {
    QString name;
    QString colorHex;
    std::optional<Decimal> defaultRate;
    QString deliveryModeRaw;
    bool isArchived = false;
    ModelRef<Client> client;
    QDateTime updatedAt;
    bool needsSync = false;

    static ProjectFields of(const Project &project)
    {
        return {project.name(), project.colorHex(), project.defaultRate(), project.deliveryModeRaw(),
            project.isArchived(), ModelRef<Client>(project.client()), project.updatedAt(),
            project.needsSync()};
    }

    void applyTo(Project &project) const
    {
        project.setName(name);
        project.setColorHex(colorHex);
        project.setDefaultRate(defaultRate);
        project.setDeliveryModeRaw(deliveryModeRaw);
        project.setArchived(isArchived);
        project.setClient(client.get());
        project.setUpdatedAt(updatedAt);
        project.setNeedsSync(needsSync);
    }
};

/// The fields a task edit writes, remembered so that a failed save can put them back.
struct TaskFields {
    QString name;
    std::optional<QString> colorHex;
    ModelRef<Project> project;
    bool isBillable = true;
    std::optional<Decimal> hourlyRate;
    bool isArchived = false;
    std::optional<double> estimatedHours;
    std::optional<QString> stageName;
    QDateTime updatedAt;
    bool needsSync = false;

    static TaskFields of(const TaskItem &task)
    {
        return {task.name(), task.colorHex(), ModelRef<Project>(task.project()), task.isBillable(),
            task.hourlyRate(), task.isArchived(), task.estimatedHours(), task.stageName(), task.updatedAt(),
            task.needsSync()};
    }

    void applyTo(TaskItem &task) const
    {
        task.setName(name);
        task.setColorHex(colorHex);
        task.setProject(project.get());
        task.setBillable(isBillable);
        task.setHourlyRate(hourlyRate);
        task.setArchived(isArchived);
        task.setEstimatedHours(estimatedHours);
        task.setStageName(stageName);
        task.setUpdatedAt(updatedAt);
        task.setNeedsSync(needsSync);
    }
};

Result goneResult()
{
    Result result;
    result.gone = true;
    return result;
}

/// The changed record goes to the backend (signed in), then to the store; a failure of either
/// puts back what it held before.
template <class Record, class Fields>
QCoro::Task<Result> writeEdit(QPointer<QObject> owner, ModelContext &context, bool signedIn,
    ModelRef<Record> ref, Fields before, std::function<QCoro::Task<>(Record &)> upload, QString reason)
{
    const QUuid id = ref.get()->id();
    std::exception_ptr failure;
    if (signedIn) {
        QCoro::Task<> write = upload(*ref.get());
        const EditorSaveSupport::WriteOutcome outcome
            = co_await EditorSaveSupport::outcomeOf(std::move(write));
        failure = outcome.failure;
        if (!owner || !ref)
            co_return goneResult();
    }
    if (!failure)
        failure = EditorSaveSupport::trySave(context, reason);
    if (failure) {
        before.applyTo(*ref.get());
        EditorSaveSupport::trySave(context, reason + u": undo"_s);
    }
    Result result;
    result.failure = failure;
    result.id = id;
    co_return result;
}

/// The new record goes to the store, then to the backend (signed in); a failure of either
/// removes it again.
template <class Record>
QCoro::Task<Result> writeNew(QPointer<QObject> owner, ModelContext &context, bool signedIn,
    std::shared_ptr<Record> made, std::function<QCoro::Task<>(Record &)> upload, QString reason,
    QString undoReason)
{
    Record *created = context.insert(std::move(made));
    const ModelRef<Record> ref(created);
    std::exception_ptr failure = EditorSaveSupport::trySave(context, reason);
    if (!failure && signedIn) {
        QCoro::Task<> write = upload(*created);
        const EditorSaveSupport::WriteOutcome outcome
            = co_await EditorSaveSupport::outcomeOf(std::move(write));
        failure = outcome.failure;
        if (!owner)
            co_return goneResult();
    }
    if (failure) {
        if (Record *record = ref.get()) {
            context.remove(record);
            EditorSaveSupport::trySave(context, undoReason);
        }
    }
    Result result;
    result.failure = failure;
    if (const Record *record = ref.get())
        result.id = record->id();
    co_return result;
}

} // namespace

TaxonomyEditWriter::TaxonomyEditWriter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QCoro::Task<Result> TaxonomyEditWriter::updateClient(ModelRef<Client> ref, ClientEdit edit)
{
    Client &client = *ref.get();
    const ClientFields before = ClientFields::of(client);
    if (edit.name)
        client.setName(*edit.name);
    if (edit.email)
        client.setEmail(*edit.email);
    if (edit.colorHex)
        client.setColorHex(*edit.colorHex);
    if (edit.defaultRate)
        client.setDefaultRate(*edit.defaultRate);
    if (edit.archived)
        client.setArchived(*edit.archived);
    client.setUpdatedAt(m_services.clock->now());
    client.setNeedsSync(true);
    std::function<QCoro::Task<>(Client &)> upload
        = [sync = m_services.sync](Client &record) { return sync->updateClient(record); };
    return writeEdit<Client, ClientFields>(
        this, *m_services.context, signedIn(), ref, before, std::move(upload), u"client editor"_s);
}

QCoro::Task<Result> TaxonomyEditWriter::createClient(Client::Values values)
{
    const QDateTime now = m_services.clock->now();
    values.createdAt = now;
    values.updatedAt = now;
    std::function<QCoro::Task<>(Client &)> upload
        = [sync = m_services.sync](Client &record) { return sync->createClient(record); };
    return writeNew<Client>(this, *m_services.context, signedIn(), Client::make(std::move(values)),
        std::move(upload), u"client editor: new client"_s, u"client editor: undo new client"_s);
}

QCoro::Task<Result> TaxonomyEditWriter::updateProject(ModelRef<Project> ref, ProjectEdit edit)
{
    Project &project = *ref.get();
    const ProjectFields before = ProjectFields::of(project);
    if (edit.name)
        project.setName(*edit.name);
    if (edit.colorHex)
        project.setColorHex(*edit.colorHex);
    if (edit.defaultRate)
        project.setDefaultRate(*edit.defaultRate);
    if (edit.deliveryMode)
        project.setDeliveryMode(*edit.deliveryMode);
    if (edit.archived)
        project.setArchived(*edit.archived);
    if (edit.client)
        project.setClient(edit.client->get());
    project.setUpdatedAt(m_services.clock->now());
    project.setNeedsSync(true);
    std::function<QCoro::Task<>(Project &)> upload
        = [sync = m_services.sync](Project &record) { return sync->updateProject(record); };
    return writeEdit<Project, ProjectFields>(
        this, *m_services.context, signedIn(), ref, before, std::move(upload), u"project editor"_s);
}

QCoro::Task<Result> TaxonomyEditWriter::createProject(Project::Values values)
{
    const QDateTime now = m_services.clock->now();
    values.createdAt = now;
    values.updatedAt = now;
    std::function<QCoro::Task<>(Project &)> upload
        = [sync = m_services.sync](Project &record) { return sync->createProject(record); };
    return writeNew<Project>(this, *m_services.context, signedIn(), Project::make(std::move(values)),
        std::move(upload), u"project editor: new project"_s, u"project editor: undo new project"_s);
}

std::exception_ptr TaxonomyEditWriter::storeTaskEdit(TaskItem &task, const TaskEdit &edit)
{
    const TaskFields before = TaskFields::of(task);
    if (edit.name)
        task.setName(*edit.name);
    if (edit.colorHex)
        task.setColorHex(*edit.colorHex);
    if (edit.project)
        task.setProject(edit.project->get());
    if (edit.billable)
        task.setBillable(*edit.billable);
    if (edit.archived)
        task.setArchived(*edit.archived);
    if (edit.estimatedHours)
        task.setEstimatedHours(*edit.estimatedHours);
    if (edit.stageName)
        task.setStageName(*edit.stageName);
    task.setUpdatedAt(m_services.clock->now());
    task.setNeedsSync(true);
    const std::exception_ptr failure = EditorSaveSupport::trySave(*m_services.context, u"edit task sheet"_s);
    if (failure) {
        // Nothing unsaved is left behind for the next save of someone else to carry out.
        before.applyTo(task);
        EditorSaveSupport::trySave(*m_services.context, u"edit task sheet: undo"_s);
    }
    return failure;
}

QCoro::Task<Result> TaxonomyEditWriter::sendTask(ModelRef<TaskItem> ref)
{
    const QPointer<TaxonomyEditWriter> self(this);
    QCoro::Task<> write = m_services.sync->updateTask(*ref.get());
    const EditorSaveSupport::WriteOutcome outcome = co_await EditorSaveSupport::outcomeOf(std::move(write));
    if (!self || !ref.get())
        co_return goneResult();
    Result result;
    result.failure = outcome.failure;
    result.id = ref.get()->id();
    co_return result;
}
