#include "app/shell/menubar/MenuBarLabelModel.h"

#include "app/shell/menubar/PopoverStateBridge.h"
#include "kit/controls/HexColor.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <cmath>

using namespace Qt::StringLiterals;

MenuBarLabelModel::MenuBarLabelModel(
    TimerEngine *engine, Settings *settings, PopoverStateBridge *popoverState, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_settings(settings)
    , m_popoverState(popoverState)
{
    connect(engine, &TimerEngine::currentEntryChanged, this, &MenuBarLabelModel::refresh);
    connect(engine, &TimerEngine::serverTotalsChanged, this, &MenuBarLabelModel::refresh);
    // Names and colours of the running task change through the store.
    connect(&engine->modelContext(), &ModelContext::changed, this, &MenuBarLabelModel::refresh);
    connect(popoverState, &PopoverStateBridge::isOpenChanged, this, &MenuBarLabelModel::refresh);
    settings->watch(showsTaskDetailsKey, this, [this] { refresh(); });
    settings->watch(MenuBarDisplayModes::settingsKey, this, [this] { refresh(); });
    connect(&m_ticker, &LiveTicker::tick, this, &MenuBarLabelModel::labelChanged);
    refresh();
}

QString MenuBarLabelModel::mainTimeText(double seconds)
{
    if (seconds < 0 || std::isnan(seconds))
        return u"--:--"_s;
    const auto whole = qint64(std::trunc(seconds));
    return u"%1:%2"_s.arg(whole / 3600).arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString MenuBarLabelModel::secondsText(double seconds)
{
    if (seconds < 0 || std::isnan(seconds))
        return u":--"_s;
    const auto whole = qint64(std::trunc(seconds));
    return u":%1"_s.arg(whole % 60, 2, 10, QLatin1Char('0'));
}

bool MenuBarLabelModel::isRunning() const
{
    return m_engine && m_engine->isRunning();
}

QString MenuBarLabelModel::chipColorHex() const
{
    if (!isRunning())
        return idleChipHex;
    const TimeEntry *entry = m_engine->currentEntry();
    const TaskItem *task = entry ? entry->task() : nullptr;
    return task ? task->displayColorHex() : idleChipHex;
}

QColor MenuBarLabelModel::iconColor() const
{
    return HexColor::readableTextColor(chipColorHex());
}

QString MenuBarLabelModel::iconName() const
{
    return isRunning() ? u"pause"_s : u"play"_s;
}

MenuBarDisplayMode MenuBarLabelModel::displayMode() const
{
    const std::optional<QString> raw = m_settings->text(MenuBarDisplayModes::settingsKey);
    return MenuBarDisplayModes::fromRawValue(raw.value_or(QString()))
        .value_or(MenuBarDisplayMode::CurrentEntry);
}

double MenuBarLabelModel::shownSeconds() const
{
    if (!m_engine)
        return -1;
    switch (displayMode()) {
    case MenuBarDisplayMode::IconOnly:
        return -1;
    case MenuBarDisplayMode::TodayTotal:
        return m_engine->serverTodayTotal() + m_engine->runningSecondsSinceTotalsRefresh();
    case MenuBarDisplayMode::CurrentEntry:
        break;
    }
    return isRunning() ? m_engine->elapsed() : -1;
}

QString MenuBarLabelModel::taskLabel() const
{
    if (!isRunning() || !m_settings->boolean(showsTaskDetailsKey).value_or(false))
        return {};
    const TimeEntry *entry = m_engine->currentEntry();
    const TaskItem *task = entry ? entry->task() : nullptr;
    return task ? task->name().trimmed() : QString();
}

QString MenuBarLabelModel::clientLabel() const
{
    if (taskLabel().isEmpty())
        return {};
    const Project *project = m_engine->currentEntry()->task()->project();
    const Client *client = project ? project->client() : nullptr;
    const QString name = client ? client->name().trimmed() : QString();
    return name.isEmpty() ? u"No client"_s : name;
}

bool MenuBarLabelModel::isHighlighted() const
{
    return m_popoverState && m_popoverState->isOpen();
}

QString MenuBarLabelModel::toolTip() const
{
    QString text = u"Velto"_s;
    if (showsTime())
        text = mainTimeText() + secondsText();
    if (hasDetails())
        text += u"\n"_s + clientLabel() + u"\n"_s + taskLabel();
    return text;
}

void MenuBarLabelModel::refresh()
{
    m_ticker.setActive(isRunning() && showsTime());
    const QString chipKey = chipColorHex() + iconName() + (isHighlighted() ? u"+"_s : u"-"_s);
    if (chipKey != m_chipKey) {
        m_chipKey = chipKey;
        Q_EMIT chipChanged();
    }
    Q_EMIT labelChanged();
}
