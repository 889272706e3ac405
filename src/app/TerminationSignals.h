#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C, a closed terminal) into a normal quit
/// through the event loop, so the program ends as it does from its Quit command.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    static void onSignal(int signal);

    QSocketNotifier *m_notifier = nullptr;
};
