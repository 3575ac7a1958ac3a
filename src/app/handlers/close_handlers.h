#pragma once
// The main window's close request: the window size is always stored; while
// automatic updates are on and a newer program version is known, the window
// stays open and offers the update instead. UI thread only.
#include <QObject>
#include <QPointer>

class QWindow;

namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

class CloseRequestHandler final : public QObject {
public:
    enum class CloseAnswer { HideWindow, KeepShown };

    explicit CloseRequestHandler(window::MainWindow* window, QObject* parent = nullptr);

    // Saves the window size and decides; opens the pending-update popup when
    // it keeps the window shown.
    CloseAnswer close_requested();
    // "Zamknij bez instalacji": from now on every close request is granted;
    // saves the size and closes the window.
    void close_without_update();
    bool close_confirmed() const { return close_confirmed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* native_window() const;

    QPointer<window::MainWindow> window_;
    bool close_confirmed_ = false;
};

// Watches the close requests of the window (its root must be a QWindow) and
// connects `close_without_update`; the handler is a child of `window`.
CloseRequestHandler* connect_close_handler(window::MainWindow& window);

}  // namespace vurnal::handlers
