#include "platform/appearance/AppearanceController.h"

#include "platform/appearance/AppearancePalettes.h"
#include "platform/appearance/SystemPalette.h"
#include "platform/appearance/WindowPalettes.h"
#include "platform/foundation/Settings.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// These lines go to standard output, not to the log.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QString describe(AppearanceController::Appearance appearance)
{
    switch (appearance) {
    case AppearanceController::Appearance::Light:
        return u"light"_s;
    case AppearanceController::Appearance::Dark:
        return u"dark"_s;
    case AppearanceController::Appearance::System:
        break;
    }
    return u"none"_s;
}

} // namespace

AppearanceController::AppearanceController(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_systemPalette(new SystemPalette(this))
{
    new WindowPalettes(this);
}

AppearanceController::Appearance AppearanceController::appearanceForMode(const QString &mode)
{
    if (mode == u"light"_s)
        return Appearance::Light;
    if (mode == u"dark"_s)
        return Appearance::Dark;
    return Appearance::System;
}

void AppearanceController::applyStoredAppearance()
{
    const QString mode = m_settings->text(settingsKey).value_or(defaultMode);
    printLine(u"[Appearance] Applying mode: "_s + mode);
    QTimer::singleShot(0, this, [this, mode] { applyAppearanceMode(mode); });
}

void AppearanceController::applyAppearanceMode(const QString &mode)
{
    const Appearance appearance = appearanceForMode(mode);
    switch (appearance) {
    case Appearance::Light:
        QGuiApplication::setPalette(AppearancePalettes::light());
        break;
    case Appearance::Dark:
        QGuiApplication::setPalette(AppearancePalettes::dark());
        break;
    case Appearance::System:
        // An empty palette drops our colours: the platform's palette applies again and
        // follows the desktop when it switches between light and dark.
        QGuiApplication::setPalette(QPalette());
        break;
    }
    printLine(u"[Appearance] Applied: "_s + describe(appearance));
    if (m_appearance != appearance) {
        m_appearance = appearance;
        Q_EMIT appearanceChanged();
    }
}
