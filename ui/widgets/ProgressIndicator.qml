import QtQuick

// Horizontal progress bar: a thin centre line and a fill growing from the left.
Item {
    id: root

    property real progress: 0
    readonly property real fill_width: width * clamped(progress)

    function clamped(p) {
        if (isNaN(p) || p < 0) return 0
        return p > 1 ? 1 : p
    }

    implicitHeight: 6
    clip: true

    // The bar's value in per cent, which assistive tools read as its name
    // (Qt 6.4 gives a QML progress bar no value interface of its own).
    readonly property int value: Math.round(clamped(progress) * 100)

    Accessible.role: Accessible.ProgressBar
    Accessible.name: value + "%"

    Rectangle {
        id: track
        x: 0
        y: (root.height - 1) / 2
        width: root.width
        height: 1
        radius: 1
        color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 20) : WidgetTheme.rgba(0, 0, 0, 115)
    }

    Rectangle {
        id: fill
        x: 0
        y: 0
        width: root.fill_width
        height: root.height
        radius: 3
        color: WidgetTheme.accent
    }
}
