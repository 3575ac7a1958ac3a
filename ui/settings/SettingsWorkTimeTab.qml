import QtQuick
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Settings

// The work-time tab: whether breaks and business exits count as working time,
// the break length, the maximum working day, the break warning and the
// minimum rest. Every change is stored in SettingsState and saved at once;
// a number out of its range is stored all the same and only marks its field.
Item {
    id: tab

    // One mark per checked field: the number typed last was out of its range.
    property bool break_time_invalid: false
    property bool work_time_invalid: false
    property bool min_break_invalid: false

    readonly property real preferred_height: column.implicitHeight
    readonly property real minimum_width: Math.max(30 + Math.max(breaks_section.title_width, reporting_section.title_width),
                                                   44 + 570)

    readonly property alias count_break_box: count_break_box
    readonly property alias count_remote_box: count_remote_box
    readonly property alias break_time_field: break_time_field
    readonly property alias work_time_field: work_time_field
    readonly property alias break_warning_field: break_warning_field
    readonly property alias min_break_field: min_break_field
    readonly property alias break_time_frame: break_time_frame
    readonly property alias work_time_frame: work_time_frame
    readonly property alias break_warning_frame: break_warning_frame
    readonly property alias min_break_frame: min_break_frame
    readonly property var sections: [breaks_section, reporting_section]

    function integer_text(v) {
        return String(v)
    }

    // A row of this tab: label 360 wide, the control 200 wide at x 370, 30 high.
    component WorkRow: SettingsRow {
        label_width: 360
        fixed_height: 30
    }

    // A number field in its frame; the frame turns red-orange while `invalid`.
    component NumberFrame: Rectangle {
        property bool invalid: false
        width: 200
        height: 30
        radius: 4
        border.width: 1
        border.color: invalid ? "#FF5722" : "transparent"
        color: "transparent"
    }

    Column {
        id: column
        x: 10
        width: Math.max(0, tab.width - 20)
        topPadding: 10
        bottomPadding: 10
        spacing: 4

        SettingsSection {
            id: breaks_section
            objectName: "section_breaks"
            width: column.width
            title: UiTexts.section_breaks

            WorkRow {
                label: UiTexts.lbl_count_breaks
                ChoiceBox {
                    id: count_break_box
                    objectName: "count_break_box"
                    width: 200
                    height: 30
                    model: [UiTexts.lbl_yes, UiTexts.lbl_no]
                    current_index: SettingsState.count_break ? 0 : 1
                    // Without counted breaks there is no break length: it is
                    // stored as 0 together with the choice.
                    onSelected: {
                        const counted = current_index === 0
                        SettingsState.count_break = counted
                        current_index = Qt.binding(() => SettingsState.count_break ? 0 : 1)
                        if (!counted) {
                            SettingsState.break_time = 0
                            tab.break_time_invalid = false
                            break_time_field.text = Qt.binding(() => tab.integer_text(SettingsState.break_time))
                        }
                        SettingsState.save_settings()
                    }
                }
            }

            WorkRow {
                label: UiTexts.lbl_break_duration
                NumberFrame {
                    id: break_time_frame
                    objectName: "break_time_frame"
                    invalid: tab.break_time_invalid
                    TextFieldBox {
                        id: break_time_field
                        objectName: "break_time_field"
                        x: 2; y: 2; width: 196; height: 26
                        input_type: 2
                        enabled: SettingsState.count_break
                        text: tab.integer_text(SettingsState.break_time)
                        Accessible.name: UiTexts.lbl_break_duration
                        onEdited: (value) => {
                            SettingsState.break_time = SettingsInput.integer_setting(value)
                            SettingsState.save_settings()
                            tab.break_time_invalid = SettingsInput.out_of_range(value, 0, 180)
                        }
                    }
                }
            }

            WorkRow {
                label: UiTexts.lbl_count_remote
                ChoiceBox {
                    id: count_remote_box
                    objectName: "count_remote_box"
                    width: 200
                    height: 30
                    model: [UiTexts.lbl_yes, UiTexts.lbl_no]
                    current_index: SettingsState.count_remote ? 0 : 1
                    onSelected: {
                        SettingsState.count_remote = current_index === 0
                        current_index = Qt.binding(() => SettingsState.count_remote ? 0 : 1)
                        SettingsState.save_settings()
                    }
                }
            }
        }

        SettingsSection {
            id: reporting_section
            objectName: "section_reporting"
            width: column.width
            title: UiTexts.section_reporting

            WorkRow {
                label: UiTexts.lbl_max_workday
                NumberFrame {
                    id: work_time_frame
                    objectName: "work_time_frame"
                    invalid: tab.work_time_invalid
                    TextFieldBox {
                        id: work_time_field
                        objectName: "work_time_field"
                        x: 2; y: 2; width: 196; height: 26
                        input_type: 2
                        text: SettingsState.work_time
                        Accessible.name: UiTexts.lbl_max_workday
                        onEdited: (value) => {
                            SettingsState.work_time = SettingsInput.number_text(value)
                            SettingsState.save_settings()
                            tab.work_time_invalid = SettingsInput.out_of_range(value, 0, 23)
                        }
                    }
                }
            }

            WorkRow {
                label: UiTexts.lbl_max_break_warning
                NumberFrame {
                    id: break_warning_frame
                    objectName: "break_warning_frame"
                    TextFieldBox {
                        id: break_warning_field
                        objectName: "break_warning_field"
                        x: 2; y: 2; width: 196; height: 26
                        input_type: 2
                        text: tab.integer_text(SettingsState.max_break_warning)
                        Accessible.name: UiTexts.lbl_max_break_warning
                        onEdited: (value) => {
                            SettingsState.max_break_warning = SettingsInput.integer_setting(value)
                            SettingsState.save_settings()
                        }
                    }
                }
            }

            WorkRow {
                label: UiTexts.lbl_min_break_time
                NumberFrame {
                    id: min_break_frame
                    objectName: "min_break_frame"
                    invalid: tab.min_break_invalid
                    TextFieldBox {
                        id: min_break_field
                        objectName: "min_break_field"
                        x: 2; y: 2; width: 196; height: 26
                        input_type: 2
                        text: tab.integer_text(SettingsState.min_break_time)
                        Accessible.name: UiTexts.lbl_min_break_time
                        onEdited: (value) => {
                            SettingsState.min_break_time = SettingsInput.integer_setting(value)
                            SettingsState.save_settings()
                            tab.min_break_invalid = SettingsInput.out_of_range(value, 0, 23)
                        }
                    }
                }
            }
        }
    }
}
