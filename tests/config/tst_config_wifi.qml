import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Devices

// The Wi-Fi tab's flow over the device global, with no program handlers:
// what it asks for when it becomes active and in which order, the rescans,
// and when "Połącz" saves at once or asks first.
Item {
    id: root
    width: 700
    height: 600

    // Every Wi-Fi callback in the order raised, with its first argument.
    property var calls: []
    Connections {
        target: DeviceState
        function onDevice_toggle(open) { root.calls.push("open " + open) }
        function onWifi_form_open() { root.calls.push("reset") }
        function onQuery_wifi_status(mac) { root.calls.push("status " + mac) }
        function onScan_wifi_networks(mac) { root.calls.push("scan " + mac) }
        function onSave_wifi_network(mac, ssid) { root.calls.push("save " + mac + " " + ssid) }
    }

    Component {
        id: section_component
        WifiSettingsSection { width: 612; height: 448 }
    }

    TestCase {
        id: test_case
        name: "WifiSection"
        when: windowShown

        property var section: null

        function init() {
            DeviceState.panel_device_mac = "AA:BB:CC:00:00:02"
            DeviceState.config_device_identity = "M563WiFi (MAC: AA:BB:CC:00:00:02)"
            DeviceState.config_popup_request = 7
            DeviceState.wifi_form_generation = -1
            DeviceState.wifi_status_loading = false
            DeviceState.wifi_status_state = 2
            DeviceState.wifi_connected = true
            DeviceState.wifi_connected_ssid = "Biuro"
            DeviceState.wifi_ssid = "Magazyn"
            DeviceState.wifi_password = "haslo-magazyn"
            section = createTemporaryObject(section_component, root, { connected: true })
            root.calls = []
        }

        // The form's open flag goes first, or the Wi-Fi worker would skip the
        // requests; the form is emptied once per session.
        function test_activation_asks_in_order_and_empties_once_per_session() {
            section.active = true
            compare(root.calls, ["open true", "reset", "status AA:BB:CC:00:00:02", "scan AA:BB:CC:00:00:02"])
            compare(DeviceState.wifi_device_mac, "AA:BB:CC:00:00:02")
            compare(DeviceState.wifi_result_device_name, "M563WiFi (MAC: AA:BB:CC:00:00:02)")
            compare(DeviceState.wifi_form_generation, 7)
            verify(section.scan_timer.running)
            compare(section.scan_timer.interval, 10000)

            section.active = false
            verify(!section.scan_timer.running)
            section.active = true
            compare(root.calls.slice(4), ["open false", "open true", "status AA:BB:CC:00:00:02", "scan AA:BB:CC:00:00:02"])
        }

        function test_rescans_need_an_answering_recorder() {
            section.connected = false
            section.active = true
            verify(!section.scan_timer.running)
            section.connected = true
            verify(section.scan_timer.running)
        }

        function test_connect_data() {
            return [
                { tag: "over Wi-Fi", state: 2, connected: true, allowed: true, calls: [], confirm: true },
                { tag: "over USB", state: 1, connected: true, allowed: true,
                  calls: ["save AA:BB:CC:00:00:02 Magazyn"], confirm: false },
                { tag: "no status", state: 0, connected: true, allowed: true,
                  calls: ["save AA:BB:CC:00:00:02 Magazyn"], confirm: false },
                { tag: "recorder gone", state: 2, connected: false, allowed: true, calls: [], confirm: false },
                { tag: "nothing to save", state: 1, connected: true, allowed: false, calls: [], confirm: false },
            ]
        }
        function test_connect(data) {
            DeviceState.wifi_device_mac = "AA:BB:CC:00:00:02"
            DeviceState.wifi_status_state = data.state
            section.connected = data.connected
            if (!data.allowed) DeviceState.wifi_ssid = ""
            verify(DeviceState.wifi_save_enabled === data.allowed)
            root.calls = []
            section.connect_wifi()
            compare(root.calls, data.calls)
            compare(section.confirm_condition, data.confirm)
            if (!data.confirm) return
            // Anuluj sends nothing; Połącz sends what is entered then.
            verify(section.confirm_popup && section.confirm_popup.opened)
            section.confirm_popup.cancel()
            verify(!section.confirm_condition)
            compare(root.calls, [])
            section.connect_wifi()
            DeviceState.wifi_ssid = "Hala"
            section.confirm_popup.confirm()
            verify(!section.confirm_condition)
            compare(root.calls, ["save AA:BB:CC:00:00:02 Hala"])
        }

        function test_leaving_the_tab_drops_the_question() {
            section.active = true
            section.connect_wifi()
            verify(section.confirm_condition)
            section.active = false
            verify(!section.confirm_condition)
            compare(section.confirm_popup, null)
        }
    }
}
