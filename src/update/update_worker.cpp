/*
 * Runs program and firmware updates on a thread of their own. start_update_worker builds one
 * UpdateThread, starts it on the command receiver and queues a first CheckAppUpdate. run hands
 * each UpdateCommand to the matching handle overload, so the kept manifest, the downloaded program
 * and its staged files are only touched from this thread. Every result goes back as a lambda
 * through post, which applies it to the UI sink on the UI thread. A program update goes check,
 * download, install. A firmware request goes check, then download and hand-over to the Wi-Fi or
 * USB worker.
 */
#include "update/update_worker.h"

#include "common/log.h"
#include "update/firmware.h"
#include "update/sha256.h"

#include <type_traits>

namespace vurnal::update {

namespace {

// A firmware image that no recorder worker took.
constexpr const char* kNoRecorderLinkText = "Brak połączenia z rejestratorem lub wątek komunikacji jest niedostępny";

class UpdateThread {
public:
    UpdateThread(UpdateConfig config, UpdateWorkerDeps deps, std::shared_ptr<std::atomic<bool>> cancel)
        : config_(std::move(config)), deps_(std::move(deps)), cancel_(std::move(cancel)) {}

    void run(Receiver<UpdateCommand> rx) {
        // The loop ends when recv yields nothing. A command that throws is logged and the loop
        // goes on to the next command, so one failure does not end the thread.
        while (auto cmd = rx.recv()) {
            try {
                std::visit([this](auto& c) { handle(c); }, *cmd);
            } catch (const std::exception& e) {
                log_->error("Update command failed: {}", e.what());
            }
        }
    }

private:
    // The sink's shared_ptr is copied into the lambda, so the sink stays alive until the UI thread
    // runs it. A null sink drops the result.
    void post(std::function<void(UpdateUiSink&)> f) {
        auto sink = deps_.sink;
        (void)post_to_ui(deps_.ui, [sink, f = std::move(f)](QObject&) {
            if (sink) f(*sink);
        });
    }

    // Without a service, only the missing-service notice is posted, even for a silent check. A
    // failed fetch is reported only when report_failure is set; a silent check stays quiet. A
    // successful check keeps the manifest in manifest_, so later downloads and firmware commands
    // reuse it.
    void check(bool report_failure) {
        if (!config_.has_service()) {
            post([](UpdateUiSink& s) { s.apply_update_service_missing(); });
            return;
        }
        post([](UpdateUiSink& s) { s.apply_app_update_check_started(); });
        auto m = fetch_update_manifest(config_);
        if (!m) {
            if (report_failure) {
                std::string msg = "Nie udalo sie sprawdzic aktualizacji: " + m.error().text;
                post([msg](UpdateUiSink& s) { s.apply_app_update_check_failed(msg); });
            }
            return;
        }
        AppUpdateSummary summary;
        summary.version = m->app.version;
        summary.release_notes = m->app.release_notes;
        // The cast through uint32_t keeps the low 32 bits. A 5,000,000,000-byte file becomes
        // 705,032,704. A 3,000,000,000-byte file becomes -1,294,967,296.
        summary.size = static_cast<int32_t>(static_cast<uint32_t>(m->app.file_size_bytes));
        summary.update_available = is_newer_app_version(m->app.version);
        summary.development_available = m->app_debug.has_value();
        manifest_ = *m;
        // The manifest is copied into the lambda, so a later command that replaces manifest_
        // cannot change what the UI receives. The manifest is posted before the summary.
        post([copy = *m](UpdateUiSink& s) { s.apply_update_manifest(copy); });
        post([summary](UpdateUiSink& s) { s.apply_app_update_info(summary); });
    }

    // Fetches a manifest when no check has kept one; the failure's text when
    // none can be had.
    std::optional<std::string> fetch_missing_manifest() {
        // A kept manifest is reused as it is. Only check replaces it with a newer one.
        if (manifest_) return std::nullopt;
        auto m = fetch_update_manifest(config_);
        if (!m) return m.error().text;
        manifest_ = std::move(*m);
        return std::nullopt;
    }

