/*
 * Connects the real events and report handlers to a channel whose receiving end the fixture keeps,
 * so each command they send can be drained and described as a map for the QML tests. Save dialogs
 * are scripted from a queue of answers and record every request. The other setters push worker
 * lists, report rows, device-type replies and a fixed clock straight into the shared globals.
 * Queue an answer with answer_save before the action that asks for a path.
 */
#include "reports_fixture.h"

#include "common/clock.h"
#include "events_state.h"
#include "handlers/db_sink.h"
#include "handlers/events_handlers.h"
#include "handlers/filter_state.h"
#include "handlers/report_handlers.h"
#include "list_models.h"
#include "platform/file_dialog.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "shared_globals.h"

#include <chrono>
#include <deque>

// Every request is recorded, even when it is cancelled. Both an empty queue and a queued empty
// string cancel, so a test can cancel one dialog and answer the next.
class ScriptedSaveDialogs final : public vurnal::platform::FileDialogs {
public:
    std::deque<std::string> answers;
    std::vector<vurnal::platform::SaveFileRequest> requests;
    std::optional<std::string> open_file(const vurnal::platform::OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const vurnal::platform::SaveFileRequest& r) override {
        requests.push_back(r);
        if (answers.empty()) return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        if (a.empty()) return std::nullopt;
        return a;
    }
};

namespace {

namespace db = vurnal::db;

QString q(const std::string& t) { return QString::fromStdString(t); }

// Zero-padded to year-month-day, e.g. 1 March 2025 gives "2025-03-01".
QString date_text(const db::Date& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(int(d.year()), 4, 10, QLatin1Char('0'))
        .arg(unsigned(d.month()), 2, 10, QLatin1Char('0'))
        .arg(unsigned(d.day()), 2, 10, QLatin1Char('0'));
}

QStringList texts(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& t : list) out.append(q(t));
    return out;
}

void add_options(QVariantMap& m, const db::ReportOptions& o) {
    m.insert({{"scheme", o.scheme}, {"from", date_text(o.start)}, {"to", date_text(o.end)}});
}

// A missing id gives an empty QVariant, so the map tells "no id" apart from id 0.
QVariant id_of(const std::optional<int64_t>& id) { return id ? QVariant(static_cast<double>(*id)) : QVariant(); }

// Every map carries the command's name. Only the report and device-check commands add their
// fields; any other command is described by its name alone.
QVariantMap describe(const db::DbCommand& cmd) {
    QVariantMap m{{"name", QString::fromLatin1(db::command_name(cmd))}};
    if (const auto* t = std::get_if<db::GenerateReportTable>(&cmd)) {
        add_options(m, t->options);
        m.insert({{"worker", q(t->worker)}, {"worker_id", id_of(t->worker_id)}});
    } else if (const auto* t = std::get_if<db::GenerateReportTableMulti>(&cmd)) {
        add_options(m, t->options);
        m.insert("workers", texts(t->workers));
    } else if (const auto* f = std::get_if<db::GenerateReportFile>(&cmd)) {
        add_options(m, f->options);
        m.insert({{"worker", q(f->worker)}, {"worker_id", id_of(f->worker_id)}, {"path", q(f->file.path)},
                  {"kind", f->file.report_kind}, {"format", q(f->file.format)}});
    } else if (const auto* c = std::get_if<db::GenerateReportCombined>(&cmd)) {
        add_options(m, c->options);
        m.insert({{"workers", texts(c->workers)}, {"path", q(c->file.path)}, {"kind", c->file.report_kind}});
    } else if (const auto* c = std::get_if<db::CheckDeviceTypes>(&cmd)) {
        // This command has no scheme, so add_options is not used; its dates are taken directly.
        m.insert({{"workers", texts(c->selected_workers)}, {"from", date_text(c->from)}, {"to", date_text(c->to)}});
    }
    return m;
}

}  // namespace

ReportsFixture::ReportsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent)
    : QuickFixture(globals, QStringLiteral(REPORTS_SHOT_DIR), parent),
      dialogs_(std::make_shared<ScriptedSaveDialogs>()) {
    // The sending end is copied into both handler sets. Nothing else reads the receiving end, so
    // commands pile up until commands() drains them.
    auto [tx, rx] = vurnal::make_channel<db::DbCommand>();
    commands_ = std::move(rx);
    vurnal::platform::set_file_dialogs(dialogs_);
    vurnal::handlers::connect_events_handlers(*globals_, tx);
    vurnal::handlers::connect_report_handlers(*globals_, tx);
}

void ReportsFixture::set_workers(const QStringList& names, const QList<int>& ids) {
    QList<int> list = ids;
    // Missing ids are filled with position + 1: names A, B, C with ids {7} give {7, 2, 3}.
    for (qsizetype i = list.size(); i < names.size(); ++i) list.append(static_cast<int>(i + 1));
    vurnal::handlers::apply_worker_list(*globals_, names, list);
    auto* ev = globals_->events_state();
    // Clears any choice, so every newly listed worker starts unticked with a count of zero.
    ev->selected_workers()->replace(QList<int>(names.size(), 0));
    ev->set_selected_worker_count(0);
}

void ReportsFixture::select_workers(const QList<int>& positions) { quick_test::choose_workers(*globals_, positions); }

void ReportsFixture::set_rows(const QVariantList& rows) {
    QList<QVariantList> list;
    const auto fields = vurnal::globals::ReportsState::report_row_fields();
    for (const auto& v : rows) {
        const QVariantMap m = v.toMap();
        QVariantList row;
        // Each row keeps only the known fields, in their order; a field missing from the map
        // becomes an empty string.
        for (const auto& f : fields) row.append(m.value(QString::fromLatin1(f)).toString());
        list.append(row);
    }
    auto* reports = globals_->reports_state();
    reports->report_rows()->replace(std::move(list));
    // A selection left over from earlier rows could point past the new list, so it is set to -1.
    reports->set_selected_report_row(-1);
}

// Feeds the reply through the same sink the database worker would use.
void ReportsFixture::answer_device_type(int model) { vurnal::handlers::GlobalsDbSink(globals_).device_type(model); }

QVariantList ReportsFixture::commands() {
    QVariantList out;
    while (auto cmd = commands_.try_recv()) out.append(describe(*cmd));
    return out;
}

void ReportsFixture::answer_save(const QString& path) { dialogs_->answers.push_back(path.toStdString()); }

QVariantList ReportsFixture::save_requests() const {
    QVariantList out;
    for (const auto& r : dialogs_->requests)
        out.append(QVariantMap{{"name", q(r.default_name)}, {"extension", q(r.default_extension)}});
    return out;
}

void ReportsFixture::set_today(int year, int month, int day) { set_utc_time(year, month, day, 12, 0); }

void ReportsFixture::set_utc_time(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    const sys_days d = std::chrono::year(year) / month / day;
    // Installs a fixed clock for the whole process; nothing here restores the system clock.
    vurnal::set_process_clock(std::make_shared<vurnal::TestClock>(d + hours(hour) + minutes(minute)));
}

QList<int> ReportsFixture::saved_worker_ids() const {
    QList<int> ids;
    // Reads settings.json from disk on each call and narrows each id to int.
    for (auto id : vurnal::app::load_settings().report_selected_worker_ids) ids.append(static_cast<int>(id));
    return ids;
}
