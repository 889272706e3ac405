#pragma once

#include <QString>

/// What this device sent of an entry that has no answer yet, as base texts: the upload on its way,
/// and an earlier upload whose answer was lost. A row holding what one of them sent carries
/// this device's own values, not a change made elsewhere.
struct UnansweredUpload {
    QString inFlight;
    QString lost;

    bool isEmpty() const { return inFlight.isEmpty() && lost.isEmpty(); }
};