    void handle(const CheckAppUpdate&) { check(true); }
    void handle(const CheckAppUpdateSilent&) { check(false); }

    void handle(const DownloadAppUpdate& cmd) {
        // Every request ends with an outcome: the window follows it from the
        // start until it succeeds, fails or is cancelled.
        *cancel_ = false;
        // Started is posted before the service test, so the window sees started followed by failed
        // even when no service is set.
        post([](UpdateUiSink& s) { s.apply_app_download_started(); });
        if (!config_.has_service()) {
            post([](UpdateUiSink& s) { s.apply_app_download_failed(kNoUpdateServiceText); });
            return;
        }
        if (auto error = fetch_missing_manifest()) {
            std::string msg = "Pobieranie nie powiodlo sie: " + *error;
            post([msg](UpdateUiSink& s) { s.apply_app_download_failed(msg); });
            return;
        }
        // The development build is taken only when the command asks for it and the manifest has
        // one; otherwise the regular program is downloaded.
        const AppUpdateInfo app = cmd.development && manifest_->app_debug ? *manifest_->app_debug : manifest_->app;
        // A manifest without a file list counts as an empty list, so a program-only release still
        // passes release_complete.
        const std::vector<AuxFileInfo> files = manifest_->files.value_or(std::vector<AuxFileInfo>{});
        // A request repeated while this release waits, downloaded and checked,
        // for its installation fetches nothing again: one download per release.
        if (holds_checked_release(app, files)) {
            log_->info("Aktualizacja {} jest juz pobrana; ponowne pobieranie pominiete", app.version);
            post([](UpdateUiSink& s) { s.apply_app_download_finished(); });
            return;
        }
        // What an earlier download left is dropped first: a request that fails
        // leaves nothing to install.
        downloaded_.reset();
        staged_.clear();
        std::vector<StagedFile> aux;
        if (!files.empty()) {
            // The auxiliary files come before the program. If any of them fails, the program is
            // not fetched and the error text is posted without a prefix.
            auto got = download_aux_files(config_, files);
            if (!got) {
                std::string msg = got.error().text;
                post([msg](UpdateUiSink& s) { s.apply_app_download_failed(msg); });
                return;
            }
            aux = std::move(*got);
        }
        auto path = download_with_progress(config_, app, *cancel_, [this](int p) {
            post([p](UpdateUiSink& s) { s.apply_app_download_progress(p); });
        });
        if (path) {
            // The program, its staged files and the release list are recorded together, and only
            // on success. This lets release_complete compare the staged files against the list
            // they came from.
            downloaded_ = DownloadedProgram{*path, app.checksum_sha256};
            staged_ = std::move(aux);
            release_files_ = files;
            post([](UpdateUiSink& s) { s.apply_app_download_finished(); });
        } else if (*cancel_) {
            post([](UpdateUiSink& s) { s.apply_app_download_cancelled(); });
        } else {
            std::string msg = "Pobieranie nie powiodlo sie: " + path.error().text;
            post([msg](UpdateUiSink& s) { s.apply_app_download_failed(msg); });
        }
    }

    // The staged files are the release's list, file for file, in its order.
    bool release_complete(const std::vector<AuxFileInfo>& files) const {
        // Files are compared pair by pair in list order. The same two files staged in swapped
        // order count as incomplete. A downloaded program with an empty list and nothing staged
        // counts as complete.
        if (!downloaded_ || staged_.size() != files.size()) return false;
        for (size_t i = 0; i < files.size(); ++i)
            if (staged_[i].rel_path != files[i].rel_path || staged_[i].checksum != files[i].checksum_sha256)
                return false;
        return true;
    }

