import QtQuick
import Vurnal

// Shows, replaces and closes the window's application popups. Every kind
// keeps the id of its open popup in a property of the window (0 = none).
QtObject {
    id: host_object

    required property var window
    required property Item host

    property int last_id: 0
    property var open_popups: ({})

    // The open popup with this id, or null.
    function popup(id) {
        return open_popups[id] || null
    }

    function close_popup(id) {
        const p = open_popups[id]
        if (!p) return
        delete open_popups[id]
        p.close()
        p.destroy()
    }

    // Takes the id stored under `id_name`, clears it and closes that popup.
    function take_and_close(id_name) {
        const id = window[id_name]
        window[id_name] = 0
        if (id !== 0) close_popup(id)
    }

    // Builds a new popup, centres it over the window, closes the open popup
    // of the same kind and shows the new one. Returns the new instance.
    function replace(id_name, component, properties) {
        const p = component.createObject(host, properties)
        if (!p) {
            console.warn("popup not created:", component.errorString())
            return null
        }
        // Popups of other parts of the program need not know their kind.
        if (p.id_name !== undefined) p.id_name = id_name
        // Bound, so the popup stays centred while its texts wrap and the
        // window changes size.
        p.x = Qt.binding(() => Math.round(host.width / 2 - p.width / 2))
        p.y = Qt.binding(() => Math.round(host.height / 2 - p.height / 2))
        take_and_close(id_name)
        p.open()
        last_id = last_id + 1
        open_popups[last_id] = p
        window[id_name] = last_id
        return p
    }

    // The close operation of a popup kind.
    function close_kind(id_name) {
        take_and_close(id_name)
    }
}
