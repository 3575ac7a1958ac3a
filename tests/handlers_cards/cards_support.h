#pragma once
// Shared pieces of the card and worker handler tests: the commands as texts,
// rows of the two pages, and the process log read back from a file.
#include "../handlers/test_support.h"
#include "common/channel.h"
#include "common/log.h"
#include "db/commands.h"
#include "tags_workers_state.h"

#include <QTemporaryDir>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vurnal::handlers::testing {

inline std::string opt(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "none"; }
inline std::string opt(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "none"; }

// One line per command with every field the card and worker handlers fill.
inline std::string describe(const db::DbCommand& c) {
    if (auto* x = std::get_if<db::AddTag>(&c))
        return fmt::format("AddTag worker={} token={} id={}", opt(x->worker), x->token, opt(x->worker_id));
    if (auto* x = std::get_if<db::AssignTag>(&c))
        return fmt::format("AssignTag confirmed={} worker={} token={} id={}", x->confirmed ? 1 : 0, opt(x->worker),
                           x->token, opt(x->worker_id));
    if (auto* x = std::get_if<db::DeleteTag>(&c)) return "DeleteTag " + x->token;
    if (auto* x = std::get_if<db::CheckAndDeleteTag>(&c)) return "CheckAndDeleteTag " + x->token;
    if (auto* x = std::get_if<db::AddWorker>(&c))
        return fmt::format("AddWorker {}|{}|{}|{}", x->first_name, x->last_name, x->position, x->department);
    if (auto* x = std::get_if<db::EditWorker>(&c))
        return fmt::format("EditWorker {}|{}|{}|{} -> {}|{}|{}|{}", x->old_first_name, x->old_last_name,
                           x->old_position, x->old_department, x->first_name, x->last_name, x->position,
                           x->department);
    if (auto* x = std::get_if<db::DeleteWorker>(&c))
        return fmt::format("DeleteWorker {}|{}|{}|{}", x->first_name, x->last_name, x->position, x->department);
    return db::command_name(c);
}

// Every command waiting on the receiver, described.
inline std::vector<std::string> drain(Receiver<db::DbCommand>& rx) {
    std::vector<std::string> out;
    while (auto c = rx.try_recv()) out.push_back(describe(*c));
    return out;
}

// A workers-page row in the field order of WorkersState::worker_row_fields().
inline QVariantList worker_row(int id, const QString& first, const QString& last, const QString& position = {},
                               const QString& department = {}, const QString& tags = {}) {
    const QString name = last.isEmpty() ? first : first + " " + last;
    return {id, first, last, position, department, name, tags, std::max<qsizetype>(1, tags.split('\n').size())};
}

// A tags-page row: token, worker, has_events.
inline QVariantList tag_row(const QString& token, const QString& worker = {}, bool has_events = false) {
    return {token, worker, has_events};
}

inline QStringList column_of(const globals::RecordListModel& model, const char* field) {
    const auto at = model.fields().indexOf(field);
    QStringList out;
    for (const auto& r : model.rows()) out << r.value(at).toString();
    return out;
}

// The process log goes to a file of the test while this lives.
class LogFile {
public:
    LogFile() : path_(dir_.filePath("test.log").toStdString()) { vurnal::log::init_logging(path_); }
    ~LogFile() { vurnal::log::shutdown_logging(); }
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool has(const std::string& s) const { return text().find(s) != std::string::npos; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

}  // namespace vurnal::handlers::testing
