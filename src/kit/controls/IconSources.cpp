#include "kit/controls/IconSources.h"

#include "kit/controls/VeltoIconWeight.h"
#include "platform/icons/IconImageProvider.h"

#include <QQmlEngine>

IconSources *IconSources::create(QQmlEngine *engine, QJSEngine *)
{
    installImageProvider(engine);
    return new IconSources();
}

void IconSources::installImageProvider(QQmlEngine *engine)
{
    if (!engine->imageProvider(IconImageProvider::providerId))
        engine->addImageProvider(IconImageProvider::providerId, new IconImageProvider());
}

QUrl IconSources::url(const QString &icon, int weight, const QColor &foreground) const
{
    const auto known = VeltoIconWeight::Weight(
        std::clamp(weight, int(VeltoIconWeight::Regular), int(VeltoIconWeight::Bold)));
    return IconImageProvider::source(icon, VeltoIconWeight::iconWeight(known), foreground);
}
