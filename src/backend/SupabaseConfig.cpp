#include "backend/SupabaseConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace SupabaseConfig {

namespace {

// A usable project address: absolute http(s) with a host. A relative or schemeless text
// would send the session to wherever it resolves.
bool parsesAsProjectURL(const QString &text)
{
    const QUrl parsed(text, QUrl::StrictMode);
    return parsed.isValid() && (parsed.scheme() == "https"_L1 || parsed.scheme() == "http"_L1)
        && !parsed.host().isEmpty();
}

void writeLine(const QByteArray &line, QByteArray *warnings)
{
    if (warnings) {
        warnings->append(line + '\n');
        return;
    }
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

QString configFilePath()
{
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return configFolder.isEmpty() ? QString() : configFolder + u"/Supabase.json"_s;
}

QString setupHint()
{
    QString path = configFilePath();
    const QString home = QDir::homePath();
    if (path.startsWith(home + u'/'))
        path = u"~"_s + path.mid(home.size());
    return u"Set SUPABASE_URL and SUPABASE_ANON_KEY, or write both into %1."_s.arg(path);
}

Sources defaultSources()
{
    QStringList fallback;
    if (const QString file = configFilePath(); !file.isEmpty())
        fallback.append(file);
    return Sources {{u":/config/Supabase.json"_s}, QProcessEnvironment::systemEnvironment(), fallback};
}

namespace {

QString fileValue(const QString &key, const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.exists())
            continue;
        // The first resource that exists decides; an unreadable one counts as not holding the key.
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(key);
            if (value.isString() && !value.toString().isEmpty())
                return value.toString();
        }
        break;
    }
    return {};
}

} // namespace

QString lookupValue(const QString &key, const Sources &sources)
{
    if (const QString fromResource = fileValue(key, sources.resourcePaths); !fromResource.isEmpty())
        return fromResource;
    const QString fromEnvironment = sources.environment.value(key);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return fileValue(key, sources.fallbackPaths);
}

QString lookupValue(const QString &key)
{
    return lookupValue(key, defaultSources());
}

QString rawURLString()
{
    static const QString value = lookupValue(urlKey);
    return value;
}

QString rawAnonKey()
{
    static const QString value = lookupValue(anonKeyKey);
    return value;
}

QUrl resolveURL(const QString &raw, QByteArray *warnings)
{
    if (!raw.isEmpty() && parsesAsProjectURL(raw))
        return QUrl(raw, QUrl::StrictMode);
    writeLine(
        u"[SupabaseConfig] \u26A0\uFE0F  SUPABASE_URL missing or invalid \u2014 using placeholder"_s.toUtf8(),
        warnings);
    return QUrl(placeholderURLString);
}

QString resolveAnonKey(const QString &raw, QByteArray *warnings)
{
    if (!raw.isEmpty())
        return raw;
    writeLine(u"[SupabaseConfig] \u26A0\uFE0F  SUPABASE_ANON_KEY missing \u2014 using placeholder"_s.toUtf8(),
        warnings);
    return placeholderAnonKey;
}

QUrl url()
{
    static const QUrl value = resolveURL(rawURLString(), nullptr);
    return value;
}

QString anonKey()
{
    static const QString value = resolveAnonKey(rawAnonKey(), nullptr);
    return value;
}

std::optional<QString> configurationIssue(const QString &addressText, const QString &keyText)
{
    const QString address = addressText.trimmed();
    const QString key = keyText.trimmed();
    if (address.isEmpty())
        return u"Velto is missing its Supabase URL. This build cannot sign in."_s;
    if (!parsesAsProjectURL(address))
        return u"Velto has an invalid Supabase URL. This build cannot sign in."_s;
    if (address == placeholderURLString)
        return u"Velto is using placeholder Supabase settings. This build cannot sign in."_s;
    if (key.isEmpty())
        return u"Velto is missing its Supabase API key. This build cannot sign in."_s;
    if (key == placeholderAnonKey)
        return u"Velto is using a placeholder Supabase API key. This build cannot sign in."_s;
    return std::nullopt;
}

} // namespace SupabaseConfig

SupabaseConfigurationError::SupabaseConfigurationError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}