    // The program and every file of this release are downloaded and still
    // match their digests.
    bool holds_checked_release(const AppUpdateInfo& app, const std::vector<AuxFileInfo>& files) const {
        // Digests are computed again from disk on each call. A file changed since its download
        // fails the check, and the release is downloaded again.
        if (!release_complete(files) || downloaded_->checksum != app.checksum_sha256) return false;
        if (!checksum_matches(sha256_file_hex(downloaded_->path.string()), downloaded_->checksum)) return false;
        for (const auto& f : staged_)
            if (!checksum_matches(sha256_file_hex(f.staged.string()), f.checksum)) return false;
        return true;
    }

    void install_failed(const std::string& reason) {
        log_->error("Failed to apply elevated update: {}", reason);
        std::string msg = "Instalacja nie powiodla sie: " + reason;
        post([msg](UpdateUiSink& s) { s.apply_app_install_failed(msg); });
    }

    void handle(const InstallAppUpdate&) {
        // Only a release with every one of its files installs; the digests
        // are checked again by the installation before anything is replaced.
        if (!downloaded_) {
            install_failed("brak pobranej aktualizacji");
            return;
        }
        // The check uses release_files_, the list recorded with the download, not the list of
        // whatever manifest is kept now.
        if (!release_complete(release_files_)) {
            install_failed("niekompletne pliki aktualizacji");
            return;
        }
        std::filesystem::path exe = deps_.exe.empty() ? current_exe_path() : deps_.exe;
        if (exe.empty()) {
            install_failed("/proc/self/exe is not readable");
            return;
        }
        // On failure the download and staged files are kept, so the install can be tried again
        // without downloading. Only a successful install drops them.
        auto r = install_app_update(*downloaded_, staged_, exe, deps_.restart);
        if (!r) {
            install_failed(r.error().text);
            return;
        }
        downloaded_.reset();
        staged_.clear();
    }

    // The next DownloadAppUpdate clears the flag again, so a cancel sent while idle does not block
    // a later download. Dropping the download makes a following install fail for lack of a
    // program.
    void handle(const CancelAppUpdate&) {
        *cancel_ = true;
        downloaded_.reset();
        staged_.clear();
        post([](UpdateUiSink& s) { s.apply_app_update_cancelled(); });
    }

    void handle(const CheckFirmware& cmd) {
        if (!config_.has_service()) {
            post([mac = cmd.mac, v = cmd.version](UpdateUiSink& s) { s.apply_firmware_service_missing(mac, v); });
            return;
        }
        log_->info("Sprawdzanie dostępności aktualizacji firmware dla {} (model={}, wersja={})", cmd.mac,
                   cmd.model_code, cmd.version);
        post([mac = cmd.mac, v = cmd.version](UpdateUiSink& s) { s.apply_firmware_check_started(mac, v); });
        // A failed fetch aborts the check without a message. On success the whole manifest goes to
        // the UI with the recorder's model and version, and the UI compares them.
        if (fetch_missing_manifest()) {
            log_->warn("Nie udało się pobrać manifestu aktualizacji dla {} — sprawdzanie wersji przerwane", cmd.mac);
            post([mac = cmd.mac](UpdateUiSink& s) { s.apply_firmware_check_aborted(mac); });
            return;
        }
        post([mac = cmd.mac, copy = *manifest_, model = cmd.model_code, v = cmd.version](UpdateUiSink& s) {
            s.apply_firmware_check_result(mac, copy, model, v);
        });
    }

    // Only Wi-Fi requests, those with an address, resume discovery. Every exit that ends before
    // the hand-over calls it.
    void resume_discovery(const DownloadFirmware& cmd) {
        if (cmd.address && deps_.wifi) (void)deps_.wifi->send(wifi::ResumeDiscovery{});
    }

