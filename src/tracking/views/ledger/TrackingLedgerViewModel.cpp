#include "tracking/views/ledger/TrackingLedgerViewModel.h"

#include "calendar/CalendarMatcher.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

using namespace Qt::StringLiterals;

TrackingLedgerViewModel::TrackingLedgerViewModel(TrackingLedgerModel &ledger, ActivitySessionSource *activity,
    std::optional<TaskAssociationServices> associations, QObject *parent)
    : QObject(parent)
    , m_ledger(ledger)
    , m_rows(ledger, activity, std::move(associations))
    , m_days(ledger)
    , m_sheet(ledger)
    , m_dayEditor(ledger)
{
    connect(
        &m_ledger, &TrackingLedgerModel::mainAreaChanged, this, &TrackingLedgerViewModel::mainAreaChanged);
    connect(&m_ledger, &TrackingLedgerModel::entryDeletionChanged, this,
        &TrackingLedgerViewModel::deletionChanged);
    connect(&m_ledger, &TrackingLedgerModel::showNewEntrySheetChanged, this,
        &TrackingLedgerViewModel::showNewEntrySheetChanged);
    connect(&m_rows, &LedgerRowsModel::taskEditRequested, this, [this](const QUuid &entryId) {
        const TimeEntry *entry = m_ledger.engine().modelContext().find<TimeEntry>(entryId);
        if (const TaskItem *task = entry ? entry->task() : nullptr)
            setEditingTaskId(UuidText::upper(task->id()));
    });
    // The rows' edit action follows the day editor's release flag, as "Edit day" does.
    const auto offerEntryEdit = [this] { m_rows.setOffersEntryEdit(m_dayEditor.isAvailable()); };
    connect(&m_dayEditor, &LedgerDayEditor::availableChanged, this, offerEntryEdit);
    connect(&m_rows, &LedgerRowsModel::entryEditRequested, &m_dayEditor, &LedgerDayEditor::edit);
    offerEntryEdit();
    m_sheet.sync();
}

void TrackingLedgerViewModel::setEditingTaskId(const QString &taskId)
{
    if (m_editingTaskId == taskId)
        return;
    m_editingTaskId = taskId;
    Q_EMIT editingTaskIdChanged();
}

bool TrackingLedgerViewModel::showsContent() const
{
    return m_ledger.showsContent();
}

bool TrackingLedgerViewModel::showsLoadingPlaceholder() const
{
    return m_ledger.showsLoadingPlaceholder();
}

bool TrackingLedgerViewModel::hasDayItems() const
{
    const TrackingLedgerSnapshot &snapshot = m_ledger.snapshot();
    return !snapshot.selectedDayEntries.empty() || !snapshot.selectedDayCalendarEvents.isEmpty();
}

bool TrackingLedgerViewModel::deletionPending() const
{
    return m_ledger.entryDeletionRequest().has_value();
}

QString TrackingLedgerViewModel::deletionMessage() const
{
    const std::optional<LedgerEntryDeletionRequest> &request = m_ledger.entryDeletionRequest();
    return request ? u"Delete this entry for \"%1\"? This cannot be undone."_s.arg(request->taskName)
                   : QString();
}

QString TrackingLedgerViewModel::deletionErrorMessage() const
{
    return m_ledger.deletionErrorMessage();
}

bool TrackingLedgerViewModel::showNewEntrySheet() const
{
    return m_ledger.showNewEntrySheet();
}

void TrackingLedgerViewModel::setShowNewEntrySheet(bool show)
{
    m_ledger.setShowNewEntrySheet(show);
}

void TrackingLedgerViewModel::appear()
{
    if (m_shownViews++ == 0)
        m_ledger.appear();
}

void TrackingLedgerViewModel::disappear()
{
    if (m_shownViews > 0 && --m_shownViews == 0)
        m_ledger.disappear();
}

void TrackingLedgerViewModel::openProposal(const QString &eventId)
{
    m_ledger.openProposal(eventId);
}

void TrackingLedgerViewModel::ignoreProposal(const QString &eventId)
{
    m_ledger.ignoreProposal(eventId);
}

void TrackingLedgerViewModel::openPicker(const QString &eventId)
{
    const CalendarEventSnapshot *event = m_ledger.selectedDayEvent(eventId);
    if (!event)
        return;
    const CalendarStartPrompt prompt = m_ledger.makeCalendarStartPrompt(*event);
    m_pickerEventId = eventId;
    m_pickerHasCorrection = m_ledger.hasTaskCorrection(*event);
    m_pickerTasks.setTasks(m_ledger.matcher().sheetTaskChoices(prompt.suggestedTask()));
    m_pickerTasks.setSearch(QString());
    m_pickerTasks.setSelectedTaskId(prompt.suggestedTask() ? prompt.suggestedTask()->id() : QUuid());
    Q_EMIT pickerChanged();
}

void TrackingLedgerViewModel::pickTask(const QString &taskId)
{
    if (TaskItem *task = m_ledger.engine().modelContext().find<TaskItem>(QUuid::fromString(taskId)))
        m_ledger.selectProposalTask(m_pickerEventId, *task);
}

void TrackingLedgerViewModel::useAutomaticMatch()
{
    m_ledger.clearProposalTaskCorrection(m_pickerEventId);
}

void TrackingLedgerViewModel::requestDelete(const QString &entryId)
{
    m_ledger.requestEntryDeletion(QUuid::fromString(entryId));
}

void TrackingLedgerViewModel::cancelDelete()
{
    m_ledger.cancelEntryDeletion();
}

void TrackingLedgerViewModel::confirmDelete()
{
    m_ledger.confirmEntryDeletion();
}

void TrackingLedgerViewModel::dismissDeletionError()
{
    m_ledger.dismissDeletionError();
}

void TrackingLedgerViewModel::toggleExpanded(const QString &entryId)
{
    m_ledger.toggleExpanded(QUuid::fromString(entryId));
}
