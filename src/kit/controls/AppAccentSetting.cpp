#include "kit/controls/AppAccentSetting.h"

#include "platform/foundation/Settings.h"

#include <QQmlEngine>

namespace {

const char *const settingsProperty = "veltoAccentSettings";

} // namespace

AppAccentSetting *AppAccentSetting::create(QQmlEngine *engine, QJSEngine *)
{
    return new AppAccentSetting(engine->property(settingsProperty).value<Settings *>());
}

void AppAccentSetting::attach(QQmlEngine *engine, Settings *settings)
{
    engine->setProperty(settingsProperty, QVariant::fromValue(settings));
}

AppAccentSetting::AppAccentSetting(Settings *settings)
    : m_settings(settings)
{
    if (m_settings)
        m_settings->watch(settingsKey, this, [this] { Q_EMIT appAccentColorHexChanged(); });
}

QString AppAccentSetting::appAccentColorHex() const
{
    if (!m_settings)
        return defaultHex;
    return m_settings->text(settingsKey).value_or(defaultHex);
}