    void handle(const DownloadFirmware& cmd) {
        if (!config_.has_service()) {
            resume_discovery(cmd);
            post([mac = cmd.mac](UpdateUiSink& s) { s.apply_firmware_download_failed(mac, kNoUpdateServiceText); });
            return;
        }
        // Without a manifest the request would end with no answer and discovery
        // left off; fetch one as a firmware check does, and report a failure.
        if (auto error = fetch_missing_manifest()) {
            resume_discovery(cmd);
            std::string msg = "Pobieranie firmware nie powiodlo sie: " + *error;
            post([mac = cmd.mac, msg](UpdateUiSink& s) { s.apply_firmware_download_failed(mac, msg); });
            return;
        }
        const FirmwareInfo* entry = firmware_for_model(*manifest_, cmd.model_code);
        if (entry == nullptr) {
            resume_discovery(cmd);
            post([mac = cmd.mac](UpdateUiSink& s) { s.apply_firmware_missing(mac); });
            return;
        }
        const FirmwareInfo info = *entry;
        // The version text is "1.0." followed by the number; firmware version 14 shows as
        // "1.0.14".
        post([mac = cmd.mac, text = "1.0." + std::to_string(info.version), v = info.version](UpdateUiSink& s) {
            s.apply_firmware_download_started(mac, text, v);
        });
        auto image = download_firmware(config_, info, [this, mac = cmd.mac](int p) {
            post([mac, p](UpdateUiSink& s) { s.apply_firmware_download_progress(mac, p); });
        });
        if (!image) {
            resume_discovery(cmd);
            std::string msg = "Pobieranie firmware nie powiodlo sie: " + image.error().text;
            post([mac = cmd.mac, msg](UpdateUiSink& s) { s.apply_firmware_download_failed(mac, msg); });
            return;
        }
        // A request without an address goes to the USB port when one is set. A request without an
        // address and without a USB port reaches the else branch and fails with
        // kNoRecorderLinkText.
        if (!cmd.address && deps_.usb) {
            // The USB port ends the update with a failure itself when its worker is gone.
            if (!deps_.usb->send_firmware_update(cmd.mac, std::move(*image), info.version)) return;
        } else {
            const bool sent = cmd.address && deps_.wifi &&
                              !deps_.wifi->send(wifi::StartFirmwareUpdate{*cmd.address, cmd.mac, std::move(*image),
                                                                          info.version});
            if (!sent) {
                // No worker will write it, and the progress popup waits for an outcome.
                log_->error("Nie przekazano firmware dla {}: {}", cmd.mac, kNoRecorderLinkText);
                post([mac = cmd.mac](UpdateUiSink& s) { s.apply_firmware_download_failed(mac, kNoRecorderLinkText); });
                return;
            }
        }
        // usb is true exactly when the request had no address.
        post([mac = cmd.mac, usb = !cmd.address](UpdateUiSink& s) { s.apply_firmware_handed_over(mac, usb); });
    }

    UpdateConfig config_;
    UpdateWorkerDeps deps_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<spdlog::logger> log_ = log::get("update");
    // The last manifest fetched, shared by the program and firmware commands.
    std::optional<UpdateManifest> manifest_;
    // The program waiting for installation; set only after a complete download.
    std::optional<DownloadedProgram> downloaded_;
    std::vector<StagedFile> staged_;
    std::vector<AuxFileInfo> release_files_;  // the manifest's list for the downloaded program
};

}  // namespace

// The UpdateThread is owned through a shared_ptr held by the thread's lambda, so it lives as long
// as the thread runs. The first command queued is the reporting CheckAppUpdate, not the silent
// one.
UpdateWorkerHandle start_update_worker(Sender<UpdateCommand> tx, Receiver<UpdateCommand> rx, UpdateConfig config,
                                       UpdateWorkerDeps deps) {
    UpdateWorkerHandle h;
    h.cancel_flag = std::make_shared<std::atomic<bool>>(false);
    auto thread = std::make_shared<UpdateThread>(std::move(config), std::move(deps), h.cancel_flag);
    h.thread = std::jthread([thread, rx = std::move(rx)]() mutable { thread->run(std::move(rx)); });
    (void)tx.send(CheckAppUpdate{});
    h.sender = std::move(tx);
    return h;
}

}  // namespace vurnal::update
