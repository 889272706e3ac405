#include "app/shell/menubar/PopoverSize.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cmath>

PopoverSize::PopoverSize(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    settings->watch(widthKey, this, [this] { Q_EMIT sizeChanged(); });
    settings->watch(heightKey, this, [this] { Q_EMIT sizeChanged(); });
}

double PopoverSize::stored(const QString &key, double fallback) const
{
    std::optional<double> value = m_settings->real(key);
    if (!value) {
        if (const std::optional<qint64> whole = m_settings->integer(key))
            value = double(*whole);
    }
    return value && std::isfinite(*value) ? *value : fallback;
}

double PopoverSize::width() const
{
    return std::clamp(stored(widthKey, defaultWidth), minimumWidth, maximumWidth);
}

double PopoverSize::height() const
{
    return std::clamp(stored(heightKey, defaultHeight), minimumHeight, maximumHeight);
}

void PopoverSize::dragTo(double translationX, double translationY)
{
    const double dx = translationX - m_lastTranslation.width();
    const double dy = translationY - m_lastTranslation.height();
    m_lastTranslation = QSizeF(translationX, translationY);
    const double newWidth = std::max(std::min(width() + dx, maximumWidth), minimumWidth);
    const double newHeight = std::max(std::min(height() + dy, maximumHeight), minimumHeight);
    m_settings->setValue(widthKey, newWidth);
    m_settings->setValue(heightKey, newHeight);
}

void PopoverSize::endDrag()
{
    m_lastTranslation = QSizeF(0, 0);
}
