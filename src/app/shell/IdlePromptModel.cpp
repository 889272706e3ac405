#include "app/shell/IdlePromptModel.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "timer/TimerEngine.h"

using namespace Qt::StringLiterals;

IdlePromptModel::IdlePromptModel(TimerEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(engine, &TimerEngine::idlePromptStateChanged, this, &IdlePromptModel::changed);
    connect(engine, &TimerEngine::currentEntryChanged, this, &IdlePromptModel::changed);
}

QString IdlePromptModel::idleDurationText(double idleSeconds)
{
    const qint64 seconds = idleSeconds > 0 ? qint64(idleSeconds) : 0;
    const qint64 minutes = seconds / 60;
    if (seconds >= 3600) {
        const QString hours = minutes < 120 ? u"1 hour"_s : QString::number(minutes / 60) + u" hours"_s;
        const qint64 rest = minutes % 60;
        if (rest == 0)
            return hours;
        return hours + u' ' + (rest == 1 ? u"1 minute"_s : QString::number(rest) + u" minutes"_s);
    }
    if (seconds >= 60 && seconds < 120)
        return u"1 minute"_s;
    return QString::number(minutes) + u" minutes"_s;
}

bool IdlePromptModel::pending() const
{
    return m_engine && m_engine->idlePromptState().has_value();
}

QString IdlePromptModel::title() const
{
    if (!pending())
        return u"Were you idle?"_s;
    return u"You were idle for "_s + idleDurationText(m_engine->idlePromptState()->idleSeconds);
}

QString IdlePromptModel::message(const QString &closing) const
{
    if (!pending())
        return {};
    QString text = u"The timer was still running."_s;
    if (const TimeEntry *entry = m_engine->currentEntry(); entry && entry->task())
        text = u"The timer for \"%1\" was still running."_s.arg(entry->task()->name());
    if (m_engine->idlePromptState()->sleepTriggered)
        text += u" Your Mac was asleep during this time."_s;
    return text + closing;
}

QString IdlePromptModel::alertMessage() const
{
    return message(u" Would you like to keep or discard the idle time?"_s);
}

QString IdlePromptModel::overlayMessage() const
{
    return message(u" Keep or discard the idle time?"_s);
}

void IdlePromptModel::keepTime()
{
    if (m_engine)
        m_engine->keepIdleTime();
}

void IdlePromptModel::discardIdleTime()
{
    if (m_engine)
        m_engine->discardIdleTime();
}

bool IdlePromptModel::dismiss()
{
    if (!pending())
        return false;
    m_engine->keepIdleTime();
    return true;
}
