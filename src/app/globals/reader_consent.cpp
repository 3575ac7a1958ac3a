/*
 * Carries a reader consent request from a listener thread to the UI and the popup's answer back.
 * post_reader_consent wraps the sender in a shared ConsentReply and queues a closure that installs
 * it on ReaderConsent, which counts request_seq up. answer() then sends 1 or 0 through
 * ConsentReply::send.
 */
#include "reader_consent.h"

#include <QCoreApplication>
#include <QThread>

#include "shared_globals.h"

namespace vurnal::globals {

bool ConsentReply::send(bool accepted) {
    std::optional<Sender<uint8_t>> sender;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties sender_, so a second call finds nothing and only the first answer goes
        // out; the send itself runs outside the lock.
        sender.swap(sender_);
    }
    if (!sender) return false;
    return !sender->send(accepted ? uint8_t{1} : uint8_t{0}).has_value();
}

void ReaderConsent::begin_request(std::shared_ptr<ConsentReply> reply) {
    reply_ = std::move(reply);
    set_request_seq(request_seq() + 1);
}

void ReaderConsent::answer(bool accepted) {
    // Keep the reply alive while it sends, even if a new request replaces it.
    const std::shared_ptr<ConsentReply> reply = reply_;
    if (reply) reply->send(accepted);
}

bool post_reader_consent(const UiHandle& ui, Sender<uint8_t> reply) {
    auto shared_reply = std::make_shared<ConsentReply>(std::move(reply));
    QThread* ui_thread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    return post_to_ui(ui, [shared_reply, ui_thread](QObject& window) {
        if (QThread::currentThread() != ui_thread) return;
        SharedGlobals* globals = SharedGlobals::from(window);
        if (globals == nullptr) return;
        globals->reader_consent()->begin_request(shared_reply);
    });
}

}  // namespace vurnal::globals
