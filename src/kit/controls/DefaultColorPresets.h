#pragma once

#include <QStringList>

/// The 16 preset colours every colour field offers (editors and the new-task sheet), in order.
QStringList defaultColorPresets();
