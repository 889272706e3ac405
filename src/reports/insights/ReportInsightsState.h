#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// What the delivery watchlist shows of the AI brief: the cleaned brief, the message of a
/// failure, nothing asked yet, or a request under way.
struct ReportInsightsState {
    enum class Kind { Loaded, Error, Idle, Loading };

    Kind kind = Kind::Idle;
    QString text;

    static ReportInsightsState idle() { return {}; }
    static ReportInsightsState loading() { return {Kind::Loading, {}}; }
    static ReportInsightsState loaded(const QString &text) { return {Kind::Loaded, text}; }
    static ReportInsightsState error(const QString &message) { return {Kind::Error, message}; }
    /// "loaded", "error", "idle" or "loading".
    QString name() const;

    bool operator==(const ReportInsightsState &) const = default;
};

/// A failed brief request, with its own description and the message the watchlist shows.
class ReportInsightsError : public std::exception {
public:
    enum class Kind { NetworkError, ServerError, NotAuthenticated, Timeout, RateLimited, NoData };

    explicit ReportInsightsError(Kind kind, QString detail = {});
    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    /// "Network error: …", "Server error: …", "Sign in required to generate insights.", …
    QString description() const;
    /// "Unable to generate insights. Check your connection.", "Sign in to get AI insights.", …
    QString userMessage() const;
    /// The message for a failure that is not a ReportInsightsError.
    static QString otherFailureMessage();
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
