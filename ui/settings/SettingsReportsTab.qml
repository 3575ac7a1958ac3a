pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Settings

// The reports tab: the company data of the report headers and the four
// margins of PDF reports. A company edit is stored as typed and saved; the
// save handler cleans it and writes the cleaned text back, which the field
// then shows. A margin edit is checked against its range: a valid one is
// stored and saved, an invalid one only marks its frame and sets
// `SettingsState.margins_flag`, which keeps the user on this tab and page.
Item {
    id: tab

    property bool left_margin_invalid: false
    property bool right_margin_invalid: false
    property bool top_margin_invalid: false
    property bool bottom_margin_invalid: false

    readonly property real preferred_height: column.implicitHeight
    readonly property real minimum_width: Math.max(
        30 + Math.max(company_section.title_width, pdf_section.title_width),
        44 + Math.max(410, 380 + Math.max(left_row.hint_width, right_row.hint_width, top_row.hint_width,
                                          bottom_row.hint_width)))

    readonly property alias company_name_field: company_name_row.field
    readonly property alias company_addr_field: company_addr_row.field
    readonly property alias company_addr2_field: company_addr2_row.field
    readonly property alias company_tin_field: company_tin_row.field
    readonly property alias left_row: left_row
    readonly property alias right_row: right_row
    readonly property alias top_row: top_row
    readonly property alias bottom_row: bottom_row
    readonly property var sections: [company_section, pdf_section]

    // Checks a typed margin; a valid one is stored and all four are saved.
    function margin_edited(side, text) {
        const limit = side === "left" || side === "right" ? 20 : 30
        const value = SettingsInput.margin_value(text, limit)
        const invalid = value === undefined
        tab[side + "_margin_invalid"] = invalid
        if (!invalid) {
            SettingsState["pdf_margin_" + side] = value
            SettingsState.save_pdf_margins(SettingsState.pdf_margin_left, SettingsState.pdf_margin_right,
                                           SettingsState.pdf_margin_top, SettingsState.pdf_margin_bottom)
        }
        SettingsState.margins_flag = left_margin_invalid || right_margin_invalid || top_margin_invalid
                                     || bottom_margin_invalid
    }

    component CompanyRow: SettingsRow {
        id: company_row
        required property string setting
        property string placeholder: ""
        readonly property alias field: field
        min_height: 30
        TextFieldBox {
            id: field
            x: 0
            y: 0
            width: Math.max(160, company_row.control_width)
            height: 30
            horizontal_stretch: 0
            placeholder_text: company_row.placeholder
            text: SettingsState[company_row.setting]
            Accessible.name: company_row.label
            onEdited: (value) => {
                SettingsState[company_row.setting] = value
                SettingsState.save_settings()
                company_row.show_stored(value)
            }
        }

        // The field shows the text as the save stored it: characters the
        // save dropped leave the field at once, the cursor stays behind the
        // last kept character that stood before it.
        function show_stored(typed) {
            const input = field.edit_area.input
            const cursor = input.cursorPosition
            field.text = Qt.binding(() => SettingsState[company_row.setting])
            const stored = field.text
            if (stored === typed) return
            let kept = 0
            for (let i = 0; i < cursor && kept < stored.length; ++i)
                if (typed[i] === stored[kept]) ++kept
            input.cursorPosition = kept
        }
    }

    component MarginRow: SettingsRow {
        id: margin_row
        required property string side
        property string hint: ""
        property bool invalid: false
        readonly property alias field: field
        readonly property alias frame: frame
        readonly property real hint_width: Math.ceil(hint_text.implicitWidth)
        fixed_height: 30
        Rectangle {
            id: frame
            x: 0
            y: 0
            width: margin_row.control_width
            height: 30
            radius: 4
            border.width: 1
            border.color: margin_row.invalid ? "#FF5722" : "transparent"
            color: "transparent"
            TextFieldBox {
                id: field
                x: 2
                y: 2
                width: 120
                height: 26
                input_type: 2
                text: String(SettingsState["pdf_margin_" + margin_row.side])
                Accessible.name: margin_row.label
                onEdited: (value) => tab.margin_edited(margin_row.side, value)
            }
            Text {
                id: hint_text
                x: 128
                y: 2
                width: Math.max(0, frame.width - 130)
                height: 26
                text: margin_row.hint
                textFormat: Text.PlainText
                font.weight: 700
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Column {
        id: column
        x: 10
        width: Math.max(0, tab.width - 20)
        topPadding: 10
        bottomPadding: 10
        spacing: 4

        SettingsSection {
            id: company_section
            objectName: "section_company"
            width: column.width
            title: UiTexts.section_company

            CompanyRow {
                id: company_name_row
                setting: "company_name"
                label: UiTexts.lbl_company_name
                placeholder: UiTexts.placeholder_company_name
            }
            CompanyRow {
                id: company_addr_row
                setting: "company_addr"
                label: UiTexts.lbl_company_addr
                placeholder: UiTexts.placeholder_company_addr
            }
            CompanyRow {
                id: company_addr2_row
                setting: "company_addr2"
                label: UiTexts.lbl_company_addr2
                placeholder: UiTexts.placeholder_company_addr
            }
            CompanyRow {
                id: company_tin_row
                setting: "company_tin"
                label: UiTexts.lbl_company_tin
                placeholder: UiTexts.placeholder_identifier
            }
        }

        SettingsSection {
            id: pdf_section
            objectName: "section_pdf_print"
            width: column.width
            title: UiTexts.section_pdf_print

            MarginRow {
                id: left_row
                side: "left"
                label: UiTexts.lbl_pdf_margin_left
                hint: UiTexts.lbl_pdf_margin_range_lr
                invalid: tab.left_margin_invalid
            }
            MarginRow {
                id: right_row
                side: "right"
                label: UiTexts.lbl_pdf_margin_right
                hint: UiTexts.lbl_pdf_margin_range_lr
                invalid: tab.right_margin_invalid
            }
            MarginRow {
                id: top_row
                side: "top"
                label: UiTexts.lbl_pdf_margin_top
                hint: UiTexts.lbl_pdf_margin_range_tb
                invalid: tab.top_margin_invalid
            }
            MarginRow {
                id: bottom_row
                side: "bottom"
                label: UiTexts.lbl_pdf_margin_bottom
                hint: UiTexts.lbl_pdf_margin_range_tb
                invalid: tab.bottom_margin_invalid
            }
        }
    }
}
