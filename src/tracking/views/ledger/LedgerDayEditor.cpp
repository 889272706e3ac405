#include "tracking/views/ledger/LedgerDayEditor.h"

#include "backend/ReleaseFlagService.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename T> std::vector<T *> byName(ModelContext &context)
{
    return context.fetch<T>({{}, {SortDescriptor<T>::by(&T::name)}});
}

} // namespace

LedgerDayEditor::LedgerDayEditor(TrackingLedgerModel &ledger, QObject *parent)
    : QObject(parent)
    , m_ledger(ledger)
{
    connect(&m_ledger, &TrackingLedgerModel::displayModeChanged, this, &LedgerDayEditor::followMode);
    connect(&m_ledger, &TrackingLedgerModel::snapshotChanged, this, &LedgerDayEditor::followSnapshot);
    connect(&m_ledger, &TrackingLedgerModel::selectedDayChanged, this, &LedgerDayEditor::dayChanged);
    connect(&m_ledger.engine().modelContext(), &ModelContext::changed, this,
        &LedgerDayEditor::refreshCatalogueIfCountsChanged);
    followMode();
}

LedgerDayEditor::~LedgerDayEditor() = default;

void LedgerDayEditor::setReleaseFlags(ReleaseFlagService *flags)
{
    if (m_flags)
        disconnect(m_flags, nullptr, this, nullptr);
    m_flags = flags;
    if (m_flags)
        connect(m_flags, &ReleaseFlagService::flagsChanged, this, &LedgerDayEditor::availableChanged);
    Q_EMIT availableChanged();
}

bool LedgerDayEditor::isAvailable() const
{
    return BulkTimeEntryEditorModel::isAvailable(m_flags);
}

bool LedgerDayEditor::isEditing() const
{
    return m_ledger.displayMode() == TrackingDisplayMode::Edit;
}

bool LedgerDayEditor::showsDayPicker() const
{
    // The day strip chooses the day whenever it has days to show.
    return m_ledger.snapshot().daySummaries.empty();
}

QString LedgerDayEditor::dayText() const
{
    return m_ledger.selectedDay().toString(Qt::ISODate);
}

void LedgerDayEditor::toggle()
{
    const bool editing = m_ledger.displayMode() == TrackingDisplayMode::Edit;
    // Turning the flag off closes no open editor, but opens none either.
    if (!editing && !isAvailable())
        return;
    m_ledger.setDisplayMode(editing ? TrackingDisplayMode::Ledger : TrackingDisplayMode::Edit);
}

void LedgerDayEditor::edit()
{
    if (isAvailable())
        m_ledger.setDisplayMode(TrackingDisplayMode::Edit);
}

void LedgerDayEditor::setDayText(const QString &text)
{
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (day.isValid())
        m_ledger.setSelectedDay(day);
    else
        Q_EMIT dayChanged(); // the picker shows the day again
}

void LedgerDayEditor::stepDay(int days)
{
    m_ledger.setSelectedDay(m_ledger.selectedDay().addDays(days));
}

void LedgerDayEditor::followMode()
{
    if (isEditing() == (m_viewModel != nullptr))
        return;
    if (!isEditing()) {
        Q_EMIT editingChanged();
        // Later, so the view that still shows it lets go first; the editor model goes with it.
        m_viewModel->deleteLater();
        m_viewModel = nullptr;
        m_editor = nullptr;
        return;
    }
    TimerEngine &engine = m_ledger.engine();
    m_editor = new BulkTimeEntryEditorModel({
        .engine = &engine,
        .session =
            [ledger = &m_ledger] {
                return SheetSession {ledger->workspaceId(), ledger->userId()};
            },
        .timeZone = m_ledger.timeZone(),
    });
    setCatalogueSources();
    m_editorDay = m_ledger.selectedDay();
    m_editor->setDay(
        m_editorDay.startOfDay(m_ledger.timeZone()), m_ledger.snapshot().orderedSelectedDayEntries);
    m_viewModel = new BulkTimeEntryEditorViewModel(*m_editor, this);
    m_editor->setParent(m_viewModel);
    connect(m_viewModel, &BulkTimeEntryEditorViewModel::doneRequested, this,
        [this] { m_ledger.setDisplayMode(TrackingDisplayMode::Ledger); });
    Q_EMIT editorChanged();
    Q_EMIT editingChanged();
}

void LedgerDayEditor::followSnapshot()
{
    Q_EMIT dayChanged();
    if (!m_editor || !m_viewModel)
        return;
    const TrackingLedgerSnapshot &snapshot = m_ledger.snapshot();
    if (m_ledger.workspaceId() != m_catalogueWorkspace)
        setCatalogueSources();
    if (m_ledger.selectedDay() != m_editorDay) {
        // Another day: unsaved drafts go, as they do on Discard.
        m_editorDay = m_ledger.selectedDay();
        m_editor->setDay(m_editorDay.startOfDay(m_ledger.timeZone()), snapshot.orderedSelectedDayEntries);
    } else {
        m_editor->setEntries(snapshot.orderedSelectedDayEntries);
    }
}

void LedgerDayEditor::refreshCatalogueIfCountsChanged()
{
    if (!m_editor)
        return;
    ModelContext &context = m_ledger.engine().modelContext();
    const std::array<qsizetype, 3> counts {qsizetype(context.fetch<TaskItem>().size()),
        qsizetype(context.fetch<Client>().size()), qsizetype(context.fetch<Project>().size())};
    if (counts != m_catalogueCounts)
        setCatalogueSources();
}

void LedgerDayEditor::setCatalogueSources()
{
    ModelContext &context = m_ledger.engine().modelContext();
    // The ledger's task query: most recently used first.
    std::vector<TaskItem *> tasks = context.fetch<TaskItem>(
        {{}, {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)}});
    std::vector<Client *> clients = byName<Client>(context);
    std::vector<Project *> projects = byName<Project>(context);
    m_catalogueCounts = {qsizetype(tasks.size()), qsizetype(clients.size()), qsizetype(projects.size())};
    m_catalogueWorkspace = m_ledger.workspaceId();
    m_editor->setCatalogueSources(tasks, clients, projects);
}
