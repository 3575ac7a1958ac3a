pragma Singleton
import QtQuick

// Layout rules, timings and colours shared by the dialogs.
QtObject {
    readonly property int padding: 14
    readonly property int button_spacing: 10
    readonly property int button_row_height: 30

    readonly property int anim_fast: 80
    readonly property int anim_standard: 150
    readonly property int anim_slow: 200
    // Ease-out curve (0, 0, 0.58, 1) of the standard-duration animations.
    readonly property var ease_out_curve: [0, 0, 0.58, 1, 1, 1]

    readonly property color warning_color: Qt.rgba(1, 87 / 255, 34 / 255, 1)

    function content_width(dialog_width) {
        return dialog_width - 2 * padding
    }
    function button_cell_width(dialog_width) {
        return (dialog_width - 2 * padding - button_spacing) / 2
    }
    function button_x(dialog_width, button_width) {
        return (button_cell_width(dialog_width) - button_width) / 2
    }
    function list_entry_width(list_width) {
        return list_width - 10
    }
    // The larger of two lengths; a length that is not a number gives way to the other.
    function fit_length(a, b) {
        if (isNaN(a)) return b
        if (isNaN(b)) return a
        return Math.max(a, b)
    }
    function scroll_towards_start(offset) {
        return Math.min(offset + 10, 0)
    }
    function dimmed_opacity(condition) {
        return condition ? 1.0 : 0.5
    }
    function three_state(first, second) {
        if (!first) return 1
        return second ? 2 : 0
    }
}
