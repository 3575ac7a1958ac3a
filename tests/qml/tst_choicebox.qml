import QtQuick
import QtQuick.Controls as QC
import QtTest
import Vurnal.Widgets

Item {
    id: scene
    width: 600
    height: 600

    Component {
        id: box_component
        ChoiceBox {
            x: 20
            y: 20
            width: 200
            height: 32
            model: ["Czasu Pracy", "Systemowe", "Wszystkie"]
        }
    }
    Component {
        id: spy_component
        SignalSpy {}
    }
    // A modal dialog holding a box of thirty workers.
    Component {
        id: dialog_component
        QC.Popup {
            readonly property alias box: dialog_box
            modal: true
            x: 40
            y: 40
            width: 400
            height: 300
            ChoiceBox {
                id: dialog_box
                x: 20
                y: 20
                width: 200
                height: 32
            }
        }
    }

    // A box inside a plain container, as a page holds it.
    Component {
        id: holder_component
        Item {
            readonly property alias box: held_box
            width: 300
            height: 100
            ChoiceBox {
                id: held_box
                x: 20
                y: 20
                width: 200
                height: 32
                model: ["Czasu Pracy", "Systemowe", "Wszystkie"]
            }
        }
    }

    TestCase {
        name: "ChoiceBox"
        when: windowShown

        function create(props) {
            const box = createTemporaryObject(box_component, scene, props)
            verify(box)
            return box
        }
        function spy(target) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: "selected" })
        }

        function test_value_follows_index() {
            const box = create({ current_index: 2 })
            compare(box.current_value, "Wszystkie")
            box.current_index = 0
            compare(box.current_value, "Czasu Pracy")
            box.current_index = 7
            compare(box.current_value, "")
            box.current_index = 1
            box.model = ["Przerwa", "Stop"]
            compare(box.current_value, "Stop")
        }

        function test_keys_on_the_closed_box() {
            const box = create({ current_index: 0 })
            const selected = spy(box)
            box.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(box.current_index, 1)
            compare(selected.count, 1)
            compare(selected.signalArguments[0][0], "Systemowe")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            // Up on the first entry still reports the pick.
            compare(box.current_index, 0)
            compare(selected.count, 3)
            compare(selected.signalArguments[2][0], "Czasu Pracy")
            verify(!box.expanded)
            // Return is left to the dialog around; Space opens the list.
            keyClick(Qt.Key_Return)
            verify(!box.expanded)
            keyClick(Qt.Key_Space)
            tryCompare(box, "expanded", true)
        }

        function test_keys_in_the_open_list() {
            const box = create({ current_index: 1 })
            const selected = spy(box)
            box.open_list()
            tryCompare(box.popup, "opened", true)
            keyClick(Qt.Key_Down)
            compare(box.current_index, 2)
            compare(selected.count, 1)
            keyClick(Qt.Key_Down)
            compare(box.current_index, 2)
            compare(selected.count, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(box, "expanded", false)
            verify(box.activeFocus)
        }

        function test_click_opens_and_row_click_picks() {
            const box = create({ current_index: 0 })
            const selected = spy(box)
            mouseClick(box)
            tryCompare(box.popup, "opened", true)
            verify(box.expanded)
            const list = box.list_view
            tryVerify(() => list.itemAtIndex(2) !== null)
            mouseClick(list.itemAtIndex(2))
            compare(box.current_index, 2)
            compare(box.current_value, "Wszystkie")
            compare(selected.count, 1)
            compare(selected.signalArguments[0][0], "Wszystkie")
            tryCompare(box, "expanded", false)
        }

        function test_list_shows_at_most_six_rows() {
            const years = []
            for (let y = 2000; y < 2100; ++y) years.push(String(y))
            const box = create({ model: years, current_index: 50 })
            box.open_list()
            tryCompare(box.popup, "opened", true)
            compare(box.list_view.height, 6 * box.row_height)
            // The current entry is scrolled into view.
            const list = box.list_view
            verify(list.contentY <= 50 * box.row_height)
            verify(list.contentY + list.height >= 51 * box.row_height)
        }

        // The wheel over the open list scrolls it and picks nothing, also in
        // a modal dialog (where Qt's overlay would swallow it).
        function test_wheel_scrolls_the_open_list_data() {
            return [{ tag: "on a page", in_dialog: false }, { tag: "in a modal dialog", in_dialog: true }]
        }
        function test_wheel_scrolls_the_open_list(data) {
            const workers = []
            for (let i = 0; i < 30; ++i) workers.push("Pracownik " + i)
            let box
            if (data.in_dialog) {
                const dialog = createTemporaryObject(dialog_component, scene)
                dialog.open()
                tryCompare(dialog, "opened", true)
                box = dialog.box
            } else {
                box = create({})
            }
            box.model = workers
            box.current_index = 0
            const selected = spy(box)
            box.open_list()
            tryCompare(box.popup, "opened", true)
            const list = box.list_view
            waitForRendering(list)
            compare(list.contentY, 0)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            tryVerify(() => list.contentY > 0)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120 * 10)
            tryVerify(() => list.atYEnd)
            verify(box.expanded)
            compare(box.current_index, 0)
            compare(selected.count, 0)
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120 * 20)
            tryVerify(() => list.atYBeginning)
            box.close_list()
        }

        // The open list goes with its box: hidden with the container, closed
        // with the dialog around it, or gone with the box itself.
        function test_open_list_goes_with_its_box_data() {
            return [{ tag: "container hidden", how: "hide" }, { tag: "dialog closed", how: "dialog" },
                    { tag: "container taken out of the window", how: "unparent" },
                    { tag: "box destroyed", how: "destroy" }]
        }
        function test_open_list_goes_with_its_box(data) {
            const overlay = QC.Overlay.overlay
            const shown_before = visible_popups(overlay)
            let host, box
            if (data.how === "dialog") {
                host = createTemporaryObject(dialog_component, scene)
                host.open()
                tryCompare(host, "opened", true)
                box = host.box
                box.model = ["Czasu Pracy", "Systemowe"]
            } else {
                host = createTemporaryObject(holder_component, scene)
                box = host.box
            }
            const list = box.popup
            box.open_list()
            tryCompare(list, "opened", true)
            verify(visible_popups(overlay) > shown_before)
            if (data.how === "hide") {
                host.visible = false
                tryCompare(list, "visible", false)
                verify(!box.expanded)
                host.visible = true
                wait(30)
                verify(!box.expanded)
            } else if (data.how === "dialog") {
                host.close()
                tryCompare(list, "visible", false)
            } else if (data.how === "unparent") {
                host.parent = null
                tryCompare(list, "visible", false)
                host.parent = scene
                wait(30)
                verify(!box.expanded)
            } else {
                host.destroy()
            }
            tryVerify(() => visible_popups(overlay) === shown_before)
        }
        // Popups shown in the window's overlay.
        function visible_popups(overlay) {
            let n = 0
            for (let i = 0; i < overlay.children.length; ++i)
                if (overlay.children[i].visible) ++n
            return n
        }

        function test_disabled_box_ignores_the_user() {
            const box = create({ current_index: 1, enabled: false })
            const selected = spy(box)
            mouseClick(box)
            wait(30)
            verify(!box.expanded)
            box.pick(2)
            compare(box.current_index, 1)
            compare(selected.count, 0)
        }

        function test_accessibility() {
            const box = create({ current_index: 1 })
            compare(box.Accessible.role, Accessible.ComboBox)
            compare(box.Accessible.name, "Systemowe")
            box.current_index = 2
            compare(box.Accessible.name, "Wszystkie")
        }
    }
}
