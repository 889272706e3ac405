#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// The one error of report generation, with the text a person reads for each case.
class AIReportError : public std::exception {
public:
    enum class Kind {
        NetworkError,
        RateLimited,
        ServerError,
        InvalidRequest,
        EmptyData,
        ApiKeyInvalid,
        ValidationError,
        Unknown,
        NotAuthenticated,
        Timeout,
        ConcurrentGeneration,
        Offline,
        Cancelled,
    };

    static AIReportError networkError(const QString &message) { return {Kind::NetworkError, message}; }
    static AIReportError rateLimited(qint64 retryAfter) { return {Kind::RateLimited, {}, retryAfter}; }
    static AIReportError serverError(const QString &message) { return {Kind::ServerError, message}; }
    static AIReportError invalidRequest(const QString &message) { return {Kind::InvalidRequest, message}; }
    static AIReportError emptyData(const QString &message) { return {Kind::EmptyData, message}; }
    static AIReportError apiKeyInvalid(const QString &message) { return {Kind::ApiKeyInvalid, message}; }
    static AIReportError validationError(const QString &message) { return {Kind::ValidationError, message}; }
    static AIReportError unknown(const QString &message) { return {Kind::Unknown, message}; }
    static AIReportError notAuthenticated() { return {Kind::NotAuthenticated}; }
    static AIReportError timeout() { return {Kind::Timeout}; }
    static AIReportError concurrentGeneration() { return {Kind::ConcurrentGeneration}; }
    static AIReportError offline() { return {Kind::Offline}; }
    static AIReportError cancelled() { return {Kind::Cancelled}; }

    Kind kind() const { return m_kind; }
    /// The case's text payload (empty for cases without one).
    const QString &text() const { return m_text; }
    /// The seconds of `RateLimited`.
    qint64 retryAfter() const { return m_retryAfter; }
    /// What a person reads ("Rate limit reached. Please wait 2 minutes before …").
    QString description() const;
    /// Passing failures a generation tries again: network, rate limit, server, time-out, offline.
    bool isRetryable() const;

    bool operator==(const AIReportError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text && m_retryAfter == other.m_retryAfter;
    }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    AIReportError(Kind kind, QString text = {}, qint64 retryAfter = 0);

    Kind m_kind;
    QString m_text;
    qint64 m_retryAfter = 0;
    QByteArray m_what;
};
