#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// One posted app-wide notification: its name, an optional object and a dictionary.
struct AppNotification {
    QString name;
    QVariant object;
    QVariantMap userInfo;

    /// The object as T, or nothing when it holds something else: listeners ignore a
    /// notification whose payload does not cast. No conversion is attempted (a text "3" is
    /// not an integer), so values must be posted as exactly the type listened for.
    template <typename T> std::optional<T> objectAs() const { return exactly<T>(object); }

    /// A user-information value as T, or nothing when absent or of another type.
    template <typename T> std::optional<T> userInfoAs(const QString &key) const
    {
        return exactly<T>(userInfo.value(key));
    }

private:
    template <typename T> static std::optional<T> exactly(const QVariant &value)
    {
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }
};
