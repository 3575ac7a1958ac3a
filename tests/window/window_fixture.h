#pragma once
// A main window loaded from the program's QML in an offscreen engine, with
// fresh globals and the window façade.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <vector>

#include "main_window.h"
#include "shared_globals.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window; `dark` forces the dark colour scheme.
    void load(bool dark = false);

    QVariant prop(const char* name) const { return window_->property(name); }
    void set_prop(const char* name, const QVariant& v) { window_->setProperty(name, v); }
    // Calls a JavaScript function of the root.
    QVariant call(const char* function, const QVariantList& args = {});

    // The item with this object name anywhere below the content item.
    QQuickItem* item(const QString& name) const;
    // Clicks the centre of an item.
    void click(QQuickItem* target);
    // Text of a text item below `scope` (the popup's content).
    static QString text_of(QObject* scope, const QString& name);
    // The open popup of a kind, by the root property holding its id.
    QObject* popup(const char* id_name);
    // Number of application popups open right now.
    int open_popup_count() const;
    // Runs queued events (deferred deletes, polish) a few times.
    static void settle();

    std::unique_ptr<vurnal::globals::SharedGlobals> globals_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
    std::unique_ptr<vurnal::window::MainWindow> facade_;
};
