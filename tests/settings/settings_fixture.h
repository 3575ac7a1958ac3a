#pragma once
// Test stand-in for the program side of the settings page: records every
// callback the page raises on SettingsState and AppUpdateState, with the
// settings values as they stood at that moment, and resets the globals.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace vurnal::globals {
class SharedGlobals;
}

class SettingsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QString shot_dir READ shot_dir CONSTANT)

public:
    explicit SettingsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    QVariantList calls() const { return calls_; }
    QString shot_dir() const;

    Q_INVOKABLE void clear_calls();
    // The settings and update globals back to the start-up values of a fresh
    // settings file, the texts back to the built-in Polish ones.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void set_languages(const QStringList& names, int index);
    // Makes the window report the dark (or the light) colour scheme.
    Q_INVOKABLE void set_dark(bool dark);
    // Renders the window of `item` into <shot_dir>/<name>.png; answers the path or "".
    Q_INVOKABLE QString grab(QObject* item, const QString& name) const;

Q_SIGNALS:
    void callsChanged();

private:
    void record(const QString& name, const QVariantList& args);
    QVariantMap snapshot() const;

    vurnal::globals::SharedGlobals* globals_;
    QVariantList calls_;
};
