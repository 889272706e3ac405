#include "settings/SettingsTabModel.h"

#include "settings/SettingsEnvironment.h"

#include <QMetaMethod>
#include <QMetaProperty>

SettingsTabModel::SettingsTabModel(QObject *parent)
    : QObject(parent)
{
}

void SettingsTabModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment || m_started)
        return;
    m_environment = environment;
    Q_EMIT environmentChanged();
}

void SettingsTabModel::componentComplete()
{
    start();
}

void SettingsTabModel::start()
{
    if (m_started || !m_environment)
        return;
    m_started = true;
    wire();
    // Views may have read the properties before the environment was set: tell them all again.
    const QMetaObject *meta = metaObject();
    for (int i = SettingsTabModel::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaMethod notify = meta->property(i).notifySignal();
        if (notify.isValid() && notify.parameterCount() == 0)
            notify.invoke(this, Qt::DirectConnection);
    }
    if (m_shown)
        appeared();
}

void SettingsTabModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (shown && m_started)
        appeared();
}

Settings *SettingsTabModel::settings() const
{
    return m_environment ? m_environment->services().settings : nullptr;
}
