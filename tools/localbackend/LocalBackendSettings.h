#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace localbackend {

/// Everything the backend is started with. The keys have no built-in values:
/// a backend without an anon key or JWT secret refuses to start.
struct LocalBackendSettings {
    QString dataPath = QStringLiteral(":memory:");
    QByteArray anonKey;
    /// The service role's key, as a hosted project hands it to its edge functions: it alone reaches
    /// the auth admin API. Empty (the default) turns that API off.
    QByteArray serviceRoleKey;
    QByteArray jwtSecret;

    int accessTokenSeconds = 3600;
    int passwordIterations = 100000;
    int oneTimeCodeSeconds = 3600;
    int oneTimeCodeResendSeconds = 60;
    int authCodeSeconds = 300;
    bool requireEmailConfirmation = false;

    int maxRows = 1000; // rows a read returns at most, as the hosted service caps them
    qint64 maxRequestBytes = 8 * 1024 * 1024;
    qint64 avatarMaxBytes = 2 * 1024 * 1024;
    int requestsPerSecond = 1000; // sustained rate per client address
    int requestBurst = 20000;
    int maxConnections = 256; // open HTTP connections; more are answered 503
    int maxWebSockets = 128;
    int requestTimeoutMs = 30000; // a request slower to arrive is answered 408
    int idleTimeoutMs = 60000; // a kept-alive connection idle this long is closed
    // One request's work: rows a read produces in all (embeddings included), rows one embedding
    // adds to one parent row, and time spent reading, after which it is answered 400 or 500.
    int maxRowsPerRequest = 10000;
    int maxEmbeddedRows = 1000;
    int readTimeLimitMs = 500;
    int maxChannelsPerSocket = 100; // realtime channels one websocket joins at most
    int maxChannelsPerUser = 500; // over all of a user's websockets

    /// Schema files served besides the built-in ones (tests add their own tables).
    QStringList extraSchemaFiles;
    /// OAuth redirects go only to these, compared after parsing: same scheme and host, no user
    /// info, and the port and path prefix when one is given here (any port otherwise).
    QStringList allowedRedirectUrls {QStringLiteral("velto://oauth-callback"),
        QStringLiteral("http://127.0.0.1"), QStringLiteral("http://localhost"),
        QStringLiteral("http://[::1]")};

    /// The AI stand-ins ask this chat-completions server (https, or http on loopback) for their
    /// prose when it is set, and compose it themselves otherwise. The key goes only there.
    QUrl llmUrl;
    QString llmModel;
    QByteArray llmApiKey;
    double llmInputPricePerMillion = 0; // cost per million prompt tokens
    double llmOutputPricePerMillion = 0; // cost per million completion tokens
    int llmTimeoutMs = 60000; // silence after which the stand-in composes the prose itself
    int chatPieceDelayMs = 20; // between the pieces of an "ai-chat" answer (tests: 0)
    int invoiceMailDelayMs = 100; // how long "send-invoice" takes to hand a message over (409 meanwhile)
    int reportGenerationsPerWindow = 5; // report generations per user …
    int reportWindowSeconds = 600; // … within this many seconds
    int reportJobQueuedMs = 1000; // how long a report job stays queued, then running
    int reportJobRunningMs = 2000;
};

} // namespace localbackend
