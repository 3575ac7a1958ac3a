import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The display tab: the order of first and last names and the date format.
// A pick is stored in SettingsState and saved at once.
Item {
    id: tab

    readonly property real preferred_height: column.implicitHeight
    readonly property real minimum_width: Math.max(30 + Math.max(identity_section.title_width, date_section.title_width),
                                                   44 + 250 + 160)

    readonly property alias name_order_box: name_order_box
    readonly property alias date_format_box: date_format_box
    readonly property var sections: [identity_section, date_section]

    Column {
        id: column
        x: 10
        width: Math.max(0, tab.width - 20)
        topPadding: 10
        bottomPadding: 10
        spacing: 4

        SettingsSection {
            id: identity_section
            objectName: "section_worker_identity"
            width: column.width
            title: UiTexts.section_worker_identity
            title_spacing: 2

            SettingsRow {
                label: UiTexts.lbl_name_order
                fixed_height: 30
                ChoiceBox {
                    id: name_order_box
                    objectName: "name_order_box"
                    width: Math.max(min_width, parent.width)
                    height: 30
                    model: [UiTexts.lbl_name_order_first_last, UiTexts.lbl_name_order_last_first]
                    current_index: SettingsState.name_order
                    onSelected: {
                        SettingsState.name_order = current_index
                        current_index = Qt.binding(() => SettingsState.name_order)
                        SettingsState.save_settings()
                    }
                }
            }
        }

        SettingsSection {
            id: date_section
            objectName: "section_date_format"
            width: column.width
            title: UiTexts.section_date_format

            SettingsRow {
                label: UiTexts.lbl_date_format
                fixed_height: 30
                ChoiceBox {
                    id: date_format_box
                    objectName: "date_format_box"
                    width: Math.max(min_width, parent.width)
                    height: 30
                    model: [UiTexts.date_format_dmy, UiTexts.date_format_ymd, UiTexts.date_format_mdy]
                    current_index: SettingsState.date_format
                    onSelected: {
                        SettingsState.date_format = current_index
                        current_index = Qt.binding(() => SettingsState.date_format)
                        SettingsState.save_settings()
                    }
                }
            }
        }
    }
}
