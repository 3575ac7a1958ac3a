import QtQuick
import Vurnal
import Vurnal.Globals

// Export of the database, plain or anonymised; the program then asks for the file.
DbChoicePopup {
    title: UiTexts.popup_export_db_title
    check_text: UiTexts.chk_export_db_anon
    confirm_text: UiTexts.btn_export_confirm
    choice: SettingsState.export_choice
    onChoice_toggled: (checked) => SettingsState.export_choice = checked
    onConfirmed: SettingsState.export_db(SettingsState.export_choice)
}
