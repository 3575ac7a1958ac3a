/*
 * Runs the automatic clock-sync schedule. Each tick first applies replies to earlier jobs. Then,
 * unless anything is busy, it keeps one SyncScheduleEntry per connected recorder id, rewrites the
 * time policy at most every 60 s, and queues an AutoSyncJob when sync is due. Each job carries a
 * clone of reply_tx_ and a dispatch sequence number. A TimeSyncRecord is accepted only while it
 * matches the entry's pending_seq.
 */
#include "device/time/sync_scheduler.h"

#include <algorithm>

#include "device/time/reference_time.h"
#include "device/time/time_sync.h"

namespace vurnal::device {

using namespace std::chrono;

bool row_busy(const DeviceInfo& r) { return r.busy || r.downloading || r.restarting || r.writing; }

SyncScheduler::SyncScheduler(TimeWorkerPorts ports, BusyCheck events_fetch_busy, AddressLookup addresses,
                             QueueAuto queue)
    : ports_(std::move(ports)), busy_(std::move(events_fetch_busy)), addresses_(std::move(addresses)),
      queue_(std::move(queue)) {
    auto [tx, rx] = make_channel<TimeSyncRecord>();
    reply_tx_ = std::move(tx);
    reply_rx_ = std::move(rx);
}

void SyncScheduler::drain_replies(MonoInstant now) {
    using K = TimeSyncOutcome::Kind;
    while (auto rec = reply_rx_.try_recv()) {
        auto it = schedule_.find(rec->device_key);
        if (it == schedule_.end()) continue;
        SyncScheduleEntry& e = it->second;
        // Drops records for an entry no longer waiting or waiting on a later dispatch, e.g. a
        // reply to seq 4 arriving after a 30 s timeout redispatched as seq 5.
        if (!e.pending_since || e.pending_seq != rec->dispatch_seq) continue;
        e.pending_since.reset();
        const K k = rec->outcome.kind;
        // Network entries (route 3) are never marked synced, so they keep resyncing on the hourly
        // schedule; USB entries stop after one successful outcome.
        if (e.route != 3 && k != K::DeferredToRecorderNtp && k != K::Failed && k != K::BlockedDstWindow)
            e.synced = true;
        // Next attempt comes one hour after success, 10 s after deferral or a DST block, and 60 s
        // after failure; e.g. Failed at t gives sync_due = t + 60 s.
        seconds delay(3600);
        if (k == K::DeferredToRecorderNtp || k == K::BlockedDstWindow) delay = seconds(10);
        if (k == K::Failed) delay = seconds(60);
        e.sync_due = now + delay;
    }
}

void SyncScheduler::reference_time_tick(const std::vector<DeviceInfo>& rows, MonoInstant now) {
    drain_replies(now);
    if (busy_ && busy_()) return;
    if (std::any_of(rows.begin(), rows.end(), row_busy)) return;

    // Forgets recorders no longer listed as connected, so a reconnect starts from a fresh entry.
    std::erase_if(schedule_, [&](const auto& kv) {
        return std::none_of(rows.begin(), rows.end(),
                            [&](const DeviceInfo& r) { return r.id == kv.first && r.connected(); });
    });

    const bool priority = app_time_priority();
    for (const DeviceInfo& row : rows) {
        if (row.placeholder || !row.connected()) continue;
        const std::string& key = row.id;
        const int32_t route = !row.usb_connected ? 3 : (row.usb_link_kind == 1 ? 1 : 2);

        auto fresh = [&] {
            SyncScheduleEntry e;
            e.policy_due = now;
            e.sync_due = now;
            e.route = route;
            e.order_number = row.order_number;
            e.firmware_number = row.firmware_number;
            return e;
        };
        auto it = schedule_.find(key);
        if (it == schedule_.end()) {
            it = schedule_.emplace(key, fresh()).first;
        } else if (it->second.route != route || it->second.order_number != row.order_number ||
                   it->second.firmware_number != row.firmware_number) {
            // A changed route, order number or firmware number resets the entry, clearing synced
            // and pending state and making policy and sync due now.
            it->second = fresh();
        }
        SyncScheduleEntry& e = it->second;

        // policy_seen starts at 0xFF, which matches neither 0 nor 1, so the first tick counts as a
        // change; a later flip of the priority setting makes both due at once.
        if (e.policy_seen != uint8_t(priority)) {
            e.policy_seen = uint8_t(priority);
            e.policy_due = now;
            e.sync_due = now;
        }

        // Only firmware 13 or later, and not over the HID route; repeated every 60 s whether or
        // not the send reached a worker.
        if (row.firmware_number >= 13 && route != 1 && now >= e.policy_due) {
            if (row.usb_connected) {
                if (ports_.usb) ports_.usb->write_time_policy(key, priority);
            } else if (auto addr = addresses_ ? addresses_(key) : std::nullopt) {
                if (ports_.wifi) ports_.wifi->write_time_policy(*addr, key, priority);
            }
            e.policy_due = now + seconds(60);
        }

        if (row.usb_connected && (!auto_sync_usb_enabled() || e.synced)) continue;
        if (now < e.sync_due) continue;
        // An unanswered dispatch blocks new ones for 30 s, then is abandoned and superseded by a
        // new sequence number.
        if (e.pending_since) {
            if (now - *e.pending_since < seconds(30)) continue;
            e.pending_since.reset();
        }
        const auto ref = latest_reference();
        if (!ref) continue;
        // Without a reference or inside the autumn DST window the entry stays due and is retried
        // next tick.
        if (in_autumn_dst_window(reference_now(*ref, now))) continue;

        e.pending_seq = ++last_dispatch_seq_;
        e.pending_since = now;
        AutoSyncJob job;
        job.reply = reply_tx_;
        job.ports = ports_;
        job.device_key = key;
        job.wifi_address = addresses_ ? addresses_(key) : std::nullopt;
        job.dispatch_seq = e.pending_seq;
        job.route = route;
        if (queue_) queue_(std::move(job));
    }
}

}  // namespace vurnal::device
