#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

/// A picture file picked for an avatar or a workspace logo, checked before upload: its
/// format is read from its bytes (not its name), which decides the extension and the content
/// type, and its size is limited.
struct ProfileImageFile {
    struct Format {
        QString extension;
        QString contentType;
    };

    QByteArray bytes;
    Format format;

    /// Throws ProfileImageError: Unreadable, TooLarge (before reading it all) or UnsupportedFormat.
    static ProfileImageFile read(const QUrl &fileUrl, qint64 maximumBytes);
    /// PNG, JPEG, WebP and GIF, by their signatures; none for anything else.
    static std::optional<Format> detectFormat(const QByteArray &bytes);
    /// folder "/" baseName "-" seconds "." extension: only our own text, never the file's name.
    static QString objectPath(
        const QString &folder, const QString &baseName, qint64 secondsSince1970, const QString &extension);
};
