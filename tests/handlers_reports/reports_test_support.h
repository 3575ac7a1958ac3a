#pragma once
// The events and reports handlers connected to a recording database channel,
// with a settable clock, scripted save dialogs, a temporary settings folder
// and a capture of the root log.
#include "../handlers/db_test_support.h"
#include "../handlers/test_support.h"

#include "app_paths.h"
#include "common/channel.h"
#include "common/clock.h"
#include "common/log.h"
#include "db/commands.h"
#include "handlers/events_handlers.h"
#include "events_state.h"
#include "list_models.h"
#include "platform/file_dialog.h"
#include "handlers/report_handlers.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "settings_state.h"

#include <spdlog/sinks/base_sink.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <mutex>

namespace vurnal::handlers::testing {

namespace fs = std::filesystem;

// A UTC time point from its civil parts.
inline TimePoint utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi};
}

using LogLines = LogCapture;
// Save dialogs that answer from a queue (empty: cancelled) and keep the requests.
class ScriptedDialogs final : public platform::FileDialogs {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<platform::SaveFileRequest> saves;
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const platform::SaveFileRequest& r) override {
        saves.push_back(r);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Documents/Zenthrovak under a temporary HOME, emptied for each test.
inline fs::path fresh_app_folder() {
    use_temp_home();
    const fs::path folder = *app::app_folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct Handlers : ::testing::Test {
    Window w;
    std::pair<Sender<db::DbCommand>, Receiver<db::DbCommand>> ch = make_channel<db::DbCommand>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(utc(2025, 3, 7, 10, 0));
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();

    void SetUp() override {
        fresh_app_folder();
        set_process_clock(clock);
        platform::set_file_dialogs(dialogs);
        connect_events_handlers(w.globals, ch.first);
        connect_report_handlers(w.globals, ch.first);
    }
    void TearDown() override { set_process_clock(std::make_shared<SystemClock>()); }

    globals::EventsState& ev() { return *w.globals.events_state(); }
    globals::ReportsState& rep() { return *w.globals.reports_state(); }
    globals::SettingsState& settings() { return *w.globals.settings_state(); }

    // Every command sent so far, in order.
    std::vector<db::DbCommand> sent() {
        std::vector<db::DbCommand> out;
        while (auto c = ch.second.try_recv()) out.push_back(std::move(*c));
        return out;
    }
    // The only command sent so far, of the expected variant.
    template <class T>
    T only() {
        auto all = sent();
        EXPECT_EQ(all.size(), 1u);
        if (all.size() != 1 || !std::holds_alternative<T>(all[0])) {
            ADD_FAILURE() << "unexpected command " << (all.empty() ? "none" : db::command_name(all[0]));
            return T{};
        }
        return std::get<T>(all[0]);
    }

    // Workers listed on both pages, with ids, nobody selected.
    void list_workers(const QStringList& names, const QList<int>& ids) {
        ev().worker_names()->replace(names);
        rep().worker_ids()->replace(ids);
        ev().selected_workers()->replace(QList<int>(names.size(), 0));
    }
    void select(const QList<int>& flags) {
        ev().selected_workers()->replace(flags);
        ev().set_selected_worker_count(static_cast<int>(std::count(flags.begin(), flags.end(), 1)));
    }
};

}  // namespace vurnal::handlers::testing
