#pragma once

#include <QObject>

class QWindow;

/// Keeps every QML window on the application palette. Qt Quick Controls take a window's palette
/// from the theme captured when the first window was built, so a later change of the application
/// palette (the chosen appearance) would leave the controls in the old colours while plain items
/// follow: each window gets the application palette written into its own, when shown and at
/// every change.
class WindowPalettes : public QObject {
    Q_OBJECT
public:
    explicit WindowPalettes(QObject *parent = nullptr);

    /// Writes the application palette into the window's palette; windows without one are left alone.
    static void apply(QWindow *window);
    static void applyToAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
