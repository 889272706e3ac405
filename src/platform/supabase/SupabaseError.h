#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <exception>

/// The one error type of the backend client: transport, HTTP, decoding and session failures.
class SupabaseError : public std::exception {
public:
    enum class Kind {
        Http, ///< the service answered with an error status
        Network, ///< no answer: connection refused, DNS, TLS, reset
        Timeout, ///< no complete answer within the request's time limit
        Decoding, ///< the answer was not the JSON the caller asked for
        NotAuthenticated, ///< no session, or the session could not be renewed
        InvalidRequest, ///< the request was refused before anything was sent
        Realtime, ///< a channel join was refused or never confirmed
        SessionStorage, ///< the keychain could not read or write the session
    };

    SupabaseError(Kind kind, QString message, QUrl url = {}, int status = 0);

    /// Builds the error of an HTTP answer from the JSON error shapes of the services
    /// (PostgREST, GoTrue old and new, storage, edge functions).
    static SupabaseError fromHttpResponse(int status, const QUrl &url, const QByteArray &body);
    /// NotAuthenticated: the backend client went away while a call waited on it.
    static SupabaseError clientClosed();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    QUrl url() const { return m_url; }
    QString code() const { return m_code; }
    QString details() const { return m_details; }
    QString hint() const { return m_hint; }

    /// The service's own message, or a sentence for the kind when the service gave none.
    QString message() const;
    /// Everything known, on one line: kind, status, method-free URL (no query), code,
    /// message, details and hint. Callers search this text for constraint names.
    QString description() const;

    const char *what() const noexcept override { return m_what.constData(); }

    SupabaseError &withCode(QString code);
    SupabaseError &withDetails(QString details);
    SupabaseError &withHint(QString hint);

private:
    void refreshWhat();

    Kind m_kind;
    QString m_message;
    QUrl m_url;
    int m_status = 0;
    QString m_code;
    QString m_details;
    QString m_hint;
    QByteArray m_what;
};
