#pragma once

#include <QString>

/// What the AI insights card shows: nothing asked (idle), a request under way, the text as
/// received, or the message of a failure (already phrased for the person).
struct ClientInsightsState {
    enum class Kind { Idle, Loading, Loaded, Error };

    Kind kind = Kind::Idle;
    QString text;

    static ClientInsightsState idle() { return {}; }
    static ClientInsightsState loading() { return {Kind::Loading, {}}; }
    static ClientInsightsState loaded(const QString &text) { return {Kind::Loaded, text}; }
    static ClientInsightsState error(const QString &message) { return {Kind::Error, message}; }
    /// "idle", "loading", "loaded" or "error".
    QString name() const;

    bool operator==(const ClientInsightsState &) const = default;
};

/// A failed insight request, with its description.
class ClientInsightsError : public std::exception {
public:
    enum class Kind { NetworkError, Forbidden, ServerError, NotAuthenticated, Timeout, RateLimited };

    ClientInsightsError(Kind kind, QString detail = {});
    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    /// "Network error: …", "Access denied: …", "Server error: …", "Not authenticated. …", …
    QString description() const;
    /// The card's text for this failure: "Unable to generate insights. …".
    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
