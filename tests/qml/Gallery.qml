import QtQuick
import QtQuick.Shapes
import Vurnal.Widgets

// Every shared widget in its main looks, for a person to review.
Rectangle {
    id: gallery
    property bool dark: false
    width: 1180
    height: 860
    color: dark ? "#202020" : "#F3F3F3"

    Binding { target: WidgetTheme; property: "dark"; value: gallery.dark }

    component Caption: Text {
        font.pixelSize: 11
        color: WidgetTheme.dark ? "#9E9E9E" : "#555555"
    }

    Component {
        id: nav_icon
        Item {
            id: icon_root
            property color color: "black"
            Shape {
                anchors.centerIn: parent
                width: 18; height: 18
                ShapePath {
                    strokeColor: icon_root.color
                    strokeWidth: 1.5
                    fillColor: "transparent"
                    startX: 2; startY: 16
                    PathLine { x: 2; y: 7 }
                    PathLine { x: 9; y: 2 }
                    PathLine { x: 16; y: 7 }
                    PathLine { x: 16; y: 16 }
                    PathLine { x: 2; y: 16 }
                }
            }
        }
    }

    Column {
        x: 20; y: 16
        spacing: 10
        width: 340

        Caption { text: "ActionButton: normal, checked, disabled, focused" }
        Row {
            spacing: 8
            ActionButton { text: "Dodaj" }
            ActionButton { text: "Wybrany"; checked: true }
            ActionButton { text: "Usuń"; enabled: false }
            ActionButton { id: focused_button; text: "Fokus" }
        }

        Caption { text: "ChoiceBox: closed, open list, disabled" }
        ChoiceBox { width: 220; model: ["Czasu Pracy", "Systemowe", "Wszystkie"]; current_index: 1 }
        ChoiceBox {
            id: open_box
            width: 220
            model: ["Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec", "Sierpień"]
            current_index: 2
        }
        Item { width: 1; height: 190 }
        ChoiceBox { width: 220; model: ["Polski"]; enabled: false }

        Caption { text: "CheckBox: unchecked, checked, disabled" }
        Row {
            spacing: 10
            CheckBox { text: "Anonimizowana" }
            CheckBox { text: "Zaznaczony"; checked: true }
            CheckBox { text: "Wyłączony"; checked: true; enabled: false }
        }

        Caption { text: "ProgressIndicator 25% and 70%" }
        ProgressIndicator { width: 300; height: 6; progress: 0.25 }
        ProgressIndicator { width: 300; height: 6; progress: 0.7 }

        Caption { text: "NavButton: normal, selected, attention, alert" }
        Repeater {
            model: [
                { text: "Pracownicy", selected: false, attention: false, alert: false },
                { text: "Zdarzenia", selected: true, attention: false, alert: false },
                { text: "Urządzenia", selected: false, attention: true, alert: false },
                { text: "Ustawienia", selected: true, attention: false, alert: true },
            ]
            NavButton {
                required property var modelData
                width: 190; height: 40
                text: modelData.text
                selected: modelData.selected
                needs_attention: modelData.attention
                alert: modelData.alert
                icon: nav_icon
            }
        }
    }

    Column {
        x: 380; y: 16
        spacing: 10
        width: 330

        Caption { text: "DialogHeader: plain and wrapped" }
        DialogHeader { width: 320; title: "Dodaj pracownika" }
        DialogHeader { width: 320; wrap_title: true; title: "Konfiguracja urządzenia\nAlias: Biuro na piętrze, wejście główne" }

        Caption { text: "TextFieldBox: placeholder, text, password focused, read-only, disabled" }
        TextFieldBox { width: 300; placeholder_text: "Szukaj pracownika" }
        TextFieldBox { id: name_box; width: 300; text: "Jan Kowalski" }
        TextFieldBox { id: password_box; width: 300; text: "tajne-haslo"; input_type: 1 }
        TextFieldBox { width: 300; text: "Tylko do odczytu"; read_only: true }
        TextFieldBox { width: 300; text: "Wyłączone"; enabled: false }

        Caption { text: "Table: header cells and cells, second row highlighted" }
        Column {
            Row {
                TableHeaderCell { title: "Imię i nazwisko"; cell_width: 150 }
                TableHeaderCell { title: "Stanowisko"; cell_width: 100 }
                TableHeaderCell { title: "Dział"; cell_width: 60 }
            }
            Repeater {
                model: 3
                Rectangle {
                    required property int index
                    width: 310; height: 30
                    color: index === 1 ? WidgetTheme.accent : "transparent"
                    Row {
                        DataTableCell { width: 150; height: 30; highlighted: index === 1; text: ["Anna Nowak", "Jan Kowalski", "Bardzo długie nazwisko pracownika"][index] }
                        DataTableCell { width: 100; height: 30; highlighted: index === 1; text: "Magazynier" }
                        DataTableCell { width: 60; height: 30; highlighted: index === 1; text: "Produkcja" }
                    }
                }
            }
        }

        Caption { text: "ScrollPanel with both bars (hover shows arrows)" }
        ScrollPanel {
            id: panel
            width: 300; height: 120
            viewport_width: 520
            viewport_height: 400
            viewport_y: -60
            Grid {
                columns: 8
                Repeater {
                    model: 64
                    Rectangle {
                        required property int index
                        width: 65; height: 50
                        color: index % 2 ? (gallery.dark ? "#333" : "#ddd") : "transparent"
                        Text { anchors.centerIn: parent; text: index; color: gallery.dark ? "white" : "black" }
                    }
                }
            }
        }
        Row {
            spacing: 12
            ArrowIcon { direction: "up"; width: 16; color: gallery.dark ? "white" : "black" }
            ArrowIcon { direction: "down"; width: 16; color: gallery.dark ? "white" : "black" }
            ArrowIcon { direction: "left"; width: 12; color: gallery.dark ? "white" : "black" }
            ArrowIcon { direction: "right"; width: 12; color: gallery.dark ? "white" : "black" }
            Rectangle {
                width: 60; height: 30; color: "transparent"
                FocusBorder { anchors.fill: parent; radius: 7 }
            }
        }
    }

    Rectangle {
        x: 740; y: 16
        width: 420; height: picker.implicitHeight + 28
        radius: 8
        color: WidgetTheme.dark ? "#252525" : "#F0ECD9"
        DatePicker {
            id: picker
            x: 14; y: 14
            width: parent.width - 28
            day: 17; month: 12; year: 2026
        }
    }

    // Further looks: a field being edited with its clear button, and the right-click menu.
    function show_editing() {
        open_box.close_list()
        name_box.focus_input()
    }
    function show_menu() {
        name_box.edit_area.open_menu(120, 20)
    }
    function show_picker() {
        name_box.edit_area.menu.close()
        picker_popup.open()
    }

    DatePickerPopup {
        id: picker_popup
        day: 29; month: 2; year: 2024
        date_format: 1
    }

    // Focus and the open list need the window, so they come a moment after loading.
    Timer {
        interval: 50
        running: true
        onTriggered: {
            password_box.focus_input()
            open_box.open_list()
        }
    }
}
