#include "backend/ProfileImageFile.h"

#include "backend/AuthErrors.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

std::optional<ProfileImageFile::Format> ProfileImageFile::detectFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return Format {u"png"_s, u"image/png"_s};
    if (bytes.startsWith("\xff\xd8\xff"))
        return Format {u"jpeg"_s, u"image/jpeg"_s};
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return Format {u"webp"_s, u"image/webp"_s};
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return Format {u"gif"_s, u"image/gif"_s};
    return std::nullopt;
}

ProfileImageFile ProfileImageFile::read(const QUrl &fileUrl, qint64 maximumBytes)
{
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : QString();
    const QFileInfo info(path);
    QFile file(path);
    if (path.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        throw ProfileImageError(
            ProfileImageError::Kind::Unreadable, u"The file “%1” couldn’t be opened."_s.arg(info.fileName()));
    }
    // Checked before reading, so a huge file is never loaded.
    if (file.size() > maximumBytes) {
        throw ProfileImageError(ProfileImageError::Kind::TooLarge,
            u"The image is too large (%1 MB). Choose an image of %2 MB or less."_s
                .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1)
                .arg(maximumBytes / (1024 * 1024)));
    }
    ProfileImageFile image;
    image.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ProfileImageError(
            ProfileImageError::Kind::Unreadable, u"The file “%1” couldn’t be opened."_s.arg(info.fileName()));
    }
    const std::optional<Format> format = detectFormat(image.bytes);
    if (!format) {
        throw ProfileImageError(ProfileImageError::Kind::UnsupportedFormat,
            u"This image format isn’t supported. Choose a PNG, JPEG, WebP or GIF image."_s);
    }
    image.format = *format;
    return image;
}

QString ProfileImageFile::objectPath(
    const QString &folder, const QString &baseName, qint64 secondsSince1970, const QString &extension)
{
    return folder + u'/' + baseName + u'-' + QString::number(secondsSince1970) + u'.' + extension;
}
