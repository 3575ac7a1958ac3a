#pragma once
// A shown Qt Quick window in a temporary folder, and a runner that lets a
// scripted user act once the real file dialog is on screen.
#include "dialog_driver.h"
#include "platform/quick_file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTemporaryDir>

namespace vurnal::test {

using User = std::function<void(QQuickWindow&)>;

// Runs the user's steps on the shown dialog; a dialog they leave open is
// cancelled so that a failed step cannot hang the test.
inline platform::DialogShown user_acts(const User& user, bool* shown) {
    return [user, shown](QQuickWindow& w) {
        *shown = true;
        user(w);
        for (QObject* o : w.children()) {
            if (!o->inherits("QQuickFileDialogImpl")) continue;
            if (QTest::qWaitFor([o] { return !o->property("visible").toBool(); }, 1000)) continue;
            ADD_FAILURE() << "the dialog is still open";
            QMetaObject::invokeMethod(o, "reject");
        }
    };
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        // Qt's dialog popups must not pile up in the window.
        int left = 0;
        for (QObject* o : window.children()) left += o->inherits("QQuickFileDialogImpl") ? 1 : 0;
        EXPECT_EQ(left, 0);
    }

    // Files, and folders for names ending in "/".
    void make(const QStringList& names) const {
        for (const QString& n : names) {
            if (n.endsWith('/')) {
                QDir(dir.path()).mkpath(n);
            } else {
                QDir(dir.path()).mkpath(QFileInfo(n).path());
                QFile f(QDir(dir.path()).filePath(n));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string path(const QString& relative) const { return QDir(dir.path()).filePath(relative).toStdString(); }

    // Runs each case's user on the dialog `open` shows and checks the path it
    // answers: the case's file in the folder, or none.
    template <typename Cases, typename Open>
    void expect_answers(const Cases& cases, Open open) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            bool shown = false;
            const auto answer = open(user_acts(c.user, &shown));
            EXPECT_TRUE(shown);
            EXPECT_EQ(answer, c.chosen ? std::optional(path(*c.chosen)) : std::nullopt);
        }
    }

    QTemporaryDir dir;
    QQuickWindow window;
    QQmlEngine engine;
};

}  // namespace vurnal::test
