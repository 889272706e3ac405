#pragma once

#include <QString>

/// What this device sent in a first upload of an entry that has no answer yet, as base texts: the
/// call on its way, and an earlier one whose answer was lost. The server's row of an entry that never
/// had a base came from one of them, so its values are this device's own, not a change made elsewhere.
struct UnansweredUpload {
    QString inFlight;
    QString lost;

    bool isEmpty() const { return inFlight.isEmpty() && lost.isEmpty(); }
};
