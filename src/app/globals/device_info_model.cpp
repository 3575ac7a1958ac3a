/*
 * Exposes a vector of DeviceInfo rows as a Qt list model, with one role per field. An X-macro
 * lists the fields once. Both field_value and make_role_names walk that list, numbering roles
 * upward from AliasRole, so the list must follow the Roles enum entry for entry. ConnectedRole is
 * handled separately and is computed from the row. Rows are replaced whole through a model reset,
 * or one at a time with a dataChanged signal.
 */
#include "device_info_model.h"

#include <utility>

namespace vurnal::globals {

namespace {

using device::DeviceInfo;

// Role name and field of every role, in the order of the Roles enum.
#define VURNAL_DEVICE_INFO_FIELDS(X)                                                           \
    X(alias) X(csv_status_text) X(current_version_str) X(clock_text) X(firmware_update_text)   \
    X(id) X(available_version_str) X(battery_text) X(release_notes) X(clock_request_id)        \
    X(time_sync_mode) X(order_number) X(usb_link_kind) X(firmware_number) X(hw_code)           \
    X(download_progress) X(write_progress) X(model_code) X(available_firmware_number)          \
    X(firmware_update_progress) X(sd_status) X(firmware_size) X(clock_read_in_flight)          \
    X(network_online) X(usb_connected) X(placeholder) X(busy) X(csv_failed) X(csv_capable)     \
    X(checking_update) X(downloading) X(restarting) X(writing) X(battery_low)                  \
    X(update_available) X(update_confirmed)

QVariant to_variant(const std::string& v) { return QString::fromStdString(v); }
QVariant to_variant(int32_t v) { return v; }
QVariant to_variant(bool v) { return v; }

// The role is found by stepping through the field list until the counter reaches it. For example,
// AliasRole + 5 returns id. An unknown role yields an invalid QVariant.
QVariant field_value(const DeviceInfo& row, int role) {
    int r = DeviceInfoModel::AliasRole;
#define VURNAL_FIELD_CASE(f) \
    if (role == r++) return to_variant(row.f);
    VURNAL_DEVICE_INFO_FIELDS(VURNAL_FIELD_CASE)
#undef VURNAL_FIELD_CASE
    if (role == DeviceInfoModel::ConnectedRole) return row.connected();
    return {};
}

QHash<int, QByteArray> make_role_names() {
    QHash<int, QByteArray> names;
    int r = DeviceInfoModel::AliasRole;
#define VURNAL_FIELD_NAME(f) names.insert(r++, QByteArrayLiteral(#f));
    VURNAL_DEVICE_INFO_FIELDS(VURNAL_FIELD_NAME)
#undef VURNAL_FIELD_NAME
    Q_ASSERT(r == DeviceInfoModel::ConnectedRole);
    names.insert(DeviceInfoModel::ConnectedRole, QByteArrayLiteral("connected"));
    return names;
}

}  // namespace

int DeviceInfoModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat list: any valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant DeviceInfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    return field_value(rows_[static_cast<size_t>(index.row())], role);
}

QHash<int, QByteArray> DeviceInfoModel::roleNames() const {
    // The role names never change, so the hash is built once and cached across all instances.
    static const QHash<int, QByteArray> names = make_role_names();
    return names;
}

const DeviceInfo* DeviceInfoModel::row(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return &rows_[static_cast<size_t>(index)];
}

std::optional<int> DeviceInfoModel::index_of(std::string_view id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return std::nullopt;
}

void DeviceInfoModel::replace_all(std::vector<DeviceInfo> rows) {
    // The size comparison is made before the move, because afterwards the argument is empty.
    const bool count_changes = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    // countChanged is emitted only when the size really differs. replaced is emitted after every
    // replacement, including one with the same number of rows.
    if (count_changes) Q_EMIT countChanged();
    Q_EMIT replaced();
}

bool DeviceInfoModel::update_row(int index, DeviceInfo row) {
    if (index < 0 || index >= count()) return false;
    rows_[static_cast<size_t>(index)] = std::move(row);
    const QModelIndex at = this->index(index);
    // No role list is passed, so views refresh every role of that row.
    Q_EMIT dataChanged(at, at);
    return true;
}

QVariantMap DeviceInfoModel::get(int index) const {
    QVariantMap map;
    const DeviceInfo* r = row(index);
    if (r == nullptr) return map;
    // The map has one entry per role name, including connected, and each is keyed by the name QML
    // uses.
    const auto names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), field_value(*r, it.key()));
    return map;
}

}  // namespace vurnal::globals
