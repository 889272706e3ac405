pragma Singleton
import QtQuick
import Velto.Controls

// The kit's colours, fonts and sizes, read from the application's colour scheme (light or dark)
// and the stored accent. Every control of the kit draws with these and nothing else, so one
// change of the appearance or the accent restyles every window at once.
QtObject {
    readonly property bool dark: AppColorScheme.dark
    readonly property color primary: AppColorScheme.primary
    readonly property color secondary: Qt.alpha(primary, 0.62)
    readonly property color tertiary: Qt.alpha(primary, 0.42)
    readonly property color separator: Qt.alpha(primary, dark ? 0.16 : 0.12)
    readonly property color window: AppColorScheme.window
    readonly property color controlBackground: AppColorScheme.controlBackground
    // Bordered controls: a soft fill of the primary colour over the window.
    readonly property color softFill: Qt.alpha(primary, dark ? 0.10 : 0.05)
    readonly property color softFillPressed: Qt.alpha(primary, dark ? 0.18 : 0.11)
    readonly property color border: Qt.alpha(primary, dark ? 0.22 : 0.18)
    readonly property color cardBackground: dark ? Qt.lighter(window, 1.35) : controlBackground
    readonly property color popupBackground: dark ? Qt.lighter(window, 1.45) : controlBackground
    // A window's strip of tabs or tools, a shade off the window.
    readonly property color barBackground: dark ? Qt.lighter(window, 1.12) : Qt.darker(window, 1.02)
    // What stands up from a control's track: the chosen segment, a slider's knob.
    readonly property color raisedFill: dark ? Qt.lighter(controlBackground, 1.5) : controlBackground
    // Text on the main window's cards, a touch softer than the primary colour.
    readonly property color primaryText: Qt.alpha(primary, dark ? 0.88 : 0.85)
    // The main window's own surfaces; there is no window blur, so its glass is a solid colour.
    readonly property color glass: dark ? "#1F1F22" : "#ECECEF"
    readonly property color shellBackground: dark ? "#262628" : "#F4F4F6"
    readonly property color shellCard: dark ? "#1C1C1C" : "#FFFFFF"
    readonly property color shellCardBorder: Qt.alpha(primary, dark ? 0.08 : 0.05)
    readonly property color cardShadow: Qt.rgba(0, 0, 0, dark ? 0.58 : 0.22)
    // Floating panels (the command palette): a mostly opaque window colour, its lighter inner
    // "thin" layer, and the faint fills of its list and hint bar.
    readonly property color material: dark ? Qt.rgba(0.16, 0.16, 0.18, 0.94) : Qt.rgba(0.97, 0.97, 0.98, 0.94)
    readonly property color thinMaterial: dark ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.75)
    readonly property color listFill: Qt.alpha(primary, dark ? 0.035 : 0.03)
    readonly property color hintFill: Qt.alpha(primary, dark ? 0.04 : 0.035)
    // Text and icons on a saturated fill (a destructive button, a task's colour, the running card).
    readonly property color textOnColour: "white"
    // Drop shadows and the shade under a floating card.
    readonly property color shadow: "black"
    // The running timer's card: a deep plum in either scheme, the task's colour when selected.
    readonly property color timerCard: Qt.rgba(0.14, 0.11, 0.16, 1)
    // Makers' marks where a provider is named (its logo tile).
    readonly property color asanaBrand: "#F06A6A"
    readonly property color linearBrand: "#5E6AD2"
    readonly property color stripeBrand: "#635BFF"
    readonly property color zapierBrand: "#FF4F00"
    readonly property color githubBrand: "#24292E"
    readonly property color appleBrand: "black"
    // The assistant's character: the pupils in its white eyes; the product mark's own ink.
    readonly property color characterInk: "#1B1F2A"
    readonly property color markInk: "#2B2B2B"
    // The appearance picker's pictures of a light and a dark window, whatever the scheme shows.
    readonly property var lightPreview: ({ "window": "#FFFFFF", "titleBar": "#E2E2E2", "bar": "#D8D8D8" })
    readonly property var darkPreview: ({ "window": "#1C1C1E", "titleBar": "#2D2D2D", "bar": "#3A3A3C" })
    readonly property var windowButtonColours: ["#FF5F57", "#FFBD2E", "#28C840"]
    // The dimming behind a modal sheet or popup.
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.28)
    readonly property string accentHex: HexColor.normalizedAccentHex(AppAccentSetting.appAccentColorHex)
    readonly property color accent: HexColor.fromHex(accentHex)
    readonly property color textOnAccent: HexColor.readableTextColor(accentHex)
    // The accent as text or an icon on the window: a pale accent deepened until it reads.
    readonly property color accentText: HexColor.legibleColorForHex(accentHex, dark ? HexColor.Dark : HexColor.Light)
    readonly property color focusRing: Qt.alpha(accent, 0.55)
    readonly property color selection: Qt.alpha(accent, dark ? 0.38 : 0.24)
    readonly property color highlightRow: Qt.alpha(accent, dark ? 0.30 : 0.16)
    readonly property color destructive: dark ? "#FF6B61" : "#D93025"
    readonly property color error: dark ? "#FF6B61" : "#D93025"
    readonly property real disabledOpacity: 0.45

    // The system's named colours: chart series, dots, fills and icons.
    readonly property color red: dark ? "#FF453A" : "#FF3B30"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color yellow: dark ? "#FFD60A" : "#FFCC00"
    readonly property color green: dark ? "#30D158" : "#34C759"
    readonly property color blue: dark ? "#0A84FF" : "#007AFF"
    readonly property color purple: dark ? "#BF5AF2" : "#AF52DE"
    readonly property color pink: dark ? "#FF375F" : "#FF2D55"
    readonly property color cyan: dark ? "#64D2FF" : "#32ADE6"
    // The same colours for text and badges: a shade deeper on white, so they read on both.
    readonly property color redLabel: error
    readonly property color orangeLabel: dark ? "#FF9F0A" : "#C96A00"
    readonly property color yellowLabel: dark ? "#FFD60A" : "#A67C00"
    readonly property color greenLabel: dark ? "#30D158" : "#248A3D"
    readonly property color blueLabel: dark ? "#0A84FF" : "#0066D6"
    readonly property color purpleLabel: dark ? "#BF5AF2" : "#8E3EC4"
    readonly property color pinkLabel: dark ? "#FF6482" : "#D12C5C"

    // A colour by the name a model gives it ("green", "accent", ...); unknown names read secondary.
    function tint(name) {
        switch (name) {
        case "red": return red;
        case "orange": return orange;
        case "yellow": return yellow;
        case "green": return green;
        case "blue": return blue;
        case "purple": return purple;
        case "pink": return pink;
        case "accent": return accent;
        }
        return String(name).startsWith("#") ? HexColor.fromHex(name) : secondary;
    }
    function labelTint(name) {
        switch (name) {
        case "red": return redLabel;
        case "orange": return orangeLabel;
        case "yellow": return yellowLabel;
        case "green": return greenLabel;
        case "blue": return blueLabel;
        case "purple": return purpleLabel;
        case "pink": return pinkLabel;
        case "accent": return accent;
        }
        return secondary;
    }
    // A hairline or a control's fill at a stated opacity; on dark the window-close fill reads lighter.
    function hairline(opacity) {
        return Qt.alpha(primary, (dark ? 0.34 : 0.26) * opacity);
    }
    function controlFill(opacity) {
        return dark ? Qt.alpha(Qt.lighter(window, 1.9), opacity) : Qt.alpha(primary, 0.1 * opacity);
    }

    readonly property string fontFamily: Qt.application.font.family
    // One type scale, smallest to largest; a text picks the role of its kind, never a number.
    readonly property int microSize: 8
    readonly property int miniSize: 9
    readonly property int footnoteSize: 10
    readonly property int captionSize: 11
    readonly property int calloutSize: 12
    readonly property int bodySize: 13
    readonly property int headlineSize: 13
    readonly property int subheadlineSize: 14
    readonly property int titleSize: 15
    readonly property int title3Size: 16
    readonly property int title2Size: 17
    readonly property int title1Size: 18
    readonly property int largeTitleSize: 20
    readonly property int displaySize: 22
    // Big figures: KPI values, the dashboard's headline number and the running clock.
    readonly property int figureSize: 26
    readonly property int heroSize: 28
    readonly property int clockSize: 38

    // Corner radii, smallest to largest: tags and bars, fields and buttons, rows, cards, sheets, panels,
    // and the windows that float without a frame (the sign-in card, the command palette). A dot, a
    // capsule or a bar is rounded by half its size instead.
    readonly property real tinyRadius: 2
    readonly property real smallRadius: 4
    readonly property real radius: 6
    readonly property real rowRadius: 8
    readonly property real cardRadius: 10
    readonly property real sheetRadius: 12
    readonly property real panelRadius: 14
    readonly property real largeRadius: 16
    readonly property real windowRadius: 22
    readonly property real controlHeight: 28
    readonly property real fieldPadding: 8
    // The thinnest line the screen draws: half a point where a point has two pixels, else one
    // pixel (a thinner line is rounded away and vanishes).
    readonly property real hairlineWidth: Math.max(0.5, 1 / (Qt.application.screens.length > 0
                                                          ? Qt.application.screens[0].devicePixelRatio : 1))
}
