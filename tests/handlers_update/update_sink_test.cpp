// The update thread's results applied to the updates global and the recorder rows.
#include "handlers/app_update_handlers.h"
#include "handlers/update_sink.h"
#include "update_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace vurnal::handlers::testing {
namespace {

using device::DeviceInfo;

// Builds a manifest with program version 4.2.0 and firmware only for the m563w entry, so other
// model codes have no firmware.
update::UpdateManifest manifest_with_m563(uint8_t version) {
    update::UpdateManifest m;
    m.app.version = "4.2.0";
    update::FirmwareInfo fw;
    fw.version = version;
    fw.release_notes = "poprawki";
    // The size is above 32 bits on purpose: 0x1'0000'0010 keeps 0x10, which is 16, in the row's
    // firmware size.
    fw.file_size_bytes = 0x1'0000'0010ull;
    m.firmware = update::FirmwareManifest{};
    m.firmware->m563w = fw;
    return m;
}

// Every row built here counts as connected over USB.
DeviceInfo row(const std::string& id, int32_t model, int32_t firmware) {
    DeviceInfo r;
    r.id = id;
    r.model_code = model;
    r.firmware_number = firmware;
    r.usb_connected = true;
    return r;
}

class UpdateSinkTest : public ::testing::Test {
protected:
    UpdateWindow w;
    GlobalsUpdateSink sink{w.model};
};

TEST_F(UpdateSinkTest, CheckResultsKeepTheLastGoodVersionInformation) {
    auto& u = w.updates();
    // Starting a check raises server_flag; the result that follows lowers it and fills all the
    // version fields.
    sink.apply_app_update_check_started();
    EXPECT_TRUE(u.server_flag());
    sink.apply_app_update_info({"4.2.0", "Nowe", -5, true, true});
    EXPECT_FALSE(u.server_flag());
    EXPECT_TRUE(u.update_available());
    EXPECT_EQ(u.available_version(), "4.2.0");
    EXPECT_EQ(u.check_result_text(), "Nowe");
    EXPECT_EQ(u.check_result_number(), -5);
    EXPECT_TRUE(u.check_result_flag());
    EXPECT_TRUE(u.build_flag());

    sink.apply_app_update_check_started();
    EXPECT_TRUE(u.server_flag());
    EXPECT_EQ(u.server_status_text(), "");
    // A failed check lowers the flag and sets the status text, but the earlier version, text and
    // flags stay as they were.
    sink.apply_app_update_check_failed("Nie udalo sie sprawdzic aktualizacji: timeout");
    EXPECT_FALSE(u.server_flag());
    EXPECT_EQ(u.server_status_text(), "Nie udalo sie sprawdzic aktualizacji: timeout");
    EXPECT_TRUE(u.update_available());
    EXPECT_EQ(u.available_version(), "4.2.0");
    EXPECT_EQ(u.check_result_text(), "Nowe");
    EXPECT_TRUE(u.check_result_flag());

    // A later manifest without a development build clears the offer of one.
    sink.apply_app_update_info({"4.1.22", "", 10, false, false});
    EXPECT_FALSE(u.update_available());
    EXPECT_FALSE(u.build_flag());
    EXPECT_EQ(u.server_status_text(), "Nie udalo sie sprawdzic aktualizacji: timeout");
}

TEST_F(UpdateSinkTest, DownloadOutcomes) {
    auto& u = w.updates();
    sink.apply_app_download_started();
    EXPECT_TRUE(u.download_running());
    sink.apply_app_download_progress(40);
    // A failure keeps the percent reached, here 40, and leaves the download incomplete.
    sink.apply_app_download_failed("Pobieranie nie powiodlo sie: Weryfikacja sumy kontrolnej nie powiodla sie");
    EXPECT_FALSE(u.download_running());
    EXPECT_EQ(u.download_percent(), 40);
    EXPECT_EQ(u.failure_text(), "Pobieranie nie powiodlo sie: Weryfikacja sumy kontrolnej nie powiodla sie");
    EXPECT_FALSE(u.download_complete());

    // A new start clears both the percent and the previous failure text.
    sink.apply_app_download_started();
    EXPECT_EQ(u.download_percent(), 0);
    EXPECT_EQ(u.failure_text(), "");
    sink.apply_app_download_progress(70);
    // Either kind of cancel resets the percent to 0 and stops the download.
    sink.apply_app_download_cancelled();
    EXPECT_FALSE(u.download_running());
    EXPECT_EQ(u.download_percent(), 0);
    sink.apply_app_update_cancelled();
    EXPECT_FALSE(u.download_running());
    EXPECT_EQ(u.download_percent(), 0);

    sink.apply_app_download_started();
    // Finishing sets the percent to 100 and marks the download complete.
    sink.apply_app_download_finished();
    EXPECT_FALSE(u.download_running());
    EXPECT_TRUE(u.download_complete());
    EXPECT_EQ(u.download_percent(), 100);
}

// An installation that did not happen opens the failure popup with its reason,
// also after an earlier failure with the same text.
TEST_F(UpdateSinkTest, InstallFailureOpensTheFailurePopup) {
    const std::string why = "Instalacja nie powiodla sie: niekompletne pliki aktualizacji";
    for (int i = 0; i < 2; ++i) {
        QString seen;
        // The connection reads the text at the moment of the change notification; disconnecting
        // before the next pass keeps the lambdas from piling up.
        auto c = QObject::connect(&w.updates(), &globals::AppUpdateState::failure_textChanged,
                                  [&] { seen = w.updates().failure_text(); });
        sink.apply_app_install_failed(why);
        QObject::disconnect(c);
        EXPECT_EQ(seen.toStdString(), why);
    }
    // Both failures recorded the popup, even though the second had the same text as the first.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"update_failed_popup", "update_failed_popup"}));
}

TEST_F(UpdateSinkTest, FinishedDownloadInstallsOnlyWhenThePendingUpdatePopupAskedForIt) {
    auto [tx, rx] = make_channel<update::UpdateCommand>();
    // Connecting the handlers gives the finished download a way to send the install command.
    ASSERT_TRUE(connect_app_update_handlers(w.window, tx, std::make_shared<std::atomic<bool>>(false)));
    for (bool requested : {false, true}) {
        w.root.install_from_close_popup = requested;
        sink.apply_app_download_started();
        sink.apply_app_download_finished();
        // The request from the pending-update popup is cleared whether or not it was set.
        EXPECT_FALSE(w.root.install_from_close_popup);
        auto cmd = rx.try_recv();
        EXPECT_EQ(cmd.has_value(), requested);
        if (cmd) {
            EXPECT_TRUE(std::holds_alternative<update::InstallAppUpdate>(*cmd));
        }
        EXPECT_FALSE(rx.try_recv().has_value());
    }
}

// A download that fails or is cancelled takes the pending-update popup's
// install request with it: the next download installs only when asked.
TEST_F(UpdateSinkTest, InstallRequestEndsWithAFailedOrCancelledDownload) {
    auto [tx, rx] = make_channel<update::UpdateCommand>();
    ASSERT_TRUE(connect_app_update_handlers(w.window, tx, std::make_shared<std::atomic<bool>>(false)));
    // Each ending is run in its own loop pass, with the install request set again before it.
    const std::function<void()> endings[] = {
        [&] { sink.apply_app_download_failed("Pobieranie nie powiodlo sie: timeout"); },
        [&] { sink.apply_app_download_cancelled(); },
        [&] { sink.apply_app_update_cancelled(); },
    };
    for (const auto& end : endings) {
        w.root.install_from_close_popup = true;
        sink.apply_app_download_started();
        end();
        EXPECT_FALSE(w.root.install_from_close_popup);
        sink.apply_app_download_started();
        // The next download completes with no request set, so nothing is queued to install.
        sink.apply_app_download_finished();
        EXPECT_TRUE(w.updates().download_complete());
        EXPECT_FALSE(rx.try_recv().has_value());
    }
}

TEST_F(UpdateSinkTest, ManifestRefreshesEveryRowButRetiredOnes) {
    DeviceInfo old = row("DD", 563, 3);
    old.firmware_update_text = "stary";
    // AA is below the manifest's 14, BB is at it, CC has model 0 with no firmware, DD has stale
    // text and HH has a firmware number that was never read.
    w.devices().replace_all({row("AA", 563, 10), row("BB", 563, 14), row("CC", 0, 7), old, row("HH", 563, -1)});
    // Retiring DD under the key EE makes the manifest skip that row, so its old text stays and it
    // gets no version.
    w.model->retire_row_key("DD", "EE");
    sink.apply_update_manifest(manifest_with_m563(14));

    EXPECT_TRUE(w.row("AA").update_available);
    EXPECT_EQ(w.row("AA").available_version_str, "1.0.14");
    EXPECT_EQ(w.row("AA").available_firmware_number, 14);
    EXPECT_EQ(w.row("AA").release_notes, "poprawki");
    EXPECT_EQ(w.row("AA").firmware_size, 0x10);  // low 32 bits
    EXPECT_EQ(w.row("AA").firmware_update_text, "");
    EXPECT_FALSE(w.row("BB").update_available);
    // BB is already at 14, so it gets the version text but no offer.
    EXPECT_EQ(w.row("BB").available_version_str, "1.0.14");
    EXPECT_FALSE(w.row("CC").update_available);
    EXPECT_EQ(w.row("CC").firmware_update_text, "-brak firmware dla tego modelu");
    // A model without firmware keeps its own firmware number and only gets the note.
    EXPECT_EQ(w.row("CC").firmware_number, 7);
    EXPECT_EQ(w.row("DD").firmware_update_text, "stary");
    EXPECT_EQ(w.row("DD").available_version_str, "");
    // A recorder whose number was never read keeps it and is offered nothing.
    EXPECT_EQ(w.row("HH").firmware_number, -1);
    EXPECT_FALSE(w.row("HH").update_available);
}

TEST_F(UpdateSinkTest, FirmwareCheckOfOneRecorder) {
    DeviceInfo r = row("AA", 563, 10);
    r.firmware_update_text = "poprzedni";
    w.devices().replace_all({r});
    // A check that starts puts the reported number, 9, into the row and clears the old text.
    sink.apply_firmware_check_started("AA", 9);
    EXPECT_TRUE(w.row("AA").checking_update);
    EXPECT_EQ(w.row("AA").firmware_number, 9);
    EXPECT_EQ(w.row("AA").firmware_update_text, "");

    // Model 563 at 9 against the manifest's 14 gives an offer and ends the check.
    sink.apply_firmware_check_result("AA", manifest_with_m563(14), 563, 9);
    EXPECT_FALSE(w.row("AA").checking_update);
    EXPECT_TRUE(w.row("AA").update_available);

    sink.apply_firmware_check_started("AA", 9);
    // An aborted check clears the offer and the available version and leaves the manifest failure
    // text.
    sink.apply_firmware_check_aborted("AA");
    EXPECT_FALSE(w.row("AA").checking_update);
    EXPECT_FALSE(w.row("AA").update_available);
    EXPECT_EQ(w.row("AA").available_firmware_number, 0);
    EXPECT_EQ(w.row("AA").available_version_str, "");
    EXPECT_EQ(w.row("AA").firmware_update_text, "Nie udało się pobrać manifestu");

    // The model passed with the result decides, not the one in the row: 572 has no firmware in
    // this manifest.
    sink.apply_firmware_check_result("AA", manifest_with_m563(14), 572, 9);
    EXPECT_EQ(w.row("AA").firmware_update_text, "-brak firmware dla tego modelu");
    EXPECT_FALSE(w.row("AA").update_available);
}

TEST_F(UpdateSinkTest, CheckResultForAnUnknownRecorderWaitsForItsRow) {
    // The result names a row that does not exist yet, so it waits in the model's pending list.
    sink.apply_firmware_check_result("NEW", manifest_with_m563(14), 563, 10);
    ASSERT_EQ(w.model->pending().size(), 1u);
    w.devices().replace_all({row("NEW", 563, 10)});
    // Merging applies the waiting result to the new row and empties the list.
    w.model->merge_pending_into_rows();
    EXPECT_TRUE(w.row("NEW").update_available);
    EXPECT_EQ(w.row("NEW").available_version_str, "1.0.14");
    EXPECT_TRUE(w.model->pending().empty());
}

TEST_F(UpdateSinkTest, FirmwareDownloadStages) {
    DeviceInfo r = row("AA", 563, 10);
    r.write_progress = 50;
    r.writing = true;
    r.update_confirmed = true;
    r.firmware_update_text = "błąd";
    w.devices().replace_all({r, row("DD", 563, 3)});
    // A download that starts resets the row's download and write state, the confirmation and the
    // text, and records the version and number being fetched.
    sink.apply_firmware_download_started("AA", "1.0.14", 14);
    const DeviceInfo& a = w.row("AA");
    EXPECT_TRUE(a.downloading);
    EXPECT_EQ(a.download_progress, 0);
    EXPECT_EQ(a.write_progress, 0);
    EXPECT_FALSE(a.writing);
    EXPECT_FALSE(a.update_confirmed);
    EXPECT_EQ(a.firmware_update_text, "");
    EXPECT_EQ(a.available_firmware_number, 14);
    EXPECT_EQ(a.available_version_str, "1.0.14");
    sink.apply_firmware_download_progress("AA", 37);
    EXPECT_EQ(w.row("AA").download_progress, 37);
    EXPECT_TRUE(w.globals.device_panel()->connected_flag_b());
    // A successful hand-over ends the download at 100 and opens no popup.
    sink.apply_firmware_handed_over("AA", true);
    EXPECT_FALSE(w.row("AA").downloading);
    EXPECT_EQ(w.row("AA").download_progress, 100);
    EXPECT_TRUE(w.root.calls.empty());

    sink.apply_firmware_download_started("AA", "1.0.14", 14);
    sink.apply_firmware_download_failed("AA", "Pobieranie firmware nie powiodlo sie: x");
    EXPECT_FALSE(w.row("AA").downloading);
    EXPECT_EQ(w.row("AA").firmware_update_text, "Pobieranie firmware nie powiodlo sie: x");

    // A retired recorder keeps its row but the failure is still reported;
    // a model without firmware only reports the failure.
    w.model->retire_row_key("DD", "EE");
    // For the retired DD only the popup appears; its row text stays empty.
    sink.apply_firmware_download_failed("DD", "Pobieranie firmware nie powiodlo sie: y");
    EXPECT_EQ(w.row("DD").firmware_update_text, "");
    // For ZZ, with no row, the popup appears and nothing waits in the pending list.
    sink.apply_firmware_missing("ZZ");
    EXPECT_TRUE(w.model->pending().empty());
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:AA", "ota_failed:DD", "ota_failed:ZZ"}));
}

}  // namespace
}  // namespace vurnal::handlers::testing
