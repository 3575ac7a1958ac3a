#pragma once
// The desk reader's request for consent to be reconfigured. A request
// installs a one-shot answer and counts `request_seq` up; the popup's answer
// goes back to the listener thread exactly once.
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "common/channel.h"
#include "common/post.h"
#include "global_base.h"
#include "property_macros.h"

namespace vurnal::globals {

// The sending end of a one-shot reply, shared between the UI thread and
// the thread that waits for it.
class ConsentReply {
public:
    explicit ConsentReply(Sender<uint8_t> sender) : sender_(std::move(sender)) {}
    // Sends 1 or 0 the first time; later calls do nothing. False when
    // nothing was sent.
    bool send(bool accepted);

private:
    std::mutex mutex_;
    std::optional<Sender<uint8_t>> sender_;
};

class ReaderConsent : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(ReaderConsent)

    VURNAL_PROPERTY(int, request_seq, 0)

public:
    explicit ReaderConsent(QObject* parent) : GlobalBase(parent) {}

    // Replaces the pending answer (the previous reply is dropped unanswered)
    // and counts `request_seq` up so the popup shows.
    void begin_request(std::shared_ptr<ConsentReply> reply);
    // The user's answer from the popup.
    Q_INVOKABLE void answer(bool accepted);

private:
    std::shared_ptr<ConsentReply> reply_;
};

// Queues the consent request on the UI thread. `ui` is the main window's
// weak handle; the request is dropped silently when the window is gone or
// the closure runs on another thread than the one that owns `ui_thread`.
// The listener blocks on the receiving end until it gets 1 or 0, or the
// channel closes.
bool post_reader_consent(const UiHandle& ui, Sender<uint8_t> reply);

}  // namespace vurnal::globals
