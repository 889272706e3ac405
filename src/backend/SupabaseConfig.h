#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <optional>

/// Where the project address and the public API key come from, and whether this build can
/// sign in at all. Values are computed once per process.
namespace SupabaseConfig {

inline const QString urlKey = QStringLiteral("SUPABASE_URL");
inline const QString anonKeyKey = QStringLiteral("SUPABASE_ANON_KEY");

/// Stand-ins for missing values; the check below recognises them.
inline const QString placeholderURLString = QStringLiteral("https://placeholder.supabase.co");
inline const QString placeholderAnonKey = QStringLiteral("placeholder-anon-key");

/// The "Supabase" resource and the environment consulted by lookupValue().
struct Sources {
    /// JSON files whose top level is an object; the first one that exists is read.
    QStringList resourcePaths;
    QProcessEnvironment environment;
    /// Read as resourcePaths are, after the environment.
    QStringList fallbackPaths;
};

/// The bundled Qt resource ":/config/Supabase.json"; then the process environment; then the
/// user's "Supabase.json" in the program's config folder, which the run command writes for a
/// Velto started without its variables (a variable set for one run wins over it).
Sources defaultSources();

/// The raw value of a key: a non-empty string in the resource, else a non-empty
/// environment variable, else one in a fallback file, else "". Nothing is trimmed.
QString lookupValue(const QString &key, const Sources &sources);
QString lookupValue(const QString &key);

QString rawURLString();
QString rawAnonKey();
QUrl url();
QString anonKey();

/// The resolution steps, with the warning line written to `warnings` (one line each).
QUrl resolveURL(const QString &raw, QByteArray *warnings);
QString resolveAnonKey(const QString &raw, QByteArray *warnings);

/// The user's own configuration file: "Supabase.json" in the program's config folder.
QString configFilePath();
/// What to do about a configuration problem: "Set SUPABASE_URL and SUPABASE_ANON_KEY, or write
/// both into ~/.config/fernlake/Velto/Supabase.json."
QString setupHint();

/// The sentence that tells why this build cannot sign in, or none. Callers pass the raw values.
std::optional<QString> configurationIssue(const QString &addressText, const QString &keyText);

} // namespace SupabaseConfig

/// Raised by sign-in paths when the configuration check returns a message.
class SupabaseConfigurationError : public std::exception {
public:
    explicit SupabaseConfigurationError(QString message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
