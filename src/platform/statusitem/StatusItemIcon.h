#pragma once

#include <QIcon>

/// The tray icon: a stopwatch drawn for the tray's sizes, in a colour that reads on light
/// and dark panels.
QIcon statusItemIcon();
