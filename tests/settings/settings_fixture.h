#pragma once
// Test stand-in for the program side of the settings page: records every
// callback the page raises on SettingsState and AppUpdateState, with the
// settings values as they stood at that moment, and resets the globals.
#include "../qml/quick_fixture_support.h"

class SettingsFixture : public QuickFixture {
    Q_OBJECT

public:
    explicit SettingsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    // The settings and update globals back to the start-up values of a fresh
    // settings file, the texts back to the built-in Polish ones.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void set_languages(const QStringList& names, int index);

private:
    // The call with the settings values as they stand.
    void record(const QString& name, const QVariantList& args);
    QVariantMap snapshot() const;
};
