/*
 * Bridges the Wi-Fi popup's form between the device global's Qt properties and the Wi-Fi library's
 * plain form state. Each public action reads the whole form into a WifiFormState, lets the library
 * rule change that copy, then writes every field back. This keeps Qt types out of the library and
 * updates the global in one pass. List models are replaced only when their text differs, and the
 * selected row is recomputed from the selected name on every write. The installed callbacks route
 * the global's three form signals into these actions.
 */
#include "wifi_form_handlers.h"

#include "device_model.h"
#include "device_state.h"
#include "list_models.h"
#include "window/main_window.h"

#include <algorithm>

namespace vurnal::handlers {
namespace {

// Copies a list model's rows to standard strings, keeping their order; an empty model gives an
// empty vector.
std::vector<std::string> texts(const globals::TextListModel& model) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(model.count()));
    for (const QString& t : model.rows()) out.push_back(t.toStdString());
    return out;
}

// The replace is skipped when the rows match element by element, so an unchanged list is not
// reset. Any difference, even in order alone, replaces the whole list.
void replace_if_changed(globals::TextListModel& model, const std::vector<std::string>& rows) {
    if (texts(model) == rows) return;
    QStringList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& r : rows) list.push_back(QString::fromStdString(r));
    model.replace(list);
}

// Read, change, write: the change works on a full copy of the form, so the global receives only
// the final result of the rule.
template <class Change>
void change_form(globals::DeviceState& d, Change change) {
    auto form = read_wifi_form(d);
    change(form);
    write_wifi_form(d, form);
}

}  // namespace

wifi::WifiFormState read_wifi_form(const globals::DeviceState& d) {
    wifi::WifiFormState f;
    f.wifi_scan_results = texts(*d.wifi_networks());
    f.wifi_networks = texts(*d.wifi_network_rows());
    f.wifi_ssid = d.wifi_ssid().toStdString();
    f.wifi_password = d.wifi_password().toStdString();
    f.wifi_selected_ssid = d.wifi_selected_ssid().toStdString();
    f.wifi_ssid_chosen = d.wifi_ssid_set();
    f.wifi_ssid_not_listed = d.wifi_form_flag();
    f.wifi_scanning = d.wifi_scanning();
    f.wifi_scan_done = d.wifi_scan_done();
    f.wifi_scan_failed = d.wifi_scan_failed();
    f.wifi_net_connected = d.wifi_connected();
    f.wifi_current_ssid = d.wifi_connected_ssid().toStdString();
    f.wifi_list_offset = d.wifi_scroll_offset();
    return f;
}

void write_wifi_form(globals::DeviceState& d, const wifi::WifiFormState& f) {
    replace_if_changed(*d.wifi_networks(), f.wifi_scan_results);
    replace_if_changed(*d.wifi_network_rows(), f.wifi_networks);
    d.set_wifi_ssid(QString::fromStdString(f.wifi_ssid));
    d.set_wifi_password(QString::fromStdString(f.wifi_password));
    d.set_wifi_selected_ssid(QString::fromStdString(f.wifi_selected_ssid));
    d.set_wifi_ssid_set(f.wifi_ssid_chosen);
    d.set_wifi_form_flag(f.wifi_ssid_not_listed);
    d.set_wifi_scanning(f.wifi_scanning);
    d.set_wifi_scan_done(f.wifi_scan_done);
    d.set_wifi_scan_failed(f.wifi_scan_failed);
    d.set_wifi_scroll_offset(f.wifi_list_offset);
    // The selected row is the first index of the selected name in the shown list, or -1 when no
    // name is chosen or the list lacks it; for example, "b" in ["a","b"] gives 1.
    int row = -1;
    if (!f.wifi_selected_ssid.empty()) {
        const auto it = std::find(f.wifi_networks.begin(), f.wifi_networks.end(), f.wifi_selected_ssid);
        if (it != f.wifi_networks.end()) row = static_cast<int>(it - f.wifi_networks.begin());
    }
    d.set_wifi_selected_row(row);
}

void wifi_form_reset(globals::DeviceState& d) { change_form(d, [](auto& f) { wifi::wifi_form_reset(f); }); }

void wifi_form_select_network(globals::DeviceState& d, const std::string& name) {
    change_form(d, [&](auto& f) { wifi::wifi_form_select_network(f, name); });
}

void wifi_form_set_ssid(globals::DeviceState& d, const std::string& text) {
    change_form(d, [&](auto& f) { wifi::wifi_form_set_ssid(f, text); });
}

// The vector is moved into the library rule, so the caller's copy is consumed.
void wifi_form_set_networks(globals::DeviceState& d, std::vector<std::string> networks) {
    change_form(d, [&](auto& f) { wifi::wifi_form_set_networks(f, std::move(networks)); });
}

void wifi_form_scan_failed(globals::DeviceState& d) { change_form(d, [](auto& f) { wifi::wifi_form_scan_failed(f); }); }

void wifi_form_refresh(globals::DeviceState& d) { change_form(d, [](auto& f) { wifi::wifi_form_refresh(f); }); }

// Without a device global no callback is attached.
void wifi_form_install_callbacks(const std::shared_ptr<DeviceModel>& model, QObject* owner) {
    auto* d = model->device_state();
    if (!d) return;
    using globals::DeviceState;
    // The form belongs to the window: nothing happens once it is gone.
    auto with_form = [model](auto&& action) {
        // The window is checked first, and the global is fetched again on each signal rather than
        // captured, so a global cleared after install is not touched.
        if (!model->window()) return;
        if (auto* state = model->device_state()) action(*state);
    };
    // Each connection is tied to `owner` and ends when it is destroyed; names and texts become
    // std::string inside the action.
    QObject::connect(d, &DeviceState::wifi_form_open, owner,
                     [with_form] { with_form([](DeviceState& s) { wifi_form_reset(s); }); });
    QObject::connect(d, &DeviceState::wifi_choose_network, owner, [with_form](const QString& name) {
        with_form([&](DeviceState& s) { wifi_form_select_network(s, name.toStdString()); });
    });
    QObject::connect(d, &DeviceState::wifi_enter_ssid, owner, [with_form](const QString& text) {
        with_form([&](DeviceState& s) { wifi_form_set_ssid(s, text.toStdString()); });
    });
}

}  // namespace vurnal::handlers
