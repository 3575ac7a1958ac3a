#pragma once
// Qt Quick's FileDialog, shown over the program's window and run to its answer
// in a local event loop on the UI thread.
#include "platform/file_dialog.h"

#include <functional>
#include <optional>
#include <string>

class QQmlEngine;
class QQuickWindow;

namespace vurnal::platform {

// Called once the dialog is on screen, with the window that shows it.
using DialogShown = std::function<void(QQuickWindow&)>;

// The chosen existing file, or nullopt when cancelled or when the dialog could
// not be shown (logged at level Error). The dialog's components come from
// `engine`; it needs a visible Qt Quick window to appear in.
std::optional<std::string> run_open_dialog(QQmlEngine& engine, const OpenFileRequest& request,
                                           const DialogShown& shown = {});

// The name in the dialog's name box (the default name when it is empty), in the
// folder the dialog shows, with the chosen filter's extension added unless the
// name already ends in one of that filter's extensions. A name may hold a folder
// part; a folder that does not exist is reported and the dialog stays open. An
// existing file is answered only once the user agreed to replace it; otherwise
// the dialog stays open.
std::optional<std::string> run_save_dialog(QQmlEngine& engine, const SaveFileRequest& request,
                                           const DialogShown& shown = {});

}  // namespace vurnal::platform
