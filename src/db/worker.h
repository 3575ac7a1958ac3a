#pragma once
// The database worker thread: owns the connection and serves DbCommand.
#include <memory>
#include <thread>
#include <utility>

#include "common/channel.h"
#include "common/post.h"
#include "db/commands.h"
#include "db/report_seam.h"
#include "db/schema.h"
#include "db/sink.h"

namespace vurnal::db {

// Thread body; returns the text it ended with (empty for a normal end).
std::string db_worker_loop(Receiver<DbCommand> rx, UiHandle ui, std::shared_ptr<DbUiSink> sink, DbConfig config,
                           std::shared_ptr<ReportEngine> report);

// The thread is declared first so that the Sender goes first and the join ends.
struct DbWorker {
    std::jthread thread;
    Sender<DbCommand> sender;
};

DbWorker start_db_worker(UiHandle ui, std::shared_ptr<DbUiSink> sink, DbConfig config,
                         std::shared_ptr<ReportEngine> report = nullptr);

}  // namespace vurnal::db
