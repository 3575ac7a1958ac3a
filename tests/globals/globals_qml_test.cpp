// The globals as QML sees them: one C++-owned instance per global, bindings
// that follow C++ changes, and QML writes that reach the change handlers.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "shared_globals.h"
#include "test_app.h"

// Registers the statically linked Vurnal.Globals module, so the probe's import resolves without
// loading a plugin at run time.
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)

using namespace vurnal::globals;

namespace {

// The probe binds one property to each global, some through nested values such as a month list
// entry, a date's year and a model's count. Its functions write to globals from the QML side, so
// the tests can drive the C++ change handlers through invokeMethod.
constexpr const char* kProbe = R"(
import QtQml
import Vurnal.Globals

QtObject {
    property string add: UiTexts.btn_add
    property string firstMonth: UiTexts.month_names[0]
    property int code: EventsState.device_type_code
    property int startYear: EventsState.start_date.year
    property string reportWorker: ReportsState.report_worker_name
    property int deviceCount: DeviceState.devices.count
    property bool dark: ThemeMode.dark
    property string contactName: CompanyContact.name
    property var panel: DevicePanel
    property var style: StyleConstants

    function chooseTypedScheme() { ReportsState.device_type_index = 1 }
    function setRange() { EventsState.start_date = EventsState.make_date(1, 2, 2026) }
    function answerConsent() { ReaderConsent.answer(true) }
}
)";

class GlobalsQmlTest : public ::testing::Test {
protected:
    // Runs after all members are built, so the SharedGlobals instance already exists when the
    // component is created, and the module uses it instead of making its own (see
    // GlobalsQmlAlone).
    GlobalsQmlTest() {
        // qrc:/qt/qml is the resource prefix under which Qt places modules built into the
        // executable; without it the import fails and probe stays null.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The local file URL only names the component for error messages; no file is read from it.
        component.setData(kProbe, QUrl::fromLocalFile(QStringLiteral("/probe/Probe.qml")));
        probe.reset(component.create());
        // A failed create is reported together with the QML errors, but construction goes on; each
        // test then stops at ASSERT_TRUE(probe).
        if (!probe) ADD_FAILURE() << component.errorString().toStdString();
    }
    // Members are destroyed in the reverse order of declaration, so the engine is destroyed before
    // the globals that its bindings read, and the application outlives both.
    QGuiApplication& app = test::app();
    SharedGlobals globals;  // built before the engine, as the program does
    QQmlEngine engine;
    std::unique_ptr<QObject> probe;
};

}  // namespace

TEST_F(GlobalsQmlTest, QmlReadsTheCppInstancesAndFollowsTheirChanges) {
    ASSERT_TRUE(probe);
    // These are the built-in Polish texts and defaults, for example device type code 562 and start
    // year 2024, the same values globals_test expects.
    EXPECT_EQ(probe->property("add").toString(), QStringLiteral("Dodaj"));
    EXPECT_EQ(probe->property("firstMonth").toString(), QString::fromUtf8("Styczeń"));
    EXPECT_EQ(probe->property("code").toInt(), 562);
    EXPECT_EQ(probe->property("startYear").toInt(), 2024);
    // Comparing object pointers proves that QML gets the very instances this SharedGlobals owns.
    EXPECT_EQ(probe->property("panel").value<QObject*>(), globals.device_panel());
    EXPECT_EQ(probe->property("style").value<QObject*>(), globals.style_constants());

    // Each change below is made from C++ only; the probe's bindings must re-evaluate through the
    // properties' notify signals.
    globals.ui_texts()->setProperty("btn_add", QStringLiteral("Add"));
    globals.events_state()->worker_names()->replace({"Jan Nowak"});
    globals.device_state()->devices()->replace_all({vurnal::device::DeviceInfo{}});
    globals.company_contact()->set_name(QStringLiteral("Firma"));
    EXPECT_EQ(probe->property("add").toString(), QStringLiteral("Add"));
    // reportWorker is never set directly: replacing the events worker list makes ReportsState take
    // the first name, so "Jan Nowak" reaches QML through two globals.
    EXPECT_EQ(probe->property("reportWorker").toString(), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(probe->property("deviceCount").toInt(), 1);
    EXPECT_EQ(probe->property("contactName").toString(), QStringLiteral("Firma"));
}

TEST_F(GlobalsQmlTest, QmlWritesReachTheChangeHandlers) {
    ASSERT_TRUE(probe);
    int saves = 0;
    // Counts save_filters emissions; each QML write below must add exactly one.
    QObject::connect(globals.reports_state(), &ReportsState::save_filters, [&] { ++saves; });

    QMetaObject::invokeMethod(probe.get(), "chooseTypedScheme");
    // Index 1 written from QML flows back into EventsState as code 563, and the probe's code
    // binding follows it.
    EXPECT_EQ(globals.events_state()->device_type_code(), 563);
    EXPECT_EQ(probe->property("code").toInt(), 563);
    EXPECT_EQ(saves, 1);

    QMetaObject::invokeMethod(probe.get(), "setRange");
    // make_date takes day, month and year in that order, giving CalendarDate{1, 2, 2026}, whose
    // year the startYear binding then reads.
    EXPECT_EQ(globals.events_state()->start_date(), (CalendarDate{1, 2, 2026}));
    EXPECT_EQ(probe->property("startYear").toInt(), 2026);
    EXPECT_EQ(saves, 2);
}

// Components tested alone import the module without a SharedGlobals built
// beforehand: the engine gets its own, freed with it.
TEST(GlobalsQmlAlone, EngineWithoutPreparedGlobalsGetsItsOwn) {
    // Builds the application but no SharedGlobals, so current() must start out null.
    test::app();
    ASSERT_EQ(SharedGlobals::current(), nullptr);
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Vurnal.Globals\nQtObject { property string add: UiTexts.btn_add }",
                          QUrl::fromLocalFile(QStringLiteral("/probe/Alone.qml")));
        std::unique_ptr<QObject> probe(component.create());
        ASSERT_TRUE(probe) << component.errorString().toStdString();
        EXPECT_EQ(probe->property("add").toString(), QStringLiteral("Dodaj"));
        ASSERT_NE(SharedGlobals::current(), nullptr);
        // The instance made by the module is a child of the engine, so Qt's parent ownership frees
        // it when the engine goes out of scope at the end of this block.
        EXPECT_EQ(SharedGlobals::current()->parent(), &engine);
    }
    // Once the block ends current() is null again, so the freed instance is no longer reachable
    // through it.
    EXPECT_EQ(SharedGlobals::current(), nullptr);
}
