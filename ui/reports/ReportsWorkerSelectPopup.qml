import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Chooses the workers the reports are for (the events page shares the
// choice). A click on a row flips that worker's flag at once, counts the
// flags again and saves the filters; "Wybierz" hands the flags to the program,
// which renames, refreshes the tables and checks the recorder models. Cancel
// and Escape put back the selection the dialog found, so that the workers
// button, the generate buttons and the table keep naming the same workers.
WorkerSelectPopup {
    id: dialog

    // The selection as the dialog found it.
    property var opening_names: []
    property var opening_flags: []
    property int opening_count: 0

    names: EventsState.worker_names
    flags: EventsState.selected_workers
    selected_count: EventsState.selected_worker_count
    title: UiTexts.popup_multi_title
    select_all_text: UiTexts.lbl_select_all
    confirm_text: UiTexts.btn_choose
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    function values_of(list_model) {
        const out = []
        for (let i = 0; i < list_model.count; ++i) out.push(list_model.get(i))
        return out
    }
    function same(a, b) {
        if (a.length !== b.length) return false
        for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false
        return true
    }
    // The count follows the flags themselves, so it never drifts from them.
    function count_of_flags() {
        const f = EventsState.selected_workers
        let n = 0
        for (let i = 0; i < f.count; ++i) if (f.get(i) === 1) ++n
        return n
    }
    // Back to the selection the dialog found, while the same workers are listed.
    function restore() {
        if (!same(values_of(EventsState.worker_names), opening_names)) return
        if (same(values_of(EventsState.selected_workers), opening_flags)
                && EventsState.selected_worker_count === opening_count) return
        EventsState.selected_workers.replace(opening_flags)
        EventsState.selected_worker_count = opening_count
    }

    onRow_toggled: (index) => {
        const f = EventsState.selected_workers
        f.set(index, f.get(index) === 1 ? 0 : 1)
        EventsState.selected_worker_count = count_of_flags()
        ReportsState.save_filters()
    }
    onSelect_all_toggled: (select) => ReportsState.select_all_workers(select)
    onConfirm: {
        ReportsState.apply_worker_selection(EventsState.selected_workers)
        close()
    }
    onCancel: {
        restore()
        close()
    }

    Component.onCompleted: {
        opening_names = values_of(EventsState.worker_names)
        opening_flags = values_of(EventsState.selected_workers)
        opening_count = EventsState.selected_worker_count
    }
}
