#pragma once
// The recorder rows shown by the device screens: one role per field of
// DeviceInfo, rows replaced whole or updated one by one by index.
#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string_view>
#include <vector>

#include "device/device_info.h"

namespace vurnal::globals {

class DeviceInfoModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a UI global")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // One role per DeviceInfo field, in declaration order, plus `connected`.
    enum Roles {
        AliasRole = Qt::UserRole + 1,
        CsvStatusTextRole,
        CurrentVersionStrRole,
        ClockTextRole,
        FirmwareUpdateTextRole,
        IdRole,
        AvailableVersionStrRole,
        BatteryTextRole,
        ReleaseNotesRole,
        ClockRequestIdRole,
        TimeSyncModeRole,
        OrderNumberRole,
        UsbLinkKindRole,
        FirmwareNumberRole,
        HwCodeRole,
        DownloadProgressRole,
        WriteProgressRole,
        ModelCodeRole,
        AvailableFirmwareNumberRole,
        FirmwareUpdateProgressRole,
        SdStatusRole,
        FirmwareSizeRole,
        ClockReadInFlightRole,
        NetworkOnlineRole,
        UsbConnectedRole,
        PlaceholderRole,
        BusyRole,
        CsvFailedRole,
        CsvCapableRole,
        CheckingUpdateRole,
        DownloadingRole,
        RestartingRole,
        WritingRole,
        BatteryLowRole,
        UpdateAvailableRole,
        UpdateConfirmedRole,
        ConnectedRole,
    };
    Q_ENUM(Roles)

    explicit DeviceInfoModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<device::DeviceInfo>& rows() const { return rows_; }
    const device::DeviceInfo* row(int index) const;
    // Index of the first row with this id, if any.
    std::optional<int> index_of(std::string_view id) const;

    void replace_all(std::vector<device::DeviceInfo> rows);
    // False (and nothing changes) for an index the model does not have.
    bool update_row(int index, device::DeviceInfo row);

    // The row as a map of role name to value; an empty map for a missing row.
    Q_INVOKABLE QVariantMap get(int index) const;

Q_SIGNALS:
    void countChanged();
    void replaced();

private:
    std::vector<device::DeviceInfo> rows_;
};

}  // namespace vurnal::globals
