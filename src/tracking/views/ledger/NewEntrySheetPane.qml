import QtQuick
import Velto.Sheets

// The new-time-entry sheet in a file of its own, so it is compiled only when first opened.
NewTimeEntrySheet {
    focus: true
}
