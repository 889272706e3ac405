#pragma once

#include <QObject>

/// Watches whether the network path is usable. Reports once soon after start() and again
/// whenever the answer may have changed; a report may repeat the previous answer.
class NetworkReachability : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Begins reporting; the first report follows on the event loop, never inside this call.
    virtual void start() = 0;
    /// Ends reporting: no report arrives after this returns.
    virtual void stop() = 0;

Q_SIGNALS:
    void pathReported(bool online);
};
