#include "platform/foundation/Settings.h"

#include "platform/foundation/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>

using namespace Qt::StringLiterals;

// Stored form: "<type>:<payload>". QSettings' INI files keep only text, so the type travels
// with the value.
namespace {
constexpr QStringView boolType = u"bool";
constexpr QStringView integerType = u"int";
constexpr QStringView realType = u"real";
constexpr QStringView textType = u"text";
constexpr QStringView dataType = u"data";
constexpr QStringView listType = u"list";
constexpr QStringView mapType = u"map";
} // namespace

Settings::Settings(QObject *parent)
    : QObject(parent)
    , m_settings(QSettings::IniFormat, QSettings::UserScope, u"fernlake"_s, u"Velto"_s)
{
}

Settings::Settings(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_settings(filePath, QSettings::IniFormat)
{
}

QString Settings::userKey(const QString &key, const QUuid &userId)
{
    return key + u".user."_s + UuidText::lower(userId);
}

std::optional<QString> Settings::payload(const QString &key, QStringView type) const
{
    const QVariant stored = m_settings.value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    if (text.size() <= type.size() || !text.startsWith(type) || text.at(type.size()) != u':')
        return std::nullopt;
    return text.mid(type.size() + 1);
}

std::optional<bool> Settings::boolean(const QString &key) const
{
    const auto value = payload(key, boolType);
    if (value && *value == "true"_L1)
        return true;
    if (value && *value == "false"_L1)
        return false;
    return std::nullopt;
}

std::optional<qint64> Settings::integer(const QString &key) const
{
    const auto value = payload(key, integerType);
    bool ok = false;
    const qint64 number = value ? value->toLongLong(&ok) : 0;
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<double> Settings::real(const QString &key) const
{
    const auto value = payload(key, realType);
    if (!value)
        return std::nullopt;
    const QByteArray text = value->toLatin1();
    double number = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), number);
    if (error != std::errc() || end != text.constData() + text.size())
        return std::nullopt;
    return number;
}

std::optional<QString> Settings::text(const QString &key) const
{
    return payload(key, textType);
}

std::optional<QByteArray> Settings::data(const QString &key) const
{
    const auto value = payload(key, dataType);
    if (!value)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(value->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(*decoded) : std::nullopt;
}

std::optional<QStringList> Settings::textList(const QString &key) const
{
    const auto value = payload(key, listType);
    if (!value)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(value->toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : document.array()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QMap<QString, QString>> Settings::textMap(const QString &key) const
{
    const auto value = payload(key, mapType);
    if (!value)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(value->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    QMap<QString, QString> map;
    const QJsonObject object = document.object();
    for (auto item = object.begin(); item != object.end(); ++item) {
        if (!item.value().isString())
            return std::nullopt;
        map.insert(item.key(), item.value().toString());
    }
    return map;
}

bool Settings::contains(const QString &key) const
{
    return m_settings.contains(key);
}

void Settings::setValue(const QString &key, bool value)
{
    store(key, boolType, value ? u"true"_s : u"false"_s);
}

void Settings::setValue(const QString &key, qint64 value)
{
    store(key, integerType, QString::number(value));
}

void Settings::setValue(const QString &key, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value); // shortest exact form
    store(key, realType, QString::fromLatin1(buffer, int(result.ptr - buffer)));
}

void Settings::setValue(const QString &key, const QString &value)
{
    store(key, textType, value);
}

void Settings::setValue(const QString &key, const QByteArray &value)
{
    store(key, dataType, QString::fromLatin1(value.toBase64()));
}

void Settings::setValue(const QString &key, const QStringList &value)
{
    const QJsonDocument document(QJsonArray::fromStringList(value));
    store(key, listType, QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

void Settings::setValue(const QString &key, const QMap<QString, QString> &value)
{
    QJsonObject object;
    for (auto item = value.begin(); item != value.end(); ++item)
        object.insert(item.key(), item.value());
    store(key, mapType, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void Settings::store(const QString &key, QStringView type, const QString &payload)
{
    const QString stored = type.toString() + u':' + payload;
    if (m_settings.value(key) == stored)
        return;
    m_settings.setValue(key, stored);
    Q_EMIT valueChanged(key);
}

void Settings::remove(const QString &key)
{
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    Q_EMIT valueChanged(key);
}

void Settings::sync()
{
    m_settings.sync();
}

QString Settings::fileName() const
{
    return m_settings.fileName();
}

QMetaObject::Connection Settings::watch(
    const QString &key, const QObject *context, std::function<void()> onChange)
{
    return connect(this, &Settings::valueChanged, context,
        [key, onChange = std::move(onChange)](const QString &changed) {
            if (changed == key)
                onChange();
        });
}
