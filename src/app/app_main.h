#pragma once

namespace vurnal::app {

// The program: single instance, folders and log, main window, workers,
// settings and texts into the window, event loop. Returns the exit code.
int app_main(int argc, char** argv);

}  // namespace vurnal::app
