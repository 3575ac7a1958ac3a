#pragma once
// A recorder on a pseudo-terminal: the program opens the slave path as its
// serial port and talks to the model through the real serial-port code.
#include "recorder_model.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace vurnal::sim {

class PtyRecorder {
public:
    explicit PtyRecorder(std::shared_ptr<RecorderModel> model);
    ~PtyRecorder();
    PtyRecorder(const PtyRecorder&) = delete;
    PtyRecorder& operator=(const PtyRecorder&) = delete;

    const std::string& path() const { return path_; }
    RecorderModel& model() { return *model_; }
    bool ok() const { return master_ >= 0; }

private:
    void serve(std::stop_token stop);
    void send(const Frame& answer);

    std::shared_ptr<RecorderModel> model_;
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::jthread thread_;
};

}  // namespace vurnal::sim
