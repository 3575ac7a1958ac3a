#pragma once
// The one way a worker thread hands a result to the UI thread: the closure is
// queued on the Qt event loop and runs there only while its target still lives.
#include <QObject>
#include <QPointer>
#include <functional>

namespace vurnal {

// Weak handle of the main window (or any object that stands for it in tests).
class UiHandle {
public:
    UiHandle() = default;
    explicit UiHandle(QObject* target) : target_(target) {}
    QObject* get() const { return target_.data(); }
    bool alive() const { return !target_.isNull(); }

private:
    QPointer<QObject> target_;
};

// Queues the closure; false when there is no event loop to queue it on.
bool post_to_ui(const UiHandle& ui, std::function<void(QObject&)> closure);

}  // namespace vurnal
