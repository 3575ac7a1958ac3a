// Starts the built program in a temporary home folder, headless.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Creates one QCoreApplication before any test runs, so QProcess and the other Qt classes below
// run with an application object.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // argc and argv are static because QCoreApplication keeps references to them for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "test_app_process";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }

private:
    QCoreApplication* app_ = nullptr;
};

// Registering during static initialisation hands the environment to gtest, which runs SetUp before
// the first test.
[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

QString program() {
    // When VURNAL_BUILD_DIR is set it names the folder of the built program. Otherwise the path
    // fixed at build time by VURNAL_PROGRAM is used.
    const QByteArray build_dir = qgetenv("VURNAL_BUILD_DIR");
    if (!build_dir.isEmpty()) return QString::fromLocal8Bit(build_dir) + "/zenthrovak_orvinkast";
    return QStringLiteral(VURNAL_PROGRAM);
}

// A home folder of its own for each test, with its own lock folder.
class Home {
public:
    Home() {
        // The runtime folder gets owner-only access, which the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        QDir(dir_.path()).mkpath("run");
        QFile::setPermissions(dir_.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const QString& sub) const { return dir_.path() + "/" + sub; }
    // This lies under HOME, so the program writes it inside the temporary folder once start has
    // set HOME.
    QString log_path() const { return path("Documents/Zenthrovak/vurnal.log"); }
    QString log() const {
        QFile f(log_path());
        // An absent or unreadable log reads as empty text, so wait_for_log just keeps polling.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Starts the program; close_after_ms < 0 leaves it running. `unset`
    // names variables taken out of its environment.
    std::unique_ptr<QProcess> start(int close_after_ms, const QStringList& unset = {}) const {
        // Starts from the test's own environment and points the home, config and runtime folders
        // into the temporary folder, so runs never share a lock or files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.path());
        env.insert("XDG_CONFIG_HOME", path(".config"));
        env.insert("XDG_RUNTIME_DIR", path("run"));
        // offscreen lets the window open with no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Removed first so an inherited value cannot close a process that should keep running.
        env.remove("VURNAL_TEST_CLOSE_AFTER_MS");
        if (close_after_ms >= 0) env.insert("VURNAL_TEST_CLOSE_AFTER_MS", QString::number(close_after_ms));
        // Removal comes after the inserts, so naming QT_QPA_PLATFORM here undoes the offscreen
        // setting.
        for (const QString& name : unset) env.remove(name);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir_.path());
        p->start(program(), {});
        // This uses EXPECT rather than ASSERT because ASSERT macros only work in functions
        // returning void. The process is returned either way.
        EXPECT_TRUE(p->waitForStarted(10000)) << program().toStdString();
        return p;
    }

    // Waits until the running program has written the line.
    bool wait_for_log(const QString& line, int timeout_ms = 30000) const {
        QElapsedTimer t;
        t.start();
        // Rereads the whole log every 50 ms until it holds the line or the time runs out.
        while (t.elapsed() < timeout_ms) {
            if (log().contains(line)) return true;
            QThread::msleep(50);
        }
        return false;
    }

    QByteArray read(const QString& sub) const {
        QFile f(path(sub));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& sub, const QByteArray& bytes) const {
        // Parent folders are created first, so any nested path can be written.
        QDir().mkpath(QFileInfo(path(sub)).path());
        QFile f(path(sub));
        // A failed open returns from this helper only, and the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST(StartupProcess, FirstStartCreatesTheFolderLogAndSettingsThenExitsCleanly) {
    Home home;
    QDir().mkpath(home.path("Documents/Zenthrovak"));
    {
        // A log from an earlier run, which this start must truncate.
        QFile old(home.log_path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous run\n");
    }
    // The program closes itself 500 ms after starting, and that close stores the window size in
    // the settings file.
    auto p = home.start(500);
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();

    const QString log = home.log();
    EXPECT_FALSE(log.contains("previous run")) << "the log holds only the current run";
    EXPECT_TRUE(log.contains("[INFO] Discover Wi-Fi devices")) << log.toStdString();
    QFile settings(home.path("Documents/Zenthrovak/settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the window's close stores its size";
    const QByteArray json = settings.readAll();
    // The first key written is ui_scale_percent, matching the key order the settings tests check.
    EXPECT_TRUE(json.startsWith("{\"ui_scale_percent\":100,")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"window_maximized\":false")) << json.toStdString();
}

TEST(StartupProcess, SecondInstanceExitsAndLeavesTheFirstAndItsLogAlone) {
    Home home;
    auto first = home.start(-1);
    // The second start waits until the first has logged its discovery line, so the first is fully
    // up.
    ASSERT_TRUE(home.wait_for_log("Discover Wi-Fi devices")) << first->readAllStandardError().toStdString();
    const QString log_before = home.log();

    auto second = home.start(-1);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    // Both messages go to standard error, and exit code 0 marks the refusal as a normal end.
    EXPECT_TRUE(err.contains("Aplikacja już uruchomiona")) << err.toStdString();
    EXPECT_TRUE(err.contains("Rejestrator Czasu Pracy jest już uruchomiony.")) << err.toStdString();
    // The first instance may go on logging (its database worker runs a backup);
    // the second never truncates or writes the file.
    const QString log_after = home.log();
    // The log may only grow: its earlier text stays as a prefix, and nothing added after it comes
    // from the second instance.
    EXPECT_TRUE(log_after.startsWith(log_before)) << log_after.toStdString();
    EXPECT_FALSE(log_after.mid(log_before.size()).contains("Aplikacja już uruchomiona"));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A first instance that dies without cleaning up never blocks the next start.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(10000));
    // A third start must run to its own timed close and log as usual.
    auto third = home.start(300);
    ASSERT_TRUE(third->waitForFinished(60000));
    EXPECT_EQ(third->exitCode(), 0) << third->readAllStandardError().toStdString();
    EXPECT_TRUE(home.log().contains("Discover Wi-Fi devices"));
}

TEST(StartupProcess, FolderThatCannotBeCreatedEndsWithTheStartupBoxAndCodeOne) {
    Home home;
    {
        // Opening for writing creates an empty file named Documents, so no folder can be made
        // under it.
        QFile blocker(home.path("Documents"));  // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto p = home.start(500);
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 1);
    const QString err = QString::fromUtf8(p->readAllStandardError());
    EXPECT_TRUE(err.contains("Błąd uruchomienia")) << err.toStdString();
    EXPECT_TRUE(err.contains("Nie udało się utworzyć katalogu aplikacji:\n" + home.path("Documents/Zenthrovak")))
        << err.toStdString();
}

TEST(StartupProcess, LogFileThatCannotBeCreatedEndsWithTheStartupBoxAndCodeOne) {
    Home home;
    // mkpath turns the log path itself into a folder, so the file cannot be opened.
    QDir().mkpath(home.log_path());  // a folder where the log file should be
    auto p = home.start(500);
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 1);
    const QString err = QString::fromUtf8(p->readAllStandardError());
    EXPECT_TRUE(err.contains("Błąd uruchomienia\nNie udało się utworzyć pliku dziennika:\n" + home.log_path()))
        << err.toStdString();
}

TEST(StartupProcess, RefusedSettingsFileStaysAsItIsWhileNobodySaves) {
    // One file that is not JSON and one that repeats a required key. Both must be refused and left
    // alone.
    const QByteArray files[] = {
        "garbage{",
        R"({"auto_update":true,"auto_update":false,"company_name":"","company_addr":"","company_tin":"",)"
        R"("company_logo":"","count_break":true,"count_remote":true,"break_time":15})",
    };
    for (const QByteArray& refused : files) {
        SCOPED_TRACE(refused.toStdString());
        Home home;
        const QString settings = "Documents/Zenthrovak/settings.json";
        home.write(settings, refused);
        // The process is left running, so no close-time save happens and any write would come from
        // start-up work.
        auto p = home.start(-1);
        ASSERT_TRUE(home.wait_for_log("Discover Wi-Fi devices")) << p->readAllStandardError().toStdString();
        // The database worker's start-up backup comes after its first list
        // refreshes, whose results the window then applies.
        ASSERT_TRUE(home.wait_for_log("Utworzono kopię zapasową")) << home.log().toStdString();
        // A further pause lets the window apply those results before the file is checked.
        QThread::msleep(1500);

        EXPECT_EQ(home.read(settings).toStdString(), refused.toStdString());
        // The parse error may appear once per read, and start-up reads the settings at most four
        // times.
        const qsizetype refusals = home.log().count("Błąd parsowania settings.json");
        EXPECT_GE(refusals, 1);
        EXPECT_LE(refusals, 4) << "start-up reads the settings four times" << home.log().toStdString();
        EXPECT_FALSE(home.log().contains("Błąd zapisu filtrów")) << home.log().toStdString();
        // Killed, since it was started without a timed close.
        p->kill();
        p->waitForFinished(10000);
    }
}

TEST(StartupProcess, WithoutADisplayItSaysSoAndEndsWithCodeOne) {
    Home home;
    // All three variables are removed, so no display of any kind is available.
    auto p = home.start(500, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 1);
    // Standard error must hold exactly this one message line.
    EXPECT_EQ(QString::fromUtf8(p->readAllStandardError()),
              "Brak sesji graficznej (zmienne DISPLAY/WAYLAND_DISPLAY nie są ustawione) — program wymaga pulpitu.\n");
    EXPECT_FALSE(QDir(home.path("Documents/Zenthrovak")).exists()) << "nothing is created before the check";
}

TEST(StartupProcess, PartialFilesOfInterruptedCopiesAreRemovedAtStart) {
    Home home;
    const QString exports = home.path("exports");
    // The settings name the exports folder as the last export_db folder, which is how the program
    // can find leftovers there.
    home.write("Documents/Zenthrovak/settings.json",
               R"({"auto_update":true,"company_name":"","company_addr":"","company_tin":"","company_logo":"",)"
               R"("count_break":true,"count_remote":true,"break_time":15,"last_dirs":{"export_db":")" +
                   exports.toUtf8() + R"("}})");
    // Leftovers of the program's own copies: a backup and its journal, a settings write and an
    // export.
    const QString left[] = {"Documents/Zenthrovak/Backups/VURNAL_2025-01-01-10-00-00.db.part",
                            "Documents/Zenthrovak/Backups/VURNAL_2025-01-01-10-00-00.db.part-journal",
                            "Documents/Zenthrovak/settings.json.part", "exports/VURNAL_anonymous.db.part"};
    for (const QString& f : left) home.write(f, "x");
    // A .part file the program did not name must survive, so the cleanup is limited to its own
    // file names.
    home.write("exports/film.mkv.part", "another program's download");
    auto p = home.start(500);
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    for (const QString& f : left) EXPECT_FALSE(QFile::exists(home.path(f))) << f.toStdString();
    EXPECT_TRUE(QFile::exists(home.path("exports/film.mkv.part")));
}
