import QtQuick
import QtQuick.Controls
import Velto.Components

// The sheets' rounded-border text field, drawn in the app's scheme: controls take the style's
// palette, which does not follow the dark appearance.
TextField {
    id: control

    readonly property color accent: HexColor.fromHex(AppAccentSetting.appAccentColorHex)

    color: AppColorScheme.primary
    placeholderTextColor: AppColorScheme.secondary
    font.pixelSize: 13
    leftPadding: 7
    rightPadding: 7
    background: Rectangle {
        implicitHeight: 26
        radius: 5
        color: AppColorScheme.controlBackground
        border.width: control.activeFocus ? 1.5 : 0.5
        border.color: control.activeFocus ? control.accent
                                          : Qt.rgba(AppColorScheme.primary.r, AppColorScheme.primary.g,
                                                    AppColorScheme.primary.b, 0.25)
    }
}
