#include "activity/views/rules/DesktopAppInfo.h"

#include "platform/frontmost/DesktopEntries.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QQmlEngine>
#include <QQuickImageProvider>

using namespace Qt::StringLiterals;

namespace {

/// Draws an icon of the desktop's icon theme at the size asked for.
class ThemeAppIconProvider : public QQuickImageProvider {
public:
    ThemeAppIconProvider()
        : QQuickImageProvider(QQuickImageProvider::Pixmap)
    {
    }

    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(64, 64);
        const QPixmap pixmap = QIcon::fromTheme(QUrl::fromPercentEncoding(id.toUtf8())).pixmap(wanted);
        if (size)
            *size = pixmap.size();
        return pixmap;
    }
};

} // namespace

DesktopAppInfo::DesktopAppInfo(QStringList folders)
    : m_directory(std::make_unique<DesktopEntries::Directory>(std::move(folders)))
{
}

DesktopAppInfo::~DesktopAppInfo() = default;

std::optional<DesktopAppInfo::App> DesktopAppInfo::find(const QString &desktopId)
{
    if (desktopId.isEmpty())
        return std::nullopt;
    const QString key = desktopId.toLower();
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.cend())
        return *cached;
    std::optional<App> app;
    if (const auto entry = m_directory->application(desktopId))
        app = App {entry->name, entry->id, iconSourceFor(entry->icon)};
    m_cache.insert(key, app);
    return app;
}

std::optional<QString> DesktopAppInfo::ruleDisplayName(const QString &desktopId)
{
    const std::optional<App> app = find(desktopId);
    if (!app)
        return std::nullopt;
    return app->name.isEmpty() ? app->id : app->name;
}

QString DesktopAppInfo::sessionDisplayName(const QString &desktopId, const QString &capturedName)
{
    const std::optional<App> app = find(desktopId);
    return app && !app->name.isEmpty() ? app->name : capturedName;
}

QUrl DesktopAppInfo::iconSourceFor(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    // A path is used only when it names a local image; anything else goes through the theme.
    if (QFileInfo(icon).isAbsolute()) {
        const QFileInfo file(icon);
        if (!file.isFile() || QImageReader::imageFormat(icon).isEmpty())
            return {};
        return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    if (!QIcon::hasThemeIcon(icon))
        return {};
    return QUrl(u"image://"_s + providerId + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(icon)));
}

void DesktopAppInfo::installImageProvider(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new ThemeAppIconProvider());
}
