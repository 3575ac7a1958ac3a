// Requests in the globals and show callbacks open the popups in the window's
// slots (stand-ins here): one per kind, and the program-update popups follow
// the download.
#include <QQmlComponent>
#include <QTest>

#include "window_fixture.h"

namespace {

// A stand-in popup that counts its post-show step.
const char* stub_popup = R"(
import QtQuick
import QtQuick.Controls
Popup {
    property string id_name
    property int after_show_calls: 0
    function after_show() { after_show_calls++ }
    width: 100; height: 50
}
)";

}  // namespace

// Fixture for the window's change handlers; each test calls load() before provide_popups(),
// because the component is built on engine_ and the popup slots are properties of the loaded
// window.
class ChangeHandlersTest : public WindowTest {
protected:
    // Builds one component from stub_popup and puts that same component into all eight slots, so
    // every popup kind shows as a stub that counts its after_show calls.
    void provide_popups() {
        component_ = std::make_unique<QQmlComponent>(engine_.get());
        component_->setData(stub_popup, QUrl(QStringLiteral("memory:/StubPopup.qml")));
        // Imports may load asynchronously.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !component_->isLoading(); }, 5000));
        // On failure the component's QML errors are printed.
        ASSERT_TRUE(component_->isReady()) << component_->errorString().toStdString();
        for (const char* slot : {"app_update_progress_popup", "app_update_complete_popup", "app_update_failed_popup",
                                 "app_update_version_popup", "reader_consent_popup", "firmware_progress_popup",
                                 "db_export_popup", "db_import_options_popup"})
            set_prop(slot, QVariant::fromValue(component_.get()));
    }
    // Adds one to the window's counter; each change of it is one progress request.
    void request_progress() { set_prop("update_request_counter", prop("update_request_counter").toInt() + 1); }
    // A popup is treated as open when the window's id property for it reads nonzero.
    bool open(const char* id_name) { return prop(id_name).toInt() != 0; }

    // Held by the fixture for the whole test, so the raw pointers put into the slots stay valid.
    std::unique_ptr<QQmlComponent> component_;
};

TEST_F(ChangeHandlersTest, DownloadOutcomeReplacesTheProgressPopupOnlyWhileItIsOpen) {
    load();
    provide_popups();
    auto* update = globals_->app_update_state();

    // Nothing in progress: an outcome shows nothing.
    update->set_download_complete(true);
    // Both outcomes arrive while no progress popup is open, so neither may show a popup.
    update->set_failure_text(QStringLiteral("timeout"));
    settle();
    EXPECT_EQ(open_popup_count(), 0);
    // Both outcomes go back to their empty values, so that setting them again later is a real
    // change the window sees.
    update->set_download_complete(false);
    update->set_failure_text({});

    request_progress();
    // Two requests before one settle still give a single progress popup, shown once:
    // after_show_calls reads 1.
    request_progress();
    settle();
    EXPECT_TRUE(prop("app_update_progress_open").toBool());
    EXPECT_EQ(open_popup_count(), 1);
    EXPECT_EQ(popup("app_update_progress_popup_id")->property("after_show_calls").toInt(), 1);

    // With progress open, completion closes it and opens the complete popup in its place.
    update->set_download_complete(true);
    settle();
    EXPECT_FALSE(prop("app_update_progress_open").toBool());
    EXPECT_FALSE(open("app_update_progress_popup_id"));
    EXPECT_TRUE(open("app_update_complete_popup_id"));

    // A failure after another progress request; an empty text does nothing.
    request_progress();
    // The single space is a non-empty text and counts as a failure; clearing it right after opens
    // nothing more.
    update->set_failure_text(QStringLiteral(" "));
    update->set_failure_text({});
    settle();
    EXPECT_TRUE(open("app_update_failed_popup_id"));
    EXPECT_FALSE(open("app_update_progress_popup_id"));
    EXPECT_FALSE(prop("app_update_progress_open").toBool());
}

// For each kind, a second request must give the id a new nonzero value and show its popup once;
// the final count of 5 means one open popup per kind.
TEST_F(ChangeHandlersTest, RequestCountersOpenTheirPopupOnEveryChange) {
    load();
    provide_popups();
    struct Case { const char* id_name; std::function<void()> request; };
    const Case cases[] = {
        {"reader_consent_popup_id", [this] {
             auto* c = globals_->reader_consent();
             c->set_request_seq(c->request_seq() + 1);
         }},
        {"firmware_update_progress_popup_id", [this] {
             auto* d = globals_->device_panel();
             // Lowering the counter is still a change, so it also opens the popup.
             d->set_panel_open_seq(d->panel_open_seq() - 1);  // any direction
         }},
        {"app_update_version_popup_id", [this] { set_prop("update_choice_signal", prop("update_choice_signal").toInt() + 1); }},
        {"db_export_popup_id", [this] { facade_->raise("show_db_export_popup"); }},
        {"db_import_options_popup_id", [this] { facade_->raise("show_db_import_options_popup"); }},
    };
    for (const Case& c : cases) {
        c.request();
        settle();
        const int first = prop(c.id_name).toInt();
        ASSERT_NE(first, 0) << c.id_name;
        c.request();
        settle();
        EXPECT_NE(prop(c.id_name).toInt(), first) << c.id_name;
        EXPECT_EQ(popup(c.id_name)->property("after_show_calls").toInt(), 1) << c.id_name;
    }
    EXPECT_EQ(open_popup_count(), 5);
}

TEST_F(ChangeHandlersTest, WithoutPopupsInTheirSlotsRequestsOnlyTrackTheDownload) {
    load();
    for (const char* slot : {"app_update_progress_popup", "app_update_complete_popup", "reader_consent_popup"})
        ASSERT_TRUE(window_->setProperty(slot, QVariant::fromValue(static_cast<QQmlComponent*>(nullptr)))) << slot;
    request_progress();
    globals_->reader_consent()->set_request_seq(1);
    settle();
    EXPECT_TRUE(prop("app_update_progress_open").toBool());
    EXPECT_EQ(open_popup_count(), 0);
    globals_->app_update_state()->set_download_complete(true);
    // Read with no settle(): completion clears the progress flag at once, even though no progress
    // popup exists.
    EXPECT_FALSE(prop("app_update_progress_open").toBool());
}
