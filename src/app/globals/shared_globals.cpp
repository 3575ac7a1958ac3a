#include "shared_globals.h"

#include <functional>

namespace vurnal::globals {

namespace {

SharedGlobals* g_current = nullptr;

// Runs `action` whenever the watched value differs from the last value seen.
// A change made while the action runs does not re-enter it; the action runs
// again after it has returned when the value still differs.
template <class T>
class ChangeWatcher {
public:
    ChangeWatcher(std::function<T()> read, std::function<void()> action)
        : read_(std::move(read)), action_(std::move(action)), last_(read_()) {}

    void notify() {
        if (running_) return;
        running_ = true;
        for (T now = read_(); now != last_; now = read_()) {
            last_ = now;
            action_();
        }
        running_ = false;
    }

private:
    std::function<T()> read_;
    std::function<void()> action_;
    T last_;
    bool running_ = false;
};

template <class T, class Sender, class Signal>
void watch(QObject* context, Sender* sender, Signal signal, std::function<T()> read,
           std::function<void()> action) {
    auto watcher = std::make_shared<ChangeWatcher<T>>(std::move(read), std::move(action));
    QObject::connect(sender, signal, context, [watcher] { watcher->notify(); });
}

}  // namespace

SharedGlobals::SharedGlobals(QObject* root)
    : company_contact_(new CompanyContact(this)),
      device_state_(new DeviceState(this)),
      reports_state_(new ReportsState(this)),
      events_state_(new EventsState(this)),
      device_panel_(new DevicePanel(this)),
      reader_consent_(new ReaderConsent(this)),
      settings_state_(new SettingsState(this)),
      tags_state_(new TagsState(this)),
      ui_texts_(new UiTexts(this)),
      app_update_state_(new AppUpdateState(this)),
      new_tag_state_(new NewTagState(this)),
      workers_state_(new WorkersState(this)),
      theme_(new Theme(this)),
      theme_mode_(new ThemeMode(this)),
      style_constants_(new StyleConstants(this)),
      root_(root) {
    // Initialise in table order; the texts come after the tags global.
    company_contact_->attach(this);
    device_state_->attach(this);
    reports_state_->attach(this);
    reports_state_->bind_report_worker_name(events_state_->worker_names());
    events_state_->attach(this);
    device_panel_->attach(this);
    reader_consent_->attach(this);
    settings_state_->attach(this);
    tags_state_->attach(this);
    init_ui_texts(*ui_texts_, this);
    app_update_state_->attach(this);
    new_tag_state_->attach(this);
    workers_state_->attach(this);
    theme_->attach(this);
    theme_mode_->attach(this);
    theme_mode_->follow(theme_);
    style_constants_->attach(this);
    install_change_handlers();
    if (g_current == nullptr) g_current = this;
}

SharedGlobals::~SharedGlobals() {
    if (g_current == this) g_current = nullptr;
}

SharedGlobals* SharedGlobals::current() { return g_current; }

SharedGlobals* SharedGlobals::from(QObject& root) {
    if (auto* self = qobject_cast<SharedGlobals*>(&root)) return self;
    if (auto* child = root.findChild<SharedGlobals*>(QString(), Qt::FindDirectChildrenOnly)) return child;
    return g_current;
}

void SharedGlobals::install_change_handlers() {
    ReportsState* reports = reports_state_;
    EventsState* events = events_state_;

    // 1. The scheme choice sets the model code.
    watch<int>(this, reports, &ReportsState::device_type_indexChanged,
               [reports] { return reports->device_type_index(); },
               [reports, events] { events->set_device_type_code(reports->device_type_index() == 1 ? 563 : 562); });
    // 2. The model code sets the scheme choice and saves the filters.
    watch<int>(this, events, &EventsState::device_type_codeChanged,
               [events] { return events->device_type_code(); },
               [reports, events] {
                   reports->set_device_type_index(events->device_type_code() == 563 ? 1 : 0);
                   Q_EMIT reports->save_filters();
               });
    // 3. and 6. A new end or start of the range saves the filters.
    connect(events, &EventsState::end_dateChanged, reports, &ReportsState::save_filters);
    // 4. The first non-empty worker list prepares the report view once.
    connect(events->worker_names(), &TextListModel::replaced, reports, [reports, events] {
        if (reports->report_view_ready() || events->worker_names()->count() == 0) return;
        reports->set_report_view_ready(true);
        Q_EMIT reports->setup_report_view();
    });
    // 5. A new selection list saves the filters.
    connect(events->selected_workers(), &IntListModel::replaced, reports, &ReportsState::save_filters);
    connect(events, &EventsState::start_dateChanged, reports, &ReportsState::save_filters);
}

void SharedGlobals::replace_device_mac(const QString& old_mac, const QString& new_mac) {
    device_state_->replace_device_mac(old_mac, new_mac);
    device_panel_->replace_device_mac(old_mac, new_mac);
}

void GlobalBase::attach(SharedGlobals* owner) {
    if (owner_.isNull()) owner_ = owner;
}

SharedGlobals* GlobalBase::shared() const { return static_cast<SharedGlobals*>(owner_.data()); }

}  // namespace vurnal::globals
