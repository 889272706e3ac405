#include "tracking/views/sheets/NewTaskCreation.h"

#include "models/TaskItem.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

Q_LOGGING_CATEGORY(lcNewTaskSheet, "com.fernlake.Velto.NewTaskSheet")

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> trimmedNote(const QString &note)
{
    const QString trimmed = note.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> stageName(const std::optional<EstimateCategory> &stage)
{
    return stage ? std::optional<QString>(storedText(*stage)) : std::nullopt;
}

} // namespace

NewTaskCreation::NewTaskCreation(ModelContext &context, const Clock &clock)
    : m_context(context)
    , m_clock(clock)
{
}

TaskItem *NewTaskCreation::prepare(const Values &values)
{
    TaskItem *failed = m_failedTask.get();
    if (failed && !failed->supabaseId()) {
        failed->setWorkspaceId(values.workspaceId);
        failed->setUserId(values.userId);
        failed->setName(values.name);
        failed->setNote(trimmedNote(values.note));
        failed->setColorHex(values.colorHex);
        failed->setStageName(stageName(values.stage));
        failed->setProject(values.project);
        failed->setUpdatedAt(m_clock.now());
        return failed;
    }
    TaskItem::Values task;
    task.workspaceId = values.workspaceId;
    task.userId = values.userId;
    task.name = values.name;
    task.note = trimmedNote(values.note);
    task.colorHex = values.colorHex;
    task.stageName = stageName(values.stage);
    task.lastUsedAt = m_clock.now();
    task.createdAt = m_clock.now();
    task.updatedAt = m_clock.now();
    task.project = values.project;
    return m_context.insert(TaskItem::make(task));
}

QCoro::Task<std::optional<QString>> NewTaskCreation::write(
    QPointer<TaxonomySyncService> service, ModelRef<TaskItem> task)
{
    std::optional<QString> failure;
    QString description;
    if (!service || !task.get()) {
        failure = description = TaxonomySyncError::message(TaxonomySyncError::Kind::NotAuthenticated);
    } else {
        try {
            co_await service->createTask(*task.get());
        } catch (const TaxonomySyncError &error) {
            failure = error.message();
            description = error.diagnosticText();
        } catch (const std::exception &error) {
            failure = description = QString::fromUtf8(error.what());
        }
    }
    TaskItem *written = task.get();
    if (failure) {
        qCWarning(lcNewTaskSheet).noquote()
            << u"[NewTaskSheet] ⚠️  Remote write failed (task kept locally): "_s + description;
        co_return failure;
    }
    qCInfo(lcNewTaskSheet).noquote() << u"[NewTaskSheet] ✅ Task '"_s + (written ? written->name() : QString())
            + u"' written to Supabase, supabaseId="_s
            + (written && written->supabaseId() ? UuidText::upper(*written->supabaseId()) : u"nil"_s);
    co_return std::nullopt;
}
