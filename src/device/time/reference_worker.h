#pragma once
// The reference-time worker: owns the NTP queries and runs time-sync jobs one
// at a time, in queue order, on its own thread.
#include <chrono>
#include <functional>

#include "common/channel.h"
#include "device/time/mono_clock.h"
#include "device/time/reference_time.h"
#include "device/time/time_sync_jobs.h"

namespace vurnal::device {

using ReferenceQuery = std::function<ReferenceTime()>;

// The worker's decisions, apart from its thread and channel.
class ReferenceTimeWorker {
public:
    ReferenceTimeWorker(ReferenceQuery query, std::shared_ptr<const MonotonicClock> mono);
    // Queries at the start.
    void start();
    // How long to wait for a job before the hourly query is due (zero when due).
    std::chrono::nanoseconds wait_budget() const;
    void on_timeout();
    // Refreshes the reference first when it is 60 s old or more, then runs the job.
    void run_job(const TimeSyncTask& task);
    const ReferenceTime& current() const { return current_; }

private:
    void refresh();
    ReferenceQuery query_;
    std::shared_ptr<const MonotonicClock> mono_;
    ReferenceTime current_{};
    MonoInstant last_query_{};
};

// Thread body: serves the queue until no sender is left.
void reference_time_worker(Receiver<TimeSyncTask> jobs, ReferenceQuery query = {},
                           std::shared_ptr<const MonotonicClock> mono = {});

// The process-wide job queue; its first use starts the worker thread.
const Sender<TimeSyncTask>& time_sync_job_queue();
// Send a job to the worker; a closed queue drops it without a word.
void queue_time_sync_job(ManualSyncJob job);
void queue_auto_time_sync_job(AutoSyncJob job);

}  // namespace vurnal::device
