#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TimerEngine;

/// What the idle question shows, in the main window's alert and in the popover's card, and its
/// answers. Holds no state of its own: everything is read from the engine.
class IdlePromptModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY changed)
    Q_PROPERTY(QString overlayMessage READ overlayMessage NOTIFY changed)

public:
    explicit IdlePromptModel(TimerEngine *engine, QObject *parent = nullptr);

    /// "0 minutes", "1 minute", "1 hour 1 minute", "2 hours": the idle time as the question names it.
    static QString idleDurationText(double idleSeconds);

    bool pending() const;
    /// "You were idle for " and the duration; "Were you idle?" when no question is open.
    QString title() const;
    /// The alert's message, ending " Would you like to keep or discard the idle time?".
    QString alertMessage() const;
    /// The card's shorter message, ending " Keep or discard the idle time?".
    QString overlayMessage() const;

    Q_INVOKABLE void keepTime();
    Q_INVOKABLE void discardIdleTime();
    /// The alert closed, the backdrop clicked or Escape pressed: with a question open that keeps the
    /// time; answers whether there was one (Escape is passed on otherwise).
    Q_INVOKABLE bool dismiss();

Q_SIGNALS:
    void changed();

private:
    QString message(const QString &closing) const;

    QPointer<TimerEngine> m_engine;
};
