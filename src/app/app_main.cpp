#include "app_main.h"

#include "app_paths.h"
#include "common/clock.h"
#include "common/log.h"
#include "common/process_values.h"
#include "company.h"
#include "db/report_adapter.h"
#include "db/worker.h"
#include "device/time/reference_worker.h"
#include "file_choices.h"
#include "handlers/db_command_port.h"
#include "handlers/db_port.h"
#include "handlers/db_sink.h"
#include "handlers/app_update_handlers.h"
#include "handlers/battery_poll.h"
#include "handlers/close_handlers.h"
#include "handlers/device_workers.h"
#include "handlers/events_handlers.h"
#include "handlers/import_export_handlers.h"
#include "handlers/report_handlers.h"
#include "handlers/settings_handlers.h"
#include "handlers/new_tag_handlers.h"
#include "handlers/tags_handlers.h"
#include "handlers/update_wiring.h"
#include "handlers/wifi_wiring.h"
#include "handlers/window_handlers.h"
#include "handlers/workers_handlers.h"
#include "lang/language.h"
#include "lang/qt_translations.h"
#include "ui_font.h"
#include "platform/documents.h"
#include "platform/message_box.h"
#include "platform/renderer.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "report/report_types.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"
#include "shared_globals.h"
#include "startup_values.h"
#include "ui_globals.h"
#include "ui_scale.h"
#include "window/choice_box_accessible.h"
#include "window/main_window.h"
#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vurnal::app {
namespace {

constexpr const char* kStartupFailed = "Błąd uruchomienia";

// Ends the process at once: nothing is released, threads die with it.
[[noreturn]] void end_now(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

[[noreturn]] void fail_startup(const std::string& text) {
    platform::show_error_box(kStartupFailed, text);
    end_now(1);
}

// Starts a worker thread; a thread the system refuses ends start-up in order.
template <class F>
decltype(auto) spawning(F&& start) {
    try {
        return start();
    } catch (const std::system_error& e) {
        fail_startup(std::string("failed to spawn thread: ") + e.what());
    }
}

template <class C>
void send_logged(const Sender<C>& sender, C command, const char* error_format) {
    if (sender.send(std::move(command))) vurnal::log::get()->error(fmt::runtime(error_format), kChannelClosedText);
}

// Without a display Qt would abort with its platform plug-in message; the
// program says plainly what it needs instead.
bool graphical_session_missing() {
#ifdef Q_OS_LINUX
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

void set_process_flags(const Settings& s) {
    process_values().auto_sync_usb = s.auto_sync_usb;
    process_values().time_sync_mode = s.time_sync_mode == 1;
}

// Window placement from the stored settings, before the window is shown.
void place_window(QQuickWindow& window, const Settings& s, bool& maximize) {
    maximize = s.window_maximized;
    if (!maximize && s.window_width != 0 && s.window_height != 0)
        platform::set_window_client_size(window, s.window_width, s.window_height);
}

// The daily backup's date is stored by the sink once the worker reports the copy written.
void automatic_backup(const Sender<db::DbCommand>& db, handlers::GlobalsDbSink& sink) {
    const Settings s = load_settings();
    const std::string today = local_date_text(process_clock()->now());
    switch (auto_backup_due(s, today)) {
    case AutoBackup::None: return;
    case AutoBackup::EveryStart:
        send_logged(db, db::DbCommand{db::CreateBackup{kBackupReasonEveryStart}},
                    "Błąd wysyłania CreateBackup (auto, start): {}");
        return;
    case AutoBackup::FirstStartToday:
        if (db.send(db::DbCommand{db::CreateBackup{kBackupReasonDaily}})) {
            vurnal::log::get()->error("Błąd wysyłania CreateBackup (auto, raz dziennie): {}", kChannelClosedText);
            return;
        }
        sink.expect_daily_backup(today);
        return;
    }
}

// The folders the user exported the database or the workers to: partial
// files of interrupted exports are looked for there at start.
std::vector<std::filesystem::path> remembered_export_folders(const Settings& s) {
    std::vector<std::filesystem::path> out;
    for (const char* key : {"export_db", "export_workers"})
        if (auto it = s.last_dirs.find(key); it != s.last_dirs.end() && !it->second.empty()) out.emplace_back(it->second);
    return out;
}

}  // namespace

int app_main(int argc, char** argv) {
    if (graphical_session_missing()) {
        std::fputs("Brak sesji graficznej (zmienne DISPLAY/WAYLAND_DISPLAY nie są ustawione) — program wymaga "
                   "pulpitu.\n",
                   stderr);
        return 1;
    }
    QGuiApplication app(argc, argv);
    use_ui_font();
    const bool software_scene_graph = platform::choose_scene_graph();

    // 1. Single instance; the guard lives as long as the process.
    auto* guard = new platform::SingleInstanceGuard();
    if (guard->state() == platform::SingleInstanceGuard::State::AlreadyRunning) {
        platform::show_error_box("Aplikacja już uruchomiona",
                                 "Rejestrator Czasu Pracy jest już uruchomiony.\n\nNie można otworzyć drugiej "
                                 "instancji jednocześnie — sprawdź pasek zadań.");
        end_now(0);
    }

    // 2.-3. Documents and the application folder.
    if (!platform::documents_dir())
        fail_startup("Nie udało się odnaleźć folderu Dokumenty użytkownika.\n\nAplikacja zostanie zamknięta.");
    const std::string folder = *app_folder();
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder))
            fail_startup("Nie udało się utworzyć katalogu aplikacji:\n" + folder + "\n\n" +
                         (ec ? ec.message() : std::string("Not a directory")) + "\n\nAplikacja zostanie zamknięta.");
    }

    // 4.-5. Log file and loggers.
    const std::string log_path = folder + "/vurnal.log";
    if (std::string err = vurnal::log::init_logging(log_path); !err.empty())
        fail_startup("Nie udało się utworzyć pliku dziennika:\n" + log_path + "\n\n" + err +
                     "\n\nAplikacja zostanie zamknięta.");
    auto log = vurnal::log::get();
    if (software_scene_graph) log->info("Scene graph: software (no hardware OpenGL)");

    // 6. Main window. The UI globals are built once, before it.
    globals::SharedGlobals g;
    window::install_choice_box_accessibility();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QStringList load_errors;
    QObject::connect(&engine, &QQmlApplicationEngine::warnings, [&](const QList<QQmlError>& warnings) {
        for (const auto& w : warnings) load_errors << w.toString();
    });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vurnal/Main.qml")));
    QQuickWindow* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) {
        const std::string err = load_errors.isEmpty() ? std::string("Main.qml: no window") : load_errors.join('\n').toStdString();
        log->error("Nie udało się zainicjalizować interfejsu: {}", err);
        fail_startup("Nie udało się zainicjalizować interfejsu użytkownika:\n" + err + "\n\nAplikacja zostanie zamknięta.");
    }
    const UiHandle ui(window);
    window::MainWindow main_window(window);

    // 7. Version text; the scan countdown shows from now on.
    set_window_start_values(main_window, g);

    // Settings are written off the UI thread from now on; a failed write is
    // shown in the window.
    start_settings_writer(handlers::settings_failure_report(ui, *g.settings_state(), main_window));

    // 8. Database worker. Its results reach the UI once the event loop runs,
    // after the device model below is known to the sink.
    auto db_sink = std::make_shared<handlers::GlobalsDbSink>(&g);
    std::optional<std::filesystem::path> documents;
    if (auto d = platform::documents_dir()) documents = *d;
    auto db = spawning([&] {
        return db::start_db_worker(ui, db_sink,
                                   db::DbConfig{documents, process_clock(), remembered_export_folders(load_settings())},
                                   db::make_report_engine(report::system_file_opener()));
    });

    // 9. Settings: process flags, reference time, window placement.
    const Settings first_settings = load_settings();
    set_process_flags(first_settings);
    spawning([] { device::time_sync_job_queue(); });
    bool maximize = false;
    place_window(*window, first_settings, maximize);

    // 10.-14. Update channel and the device and update workers.
    auto [update_tx, update_rx] = make_channel<update::UpdateCommand>();
    handlers::DeviceWiring devices(&main_window, std::make_shared<handlers::DbCommandDevicePort>(db.sender));
    auto wifi = spawning([&] { return handlers::start_wifi_side(ui, devices.model(), update_tx); });
    devices.set_wifi(wifi.link);
    devices.set_update(update_tx);
    db_sink->set_device_model(devices.model());
    spawning([&] {
        devices.start_lpc_worker();
        devices.start_esp32_worker({}, handlers::make_usb_update_port(update_tx));
    });
    auto update = spawning([&] {
        return handlers::start_update_side(ui, devices.model(), update_tx, std::move(update_rx), devices.usb(),
                                           wifi.link);
    });
    update_tx.reset();

    // 15. Device poll timer.
    auto device_poll_timer = handlers::start_device_poll_timer(devices.model(), devices.usb(), wifi.link);

    // 16. Running version for the update global.
    g.app_update_state()->set_current_version(QString::fromLatin1(kAppVersion));

    // 17. Desk reader listener.
    spawning([&] { devices.start_desk_reader(); });

    // 18.-19. Clock timers (the fetch action is connected with the handlers).
    devices.start_clock_timers();

    // 20. Start values.
    g.app_update_state()->set_update_flag_a(false);
    g.events_state()->set_event_filter_index(0);

    // 22. Settings into the settings global and the process-wide values.
    const Settings s = load_settings();
    copy_settings_to_global(*g.settings_state(), s);
    set_process_flags(s);
    process_values().date_format = s.date_format;
    device::time_sync_job_queue();

    // 23. Language and contact details.
    const auto languages = list_languages();
    const std::optional<std::string> detected =
        s.language.empty() ? detect_system_language() : std::optional<std::string>();
    const LanguageChoice choice = choose_language(s.language, detected, languages);
    load_language(choice.code, *g.ui_texts());
    use_language_for_qt(choice.code);
    copy_language_to_global(*g.settings_state(), languages, choice);
    apply_company_info(*g.company_contact(), load_company_info());

    // 24. Name order to the database worker.
    send_logged(db.sender, db::DbCommand{db::SetNameOrder{g.settings_state()->name_order()}},
                "Błąd wysyłania SetNameOrder przy starcie: {}");

    // 25. Automatic backup.
    automatic_backup(db.sender, *db_sink);

    // 26. Today and the date ranges. The filter's handlers are not connected
    // yet: presetting saves nothing, so a settings file that was refused stays
    // as it is until the user's first change.
    const Date today = local_date(process_clock()->now());
    preset_date_ranges(g, date_ranges(load_settings(), today), today);

    // 27. Remaining handlers.
    devices.connect_handlers(&main_window);
    handlers::connect_worker_handlers(*g.workers_state(), db.sender);
    handlers::connect_tag_handlers(*g.tags_state(), *g.workers_state(), db.sender);
    handlers::connect_new_tag_handlers(*g.new_tag_state(), db.sender);
    handlers::connect_events_handlers(g, db.sender);
    handlers::connect_report_handlers(g, db.sender);
    handlers::connect_settings_handlers(g, main_window, db.sender, lang_dir());
    handlers::connect_import_export_handlers(*g.settings_state(), main_window, db.sender, log_path);
    handlers::connect_app_update_handlers(main_window, update.sender, update.cancel_flag);
    log->info("Discover Wi-Fi devices");
    handlers::WindowHandlers window_handlers(devices.model(), db.sender, wifi.link);
    window_handlers.connect_to(main_window);
    window_handlers.discover_at_start();

    // 28. Close request: remember the window size, offer a pending update.
    handlers::connect_close_handler(main_window);
    QPointer<QQuickWindow> weak_window(window);

    // 29. Keep the window on its screen and apply the UI scale.
    QTimer fit_timer;
    fit_timer.setInterval(250);
    bool placed = false;
    const globals::SettingsState* settings_state = g.settings_state();
    QObject::connect(&fit_timer, &QTimer::timeout, window, [weak_window, &placed, settings_state] {
        if (!weak_window) return;
        if (!placed) placed = fit_window_to_monitor(*weak_window);
        apply_ui_scale(*weak_window, settings_state->ui_scale_percent());
    });
    fit_timer.start();

    // Tests close the window after a while to exercise the exit path.
    if (const char* ms = std::getenv("VURNAL_TEST_CLOSE_AFTER_MS"))
        QTimer::singleShot(std::atoi(ms), window, [weak_window] {
            if (weak_window) weak_window->close();
        });

    // 30. Event loop.
    if (maximize) window->showMaximized();
    else window->show();
    const int rc = app.exec();
    window->hide();
    if (rc != 0) {
        const std::string err = "exit code " + std::to_string(rc);
        log->error("UI event loop exited with error: {}", err);
        platform::show_error_box("Błąd aplikacji",
                                 "Wystąpił błąd podczas działania aplikacji:\n" + err + "\n\nAplikacja zostanie zamknięta.");
    }

    // Exit: stop the timers, let every worker go without joining it.
    fit_timer.stop();
    device_poll_timer->stop();
    devices.release();
    update.release();
    wifi.release();
    db.thread.detach();
    // Every change of a setting is on disk before the process ends.
    stop_settings_writer();
    vurnal::log::shutdown_logging();
    return 0;
}

}  // namespace vurnal::app
