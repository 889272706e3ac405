#pragma once

#include "app/shell/menubar/MenuBarDisplayMode.h"
#include "platform/foundation/LiveTicker.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PopoverStateBridge;
class Settings;
class TimerEngine;

/// What the menu-bar label shows: the chip (task colour or grey, play or pause), the time with
/// its seconds, and the client and task while "menuBarShowsTaskDetails" is on. The mode stored
/// under "menuBarDisplayMode" chooses the time: the running entry's (also for an unknown value),
/// today's total, or none (the chip alone).
class MenuBarLabelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool running READ isRunning NOTIFY labelChanged)
    Q_PROPERTY(QString chipColorHex READ chipColorHex NOTIFY labelChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY labelChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY labelChanged)
    Q_PROPERTY(bool showsTime READ showsTime NOTIFY labelChanged)
    Q_PROPERTY(QString mainTimeText READ mainTimeText NOTIFY labelChanged)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY labelChanged)
    Q_PROPERTY(bool hasDetails READ hasDetails NOTIFY labelChanged)
    Q_PROPERTY(QString clientLabel READ clientLabel NOTIFY labelChanged)
    Q_PROPERTY(QString taskLabel READ taskLabel NOTIFY labelChanged)
    Q_PROPERTY(bool highlighted READ isHighlighted NOTIFY labelChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY labelChanged)
public:
    static inline const QString showsTaskDetailsKey = QStringLiteral("menuBarShowsTaskDetails");
    static inline const QString idleChipHex = QStringLiteral("#8E8E93");

    MenuBarLabelModel(
        TimerEngine *engine, Settings *settings, PopoverStateBridge *popoverState, QObject *parent = nullptr);

    /// "%d:%02d" of whole hours and minutes; "--:--" for a negative value.
    static QString mainTimeText(double seconds);
    /// ":%02d" of the whole seconds within the minute; ":--" for a negative value.
    static QString secondsText(double seconds);

    bool isRunning() const;
    QString chipColorHex() const;
    QColor iconColor() const;
    QString iconName() const;
    MenuBarDisplayMode displayMode() const;
    bool showsTime() const { return displayMode() != MenuBarDisplayMode::IconOnly; }
    /// The seconds the time shows: elapsed or today's total by the mode; −1 for none.
    double shownSeconds() const;
    QString mainTimeText() const { return mainTimeText(shownSeconds()); }
    QString secondsText() const { return secondsText(shownSeconds()); }
    bool hasDetails() const { return !taskLabel().isEmpty(); }
    /// The trimmed client name, or "No client"; empty without details.
    QString clientLabel() const;
    /// The trimmed task name; empty without details.
    QString taskLabel() const;
    bool isHighlighted() const;
    /// The label's text where the tray shows only an icon.
    QString toolTip() const;

Q_SIGNALS:
    /// Any shown value changed, including each tick while a timer runs.
    void labelChanged();
    /// The chip's colour, icon or highlight changed: the tray icon needs drawing again.
    void chipChanged();

private:
    void refresh();

    QPointer<TimerEngine> m_engine;
    Settings *m_settings;
    QPointer<PopoverStateBridge> m_popoverState;
    LiveTicker m_ticker;
    QString m_chipKey;
};
