#pragma once

// start() loads the launch's scenes on the QML engine's loader thread: the main window and the popover
// are made while the event loop turns.
#include "app/AppScenes.h"
#include "app/VeltoApp.h"

#include <QTest>

/// Starts the program and waits until its main window and popover are made; false if they never are.
[[nodiscard]] inline bool startAndAwaitWindows(VeltoApp &app)
{
    app.start();
    return QTest::qWaitFor([&app] { return app.scenes()->isDeclared(); }, 20000);
}
