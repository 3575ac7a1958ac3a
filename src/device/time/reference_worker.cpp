/*
 * Runs time-sync jobs against a reference time on a single worker thread, started by the first use
 * of the process-wide queue. The worker queries once at start. It queries again when no job
 * arrives within an hour of the last query, and before any job whose reference is 60 s old or
 * more. Jobs run one at a time, in queue order, each with the current reference.
 */
#include "device/time/reference_worker.h"

#include <mutex>
#include <thread>

#include "device/time/ntp_client.h"

namespace vurnal::device {

using namespace std::chrono;

ReferenceTimeWorker::ReferenceTimeWorker(ReferenceQuery query, std::shared_ptr<const MonotonicClock> mono)
    : query_(query ? std::move(query) : ReferenceQuery(&query_ntp_time)),
      mono_(mono ? std::move(mono) : process_mono_clock()) {}

void ReferenceTimeWorker::refresh() {
    // last_query_ is taken after the query returns, so both the hour and the 60 s windows count
    // from the end of a slow query.
    current_ = query_();
    last_query_ = mono_->now();
}

void ReferenceTimeWorker::start() { refresh(); }

nanoseconds ReferenceTimeWorker::wait_budget() const {
    // For example, a query 50 minutes ago leaves 10 minutes; once more than an hour has passed the
    // budget is zero.
    const auto left = nanoseconds(hours(1)) - duration_cast<nanoseconds>(mono_->now() - last_query_);
    return left < nanoseconds::zero() ? nanoseconds::zero() : left;
}

void ReferenceTimeWorker::on_timeout() { refresh(); }

void ReferenceTimeWorker::run_job(const TimeSyncTask& task) {
    if (duration_cast<seconds>(mono_->now() - last_query_) >= seconds(60)) refresh();
    task(current_);
}

void reference_time_worker(Receiver<TimeSyncTask> jobs, ReferenceQuery query,
                           std::shared_ptr<const MonotonicClock> mono) {
    ReferenceTimeWorker worker(std::move(query), std::move(mono));
    worker.start();
    for (;;) {
        // Jobs do not reset the budget, so the hourly query stays due an hour after the last
        // query, even while jobs keep arriving.
        auto job = jobs.recv_for(worker.wait_budget());
        if (job) {
            worker.run_job(*job);
            continue;
        }
        // An empty result means either a timeout or a closed queue; disconnected() tells the two
        // apart, and a closed queue ends the thread.
        if (jobs.disconnected()) return;
        worker.on_timeout();
    }
}

const Sender<TimeSyncTask>& time_sync_job_queue() {
    static std::once_flag once;
    static Sender<TimeSyncTask> sender;
    // call_once creates the channel and starts the worker thread only once per process, even with
    // concurrent first callers.
    std::call_once(once, [] {
        auto [tx, rx] = make_channel<TimeSyncTask>();
        sender = std::move(tx);
        std::thread(reference_time_worker, std::move(rx), ReferenceQuery{}, std::shared_ptr<const MonotonicClock>{})
            .detach();
    });
    return sender;
}

void queue_time_sync_job(ManualSyncJob job) {
    // The job moves into a task that takes the reference by value and passes both to the manual
    // sync routine.
    time_sync_job_queue().send([job = std::move(job)](ReferenceTime ref) { time_sync_job(job, ref); });
}

void queue_auto_time_sync_job(AutoSyncJob job) {
    time_sync_job_queue().send([job = std::move(job)](ReferenceTime ref) { time_sync_job_auto(job, ref); });
}

}  // namespace vurnal::device
