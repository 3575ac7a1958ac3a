#pragma once
// The recorder rows of the device global as the UI thread changes them:
// firmware changes that wait for their row (kept in the global's
// `firmware_updates`, one entry per MAC), retired identities, the connection
// counter, and the refreshes that follow a change. UI thread only.
#include "db/sink.h"
#include "device/device_info.h"
#include "device_rows.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vurnal::globals {
class DeviceState;
class DevicePanel;
class SharedGlobals;
}  // namespace vurnal::globals
namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

using device::DeviceInfo;
using RowChange = std::function<void(DeviceInfo&)>;

class DeviceModel {
public:
    explicit DeviceModel(window::MainWindow* window);

    window::MainWindow* window() const { return window_.data(); }
    globals::SharedGlobals* globals() const;
    globals::DeviceState* device_state() const;
    std::vector<DeviceInfo> rows() const;

    // Changes the row with the key, or the entry queued for it while the row
    // does not exist; retired keys are left alone. Then refreshes the device
    // flags and the firmware panel, and the new version of the progress popup
    // when the change brings another offered version.
    void update_firmware_info(const std::string& key, const RowChange& change);
    // The first row with the key, else its queued entry.
    std::optional<DeviceInfo> find_record(const std::string& key) const;
    // The recorder came back with the firmware it was given: version and
    // number stored, update state confirmed, then the window's completion
    // callback (also for a retired key).
    void usb_update_confirmed(const std::string& key, int32_t firmware_number, const std::string& version);
    // An update that ended without the recorder's confirmation: the stage
    // flags cleared, the message kept, then the window's failure callback.
    void end_firmware_update(const std::string& key, const std::string& message);
    // Changes the first row with the key in place; false when there is none.
    bool change_row(const std::string& key, const RowChange& change);
    // Changes the first row with the key and connection number when `change`
    // accepts it (returns true); other rows and a refused change write nothing.
    bool change_row_if(const std::string& key, int32_t order_number, const std::function<bool(DeviceInfo&)>& change);

    // Marks rows connected (new connection number) or gone, then refreshes.
    void apply_connection_flags(const std::vector<std::string>& connected, const std::vector<std::string>& gone);
    // Sorts the rows, counts the connected ones into the window, recomputes the flags.
    void refresh_devices_model();
    // Over the connected rows: the device panel's firmware flags (a check
    // waiting, an update running, newer firmware offered) and the window's
    // busy flag, which pauses its network-search countdown.
    void update_device_flags();
    void update_device_clock_flag();
    void show_device_details(const std::string& key);
    // New firmware on offer for the recorder being updated from the update
    // service becomes the new version its progress popup shows.
    void show_new_firmware(const std::string& key, const std::string& version);

    // The old key of a merged identity is never shown again.
    void retire_row_key(const std::string& old_key, const std::string& new_mac);
    bool retired(const std::string& key) const { return retired_.count(key) != 0; }
    // The database moved a recorder's history from the old key to the new MAC:
    // the old key is retired and the two identities become one row at the end
    // of the list, with the old identity's firmware state and alias.
    void usb_identity_merged(const std::string& old_key, const std::string& new_mac);
    // The queued entries in their order (key, row).
    app::PendingDeviceInfos pending() const;
    // The database's recorder list becomes the rows: one per listed recorder,
    // in its order, with the database's id, alias, model and connection over
    // the live state of the row shown for it (placeholder cleared); rows it no
    // longer lists go. Then queued changes move into their rows and the model
    // is re-sorted and its figures recomputed.
    void load_device_rows(const std::vector<db::DeviceRow>& listed);
    // Moves queued changes into rows that exist now: each entry's firmware
    // fields go into the first row with its key; entries without a row stay.
    void merge_pending_into_rows();

    std::string device_label(const std::string& key) const;

    // A card read at a recorder or the desk reader: a known card is shown in
    // the card and worker lists, an unknown one opens the new-card popup. The
    // card is compared and offered in upper case.
    void offer_card(const std::string& card, const std::string& device_label);

private:
    void set_pending(const app::PendingDeviceInfos& entries);

    QPointer<window::MainWindow> window_;
    std::set<std::string> retired_;
};

// The next number of the process-wide connection counter (starts at 1).
int32_t next_connection_number();

}  // namespace vurnal::handlers
