/*
 * Checks DeviceInfoModel as a Qt list model over DeviceInfo rows. It checks that every field can
 * be read as a named role and through get(), and that replace_all is a full reset which emits
 * countChanged only when the row count changes. update_row must change a single row and reject
 * indexes out of range. make_row gives a few fields values that differ from the defaults, and
 * role() finds the role number by its name, so the checks do not depend on how the enum is
 * numbered.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "device_info_model.h"
#include "test_app.h"

using vurnal::device::DeviceInfo;
using vurnal::globals::DeviceInfoModel;

namespace {

// The alias is built from the id, so "AA:01" gives "Brama AA:01". Fields left unset, such as
// time_sync_mode and usb_connected, keep their defaults, which the first test reads back as -1 and
// false.
DeviceInfo make_row(const std::string& id, int model_code) {
    DeviceInfo row;
    row.id = id;
    row.alias = "Brama " + id;
    row.model_code = model_code;
    row.sd_status = 2;
    row.network_online = true;
    row.update_confirmed = true;
    return row;
}

// An unknown name makes key() return -1, which data() then gets as the role number; the tests here
// only pass names that the model lists.
QVariant role(const DeviceInfoModel& model, int row, const QByteArray& name) {
    return model.data(model.index(row), model.roleNames().key(name, -1));
}

}  // namespace

TEST(DeviceInfoModel, EveryFieldIsARoleWithItsValue) {
    DeviceInfoModel model;
    model.replace_all({make_row("AA:01", 563)});
    const auto names = model.roleNames();
    // The role count must equal the span from AliasRole to ConnectedRole inclusive, so this holds
    // only while the roles are numbered without gaps and with those two at the ends.
    EXPECT_EQ(names.size(), DeviceInfoModel::ConnectedRole - DeviceInfoModel::AliasRole + 1);
    EXPECT_EQ(role(model, 0, "id").toString(), QStringLiteral("AA:01"));
    EXPECT_EQ(role(model, 0, "alias").toString(), QStringLiteral("Brama AA:01"));
    EXPECT_EQ(role(model, 0, "model_code").toInt(), 563);
    EXPECT_EQ(role(model, 0, "sd_status").toInt(), 2);
    EXPECT_EQ(role(model, 0, "time_sync_mode").toInt(), -1);
    EXPECT_EQ(role(model, 0, "update_confirmed").toBool(), true);
    EXPECT_EQ(role(model, 0, "usb_connected").toBool(), false);
    EXPECT_EQ(role(model, 0, "connected").toBool(), true);
    // No release notes were set, so the role reads as an empty string.
    EXPECT_EQ(model.data(model.index(0), DeviceInfoModel::ReleaseNotesRole).toString(), QString());

    const QVariantMap map = model.get(0);
    EXPECT_EQ(map.value("alias").toString(), QStringLiteral("Brama AA:01"));
    EXPECT_EQ(map.size(), names.size());
    // With one row loaded, row 1 is past the end, and get() answers with an empty map rather than
    // failing.
    EXPECT_TRUE(model.get(1).isEmpty());
}

TEST(DeviceInfoModel, ReplaceAllResetsAndUpdateRowChangesOneRow) {
    DeviceInfoModel model;
    QSignalSpy resets(&model, &DeviceInfoModel::modelReset);
    QSignalSpy counts(&model, &DeviceInfoModel::countChanged);
    QSignalSpy changes(&model, &DeviceInfoModel::dataChanged);

    model.replace_all({make_row("A", 562), make_row("B", 563), make_row("C", 572)});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(model.index_of("B"), 1);
    EXPECT_FALSE(model.index_of("Z").has_value());

    // row() gives nullptr past the end, as checked below, so the row is copied, edited and written
    // back through update_row.
    DeviceInfo changed = *model.row(1);
    changed.clock_text = "12:00:01";
    ASSERT_TRUE(model.update_row(1, changed));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(model.row(1)->clock_text, "12:00:01");
    EXPECT_EQ(model.row(0)->clock_text, "");

    // Indexes past either end return false and emit no dataChanged, which the unchanged count of 1
    // confirms.
    EXPECT_FALSE(model.update_row(3, changed));
    EXPECT_FALSE(model.update_row(-1, changed));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.row(3), nullptr);

    // Three rows replaced by three rows still reset the model, but countChanged stays at 1, while
    // index_of follows the new order and B moves from 1 to 2.
    model.replace_all({make_row("C", 572), make_row("A", 562), make_row("B", 563)});  // re-sorted
    EXPECT_EQ(counts.count(), 1);  // same count
    EXPECT_EQ(model.index_of("B"), 2);

    // An empty list drops the count to 0, which is the second real change of the count.
    model.replace_all({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(counts.count(), 2);
}
