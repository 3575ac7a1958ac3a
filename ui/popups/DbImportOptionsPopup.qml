import QtQuick
import Vurnal
import Vurnal.Globals

// Import or restore of a database, keeping the recorders' data or not; the
// program then asks for the file.
DbChoicePopup {
    title: UiTexts.popup_import_db_options_title
    check_text: UiTexts.chk_keep_devices
    confirm_text: UiTexts.btn_choose_file
    choice: SettingsState.import_choice
    onChoice_toggled: (checked) => SettingsState.import_choice = checked
    onConfirmed: SettingsState.import_db(SettingsState.import_choice)
}
