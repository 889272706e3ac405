#pragma once

#include <QString>

#include <optional>

/// One look at the application in front. Equal when all five fields are equal, texts exactly.
struct ActivitySnapshot {
    QString appName;
    /// The desktop id, which stands in for a bundle identifier.
    QString bundleIdentifier;
    std::optional<QString> windowTitle;
    std::optional<QString> urlString;
    std::optional<QString> domain;

    bool operator==(const ActivitySnapshot &) const = default;

    /// The trimmed title when not empty, else the application name.
    QString displayLabel() const
    {
        const QString trimmed = windowTitle ? windowTitle->trimmed() : QString();
        return trimmed.isEmpty() ? appName : trimmed;
    }
};
