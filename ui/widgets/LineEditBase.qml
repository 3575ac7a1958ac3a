import QtQuick

// Editing area of a text field: the text input with its placeholder,
// horizontal scrolling that keeps the cursor in view, and the right-click menu.
FocusScope {
    id: area

    // Bound by the host, which writes every edit back into it.
    property string text: ""
    property string placeholder_text: ""
    property color placeholder_color: "transparent"
    property color text_color: "black"
    property real font_size: WidgetTheme.default_font_size
    property int font_weight: 400
    property bool read_only: false
    // 0 text, 1 password, 2 number
    property int input_type: 0
    property bool password_revealed: false
    property color selection_color: WidgetTheme.selection_background
    property color selected_text_color: WidgetTheme.selection_foreground
    property real scroll_margin: 0
    property real scroll_offset: 0
    readonly property bool has_focus: input.activeFocus
    readonly property alias input: input
    readonly property alias placeholder: placeholder_label
    readonly property alias menu: context_menu

    signal accepted(string text)
    signal edited(string text)
    signal key_pressed(var event)
    signal key_released(var event)

    function focus_input() {
        input.forceActiveFocus()
    }

    // Opens the right-click menu at (x, y) in the area; a menu still open closes first.
    function open_menu(x, y) {
        if (!input.enabled) return
        if (context_menu.visible) context_menu.close()
        context_menu.popup(area, x, y)
    }

    // The text never starts right of the left edge and never scrolls further than its end.
    function place_input() {
        const lower = width - input.width - 1
        const right = isNaN(lower) ? lower : Math.max(lower, scroll_offset)
        input.x = Math.min(0, right)
    }
    onScroll_offsetChanged: place_input()
    onWidthChanged: place_input()

    function track_cursor(cx) {
        // In a field narrower than both margins the margin shrinks, so the two
        // rules cannot push the text back and forth.
        const w = width, m = Math.min(scroll_margin, Math.max(0, (w - 1) / 2))
        if (scroll_offset + cx < m) scroll_offset = m - cx
        else if (scroll_offset + cx > w - m - 1) scroll_offset = w - cx - m - 1
    }

    implicitHeight: Math.max(input.implicitHeight, placeholder_label.implicitHeight)
    implicitWidth: placeholder_label.implicitWidth

    clip: true

    Text {
        id: placeholder_label
        anchors.fill: parent
        text: (area.text === "" && input.preeditText === "") ? area.placeholder_text : ""
        textFormat: Text.PlainText
        font: input.font
        color: area.placeholder_color
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: input.horizontalAlignment
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        enabled: input.enabled
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: (mouse) => area.open_menu(mouse.x, mouse.y)
    }

    TextInput {
        id: input
        focus: true
        y: 0
        height: area.height
        width: Math.max(area.width - 1, implicitWidth)
        text: area.text
        autoScroll: false
        clip: false
        verticalAlignment: TextInput.AlignVCenter
        cursorDelegate: Rectangle {
            width: 1
            color: area.text_color
            visible: input.activeFocus && input.cursorVisible
        }
        color: area.text_color
        selectionColor: area.selection_color
        selectedTextColor: area.selected_text_color
        selectByMouse: true
        readOnly: area.read_only
        enabled: area.enabled
        font.pixelSize: area.font_size
        font.weight: area.font_weight
        echoMode: (area.input_type === 1 && !area.password_revealed) ? TextInput.Password : TextInput.Normal
        inputMethodHints: area.input_type === 2 ? Qt.ImhDigitsOnly : Qt.ImhNone
        validator: area.input_type === 2 ? digits : null
        passwordCharacter: "\u25CF"

        RegularExpressionValidator {
            id: digits
            regularExpression: /[0-9]*/
        }

        onCursorRectangleChanged: area.track_cursor(cursorRectangle.x)
        // Any change that did not come from `text` is an edit: typing, cut, paste, assistive tools.
        // The host writes the edited text back into `text`.
        onTextChanged: {
            if (text !== area.text) area.edited(text)
        }
        onWidthChanged: area.place_input()
        onAccepted: area.accepted(text)
        Keys.onPressed: (event) => {
            event.accepted = false
            area.key_pressed(event)
        }
        Keys.onReleased: (event) => {
            event.accepted = false
            area.key_released(event)
        }
    }

    PopupMenu {
        id: context_menu
        target: input
        editable: area.enabled && !area.read_only
        has_text: area.text !== ""
    }
}
