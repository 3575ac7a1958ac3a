#pragma once
// The state the database worker keeps and every command handler works on.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/post.h"
#include "db/commands.h"
#include "db/report_seam.h"
#include "db/schema.h"
#include "db/sink.h"
#include "db/sqlite.h"
#include "db/state.h"

namespace vurnal::db {

struct DbContext {
    Db db;
    UiHandle ui;
    std::shared_ptr<DbUiSink> sink;
    DbConfig config;
    std::shared_ptr<ReportEngine> report;
    std::string live_path;

    int32_t name_order = 0;
    std::shared_ptr<const UiLists> lists = std::make_shared<UiLists>();
    WorkerTagMap worker_tag_map;
    std::map<std::string, std::string> ota_identity_map;

    // What the lists were read at; a command that changed nothing is not re-read.
    int64_t seen_changes = -1;
    int64_t seen_data_version = -1;
    int32_t seen_name_order = 0;
    bool force_reload = true;

    // Row changes made through this connection since the lists were read.
    struct Changes {
        bool hooked = false;
        bool events = false;           // any change of events
        bool joined_rows = false;      // an update or delete of workers, cards or devices
    } changes;
    // Installs the row-change hook on the current connection.
    void watch_changes();

    // Queues a call on the sink on the UI thread; an error when the event loop is gone.
    Status post(std::function<void(DbUiSink&)> fn) const;
    // Re-reads names, the card-token map and the lists; a failed read of the
    // lists is logged with `error_prefix` and keeps the previous ones.
    bool reload(const char* error_prefix = "Błąd odczytu bazy danych: {}");
    // Posts the current lists.
    Status refresh() const;
    Status reload_and_refresh() { reload(); return refresh(); }
    // Whether anything changed since the lists were read.
    bool stale();
    // Lists with the events replaced (shared otherwise).
    void set_lists(std::vector<std::string> names, DbState state);
};

Status handle_db_command(DbCommand cmd, DbContext& ctx);

// One handler per variant (the loop owns RefreshListCounts and Shutdown).
Status handle(AddWorker c, DbContext& ctx);
Status handle(EditWorker c, DbContext& ctx);
Status handle(DeleteWorker c, DbContext& ctx);
Status handle(AddEvent c, DbContext& ctx);
Status handle(AddTag c, DbContext& ctx);
Status handle(AssignTag c, DbContext& ctx);
Status handle(EditEvent c, DbContext& ctx);
Status handle(DeleteTag c, DbContext& ctx);
Status handle(CheckAndDeleteTag c, DbContext& ctx);
Status handle(RegisterEvents c, DbContext& ctx);
Status handle(GetTagsForWorker c, DbContext& ctx);
Status handle(DeleteEvent c, DbContext& ctx);
Status handle(GenerateReportTable c, DbContext& ctx);
Status handle(GenerateReportTableMulti c, DbContext& ctx);
Status handle(GenerateEventTable c, DbContext& ctx);
Status handle(GenerateReportFile c, DbContext& ctx);
Status handle(GenerateReportCombined c, DbContext& ctx);
Status handle(CheckDeviceTypes c, DbContext& ctx);
Status handle(ExportDb c, DbContext& ctx);
Status handle(ExportDbAnonymous c, DbContext& ctx);
Status handle(CreateBackup c, DbContext& ctx);
Status handle(ImportDb c, DbContext& ctx);
Status handle(ExportWorkers c, DbContext& ctx);
Status handle(ImportWorkers c, DbContext& ctx);
Status handle(InsertMac c, DbContext& ctx);
Status handle(MergeUsbOtaIdentity c, DbContext& ctx);
Status handle(DeleteDevice c, DbContext& ctx);
Status handle(DeleteDeviceIfUnused c, DbContext& ctx);
Status handle(UpdateAlias c, DbContext& ctx);
Status handle(RefreshListCounts c, DbContext& ctx);
Status handle(SetNameOrder c, DbContext& ctx);
Status handle(SyncEventSelectionFromReport c, DbContext& ctx);
Status handle(Shutdown c, DbContext& ctx);

// Report data of one worker from that worker's events in the range (the report engine pairs them).
Result<ReportRowsPtr> report_data_for_employee(DbContext& ctx, const std::string& worker,
                                               const std::optional<int64_t>& worker_id, const ReportOptions& o);

}  // namespace vurnal::db
