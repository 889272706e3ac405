#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

/// The user's stored settings, typed. Each value is kept with its type, so an integer 10, a
/// real 10.0, a text "10" and a boolean are different things: reading with the wrong type
/// gives nothing, as an absent value does. Lives on the main thread.
class Settings : public QObject {
    Q_OBJECT

public:
    /// The app's own settings file (organisation "fernlake", application "Velto").
    explicit Settings(QObject *parent = nullptr);
    /// Settings kept in the INI file at `filePath` (tests use a temporary file).
    explicit Settings(const QString &filePath, QObject *parent = nullptr);

    /// The per-user form of a key: key + ".user." + the user id in lower case.
    static QString userKey(const QString &key, const QUuid &userId);

    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> real(const QString &key) const;
    std::optional<QString> text(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QStringList> textList(const QString &key) const;
    /// A text-to-text map; any value that is not text makes the whole map absent.
    std::optional<QMap<QString, QString>> textMap(const QString &key) const;
    /// Whether any value, of any type, is stored under the key.
    bool contains(const QString &key) const;

    void setValue(const QString &key, bool value);
    void setValue(const QString &key, int value) { setValue(key, qint64(value)); }
    void setValue(const QString &key, qint64 value);
    void setValue(const QString &key, double value);
    void setValue(const QString &key, const QString &value);
    void setValue(const QString &key, const QByteArray &value);
    void setValue(const QString &key, const QStringList &value);
    void setValue(const QString &key, const QMap<QString, QString> &value);
    // A plain C string would silently become a boolean.
    void setValue(const QString &key, const char *value) = delete;
    void remove(const QString &key);

    /// Writes pending changes and reads those other Settings objects or processes wrote.
    void sync();
    QString fileName() const;

    /// Calls `onChange` (in `context`'s thread) whenever this object changes `key`.
    QMetaObject::Connection watch(const QString &key, const QObject *context, std::function<void()> onChange);

Q_SIGNALS:
    /// A value was set to something different, or removed, through this object.
    void valueChanged(const QString &key);

private:
    std::optional<QString> payload(const QString &key, QStringView type) const;
    void store(const QString &key, QStringView type, const QString &payload);

    QSettings m_settings;
};
