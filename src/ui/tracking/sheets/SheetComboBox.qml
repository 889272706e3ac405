import QtQuick
import QtQuick.Controls
import Velto.Components

// The sheets' pop-up picker in the app's scheme (the style's palette does not follow the dark
// appearance).
ComboBox {
    palette.button: AppColorScheme.controlBackground
    palette.buttonText: AppColorScheme.primary
    palette.text: AppColorScheme.primary
    palette.windowText: AppColorScheme.primary
    palette.base: AppColorScheme.controlBackground
    palette.window: AppColorScheme.controlBackground
    palette.light: AppColorScheme.controlBackground
    palette.midlight: AppColorScheme.controlBackground
    palette.highlight: HexColor.fromHex(AppAccentSetting.appAccentColorHex)
    font.pixelSize: 13
}
