#pragma once
// What the Qt Quick test runners and their fixtures share: the engine readied
// for the program's QML modules over one set of globals for the process, a
// home of the test's own, and a fixture base that switches the colour scheme,
// renders the window into the runner's screenshot folder and records the
// callbacks the page raised.
#include <QDir>
#include <QImage>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <filesystem>
#include <utility>

#include "events_state.h"
#include "list_models.h"
#include "reports_state.h"
#include "shared_globals.h"
#include "theme_globals.h"

namespace quick_test {

// Adds the program's QML modules to the engine's imports and answers the one
// set of globals for the process, built before QML asks for them.
inline vurnal::globals::SharedGlobals* prepare_engine(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    static auto* globals = new vurnal::globals::SharedGlobals();
    return globals;
}

// Readies the engine and hands the tests a `Fixture` over the globals as the
// context property "fixture"; answers the fixture.
template <class Fixture>
Fixture* install(QQmlEngine* engine) {
    auto* fixture = new Fixture(prepare_engine(engine), engine);
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture);
    return fixture;
}

// Marks the workers at these positions in the worker list of the events and
// reports pages (all others cleared) and chooses them, as the worker dialog does.
inline void choose_workers(vurnal::globals::SharedGlobals& globals, const QList<int>& positions) {
    auto* ev = globals.events_state();
    QList<int> flags(ev->worker_names()->count(), 0);
    for (int p : positions)
        if (p >= 0 && p < flags.size()) flags[p] = 1;
    ev->selected_workers()->replace(flags);
    Q_EMIT globals.reports_state()->apply_worker_selection(QVariant::fromValue<QObject*>(ev->selected_workers()));
}

// settings.json of the saved filters goes to a home of the test's own;
// `app_folder` answers the program's folder under it, which is made.
template <class AppFolder>
void use_own_home(AppFolder app_folder) {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    if (auto folder = app_folder()) std::filesystem::create_directories(*folder);
}

}  // namespace quick_test

class QuickFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QString shot_dir READ shot_dir CONSTANT)

public:
    QuickFixture(vurnal::globals::SharedGlobals* globals, QString shot_dir, QObject* parent)
        : QObject(parent), globals_(globals), shot_dir_(std::move(shot_dir)) {}

    QVariantList calls() const { return calls_; }
    QString shot_dir() const { return shot_dir_; }

    Q_INVOKABLE void clear_calls() {
        calls_.clear();
        Q_EMIT callsChanged();
    }
    // Makes the window report the dark (or the light) colour scheme.
    Q_INVOKABLE void set_dark(bool dark) {
        const int scheme = dark ? vurnal::globals::SchemeDark : vurnal::globals::SchemeLight;
        globals_->theme()->set_source({[scheme] { return scheme; }, nullptr, nullptr});
    }
    // Renders the window of `item` into <shot_dir>/<name>.png; answers the path or "".
    Q_INVOKABLE QString grab(QObject* item, const QString& name) const {
        auto* quick = qobject_cast<QQuickItem*>(item);
        QQuickWindow* window = quick ? quick->window() : qobject_cast<QQuickWindow*>(item);
        if (!window) return {};
        QDir().mkpath(shot_dir_);
        const QString path = shot_dir_ + QLatin1Char('/') + name + QStringLiteral(".png");
        return window->grabWindow().save(path) ? path : QString();
    }

Q_SIGNALS:
    void callsChanged();

protected:
    // One callback the page raised: its name and arguments, with `more` fields.
    void record(const QString& name, const QVariantList& args, const QVariantMap& more = {}) {
        QVariantMap call{{"name", name}, {"args", args}};
        call.insert(more);
        calls_.append(call);
        Q_EMIT callsChanged();
    }

    vurnal::globals::SharedGlobals* globals_;

private:
    QString shot_dir_;
    QVariantList calls_;
};
