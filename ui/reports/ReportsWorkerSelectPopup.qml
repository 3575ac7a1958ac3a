import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Chooses the workers the reports are for; the events page shares the choice.
// Each tick is saved at once; "Wybierz" hands the flags to the program, which
// renames, refreshes the tables and checks the recorder models.
WorkerSelectPopup {
    names: EventsState.worker_names
    flags: EventsState.selected_workers
    selected_count: EventsState.selected_worker_count
    title: UiTexts.popup_multi_title
    select_all_text: UiTexts.lbl_select_all
    confirm_text: UiTexts.btn_choose
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onSelection_changed: (count) => {
        EventsState.selected_worker_count = count
        ReportsState.save_filters()
    }
    onSelect_all_toggled: (select) => ReportsState.select_all_workers(select)
    onConfirm: {
        ReportsState.apply_worker_selection(EventsState.selected_workers)
        close()
    }
}
