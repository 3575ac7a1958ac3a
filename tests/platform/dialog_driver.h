#pragma once
// Drives Qt Quick's file dialog the way a user does: mouse clicks and typed keys
// on the window that shows it, finding its parts in the window's item tree.
#include "common/log.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <functional>
#include <string>
#include <vector>

namespace vurnal::test {

inline QQuickItem* find_item(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
    if (root == nullptr) return nullptr;
    if (root->isVisible() && match(root)) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find_item(child, match)) return found;
    return nullptr;
}

// Waits until a visible, laid-out item matches; nullptr after a few seconds.
inline QQuickItem* wait_item(QQuickWindow& w, const std::function<bool(QQuickItem*)>& match) {
    QQuickItem* found = nullptr;
    const auto ready = [&] {
        found = find_item(w.contentItem(), match);
        return found != nullptr && found->width() > 0 && found->height() > 0;
    };
    if (!QTest::qWaitFor(ready)) return nullptr;
    QTest::qWait(20);  // let a popup settle before clicking, then look again
    return ready() ? found : nullptr;
}

inline std::function<bool(QQuickItem*)> named(const QString& object_name) {
    return [object_name](QQuickItem* i) { return i->objectName() == object_name; };
}

inline std::function<bool(QQuickItem*)> button_with_text(const QStringList& texts) {
    return [texts](QQuickItem* i) {
        return i->inherits("QQuickAbstractButton") && texts.contains(i->property("text").toString());
    };
}

inline void click(QQuickWindow& w, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Clicks into the file-name box, selects what it holds and types over it.
inline void type_name(QQuickWindow& w, const QString& text) {
    QQuickItem* box = wait_item(w, named(QStringLiteral("fileNameTextField")));
    ASSERT_NE(box, nullptr);
    click(w, box);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text) QTest::keyClick(&w, c.toLatin1());
    ASSERT_EQ(box->property("text").toString(), text);
}

// The location bar's path field, once Ctrl+L has shown it with the keyboard focus.
inline QQuickItem* location_field(QQuickWindow& w) {
    QQuickItem* bar = wait_item(w, [](QQuickItem* i) { return i->inherits("QQuickFolderBreadcrumbBar"); });
    auto* field = bar != nullptr ? bar->property("textField").value<QQuickItem*>() : nullptr;
    if (field == nullptr || !QTest::qWaitFor([field] { return field->isVisible() && field->hasActiveFocus(); }))
        return nullptr;
    return field;
}

// Ctrl+L, the path typed over what the location bar shows, and Return.
inline void type_location(QQuickWindow& w, const QString& path) {
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    QQuickItem* field = location_field(w);
    ASSERT_NE(field, nullptr);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : path) QTest::keyClick(&w, c.toLatin1());
    ASSERT_EQ(field->property("text").toString(), path);
    QTest::keyClick(&w, Qt::Key_Return);
}

// The folder the dialog lists, once it lists this one.
inline bool lists_folder(QQuickWindow& w, const QString& path) {
    return QTest::qWaitFor([&] {
        auto* list = find_item(w.contentItem(), named(QStringLiteral("fileDialogListView")));
        auto* model = list != nullptr ? list->property("model").value<QObject*>() : nullptr;
        return model != nullptr && model->property("folder").toUrl().toLocalFile() == path;
    });
}

inline void press_accept(QQuickWindow& w) {
    click(w, wait_item(w, button_with_text({QStringLiteral("Otwórz"), QStringLiteral("Zapisz")})));
}

inline void press_cancel(QQuickWindow& w) { click(w, wait_item(w, button_with_text({QStringLiteral("Anuluj")}))); }

inline QQuickItem* filter_box(QQuickWindow& w) {
    return wait_item(w, [](QQuickItem* i) { return i->inherits("QQuickComboBox"); });
}

// Opens the filter box and clicks the entry with this text.
inline void choose_filter(QQuickWindow& w, const QString& entry) {
    click(w, filter_box(w));
    click(w, wait_item(w, button_with_text({entry})));
}

inline std::function<bool(QQuickItem*)> entry_named(const QString& name) {
    return [name](QQuickItem* i) {
        return i->objectName().startsWith(QStringLiteral("fileDialogDelegate")) &&
               i->property("file").toUrl().fileName() == name;
    };
}

// The list entry of this file or folder name.
inline QQuickItem* list_entry(QQuickWindow& w, const QString& name) { return wait_item(w, entry_named(name)); }

inline QStringList listed_names(QQuickWindow& w) {
    QStringList names;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (i->objectName().startsWith(QStringLiteral("fileDialogDelegate")) && i->isVisible())
            names << i->property("file").toUrl().fileName();
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(w.contentItem());
    names.sort();
    return names;
}

// Waits until the file list shows exactly these names. The list fills in the
// background, first from a folder and filters the dialog did not ask for yet.
inline void expect_listing(QQuickWindow& w, QStringList names) {
    names.sort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed_names(w) == names; })) << listed_names(w).join(", ").toStdString();
    QTest::qWait(20);  // entries are laid out on the next polish
}

// Selects a folder in the list and opens it with the accept button.
inline void enter_folder(QQuickWindow& w, const QString& name) {
    click(w, list_entry(w, name));
    press_accept(w);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* list = find_item(w.contentItem(), named(QStringLiteral("fileDialogListView")));
        auto* model = list != nullptr ? list->property("model").value<QObject*>() : nullptr;
        return model != nullptr && model->property("folder").toUrl().fileName() == name;
    }));
}

inline std::function<bool(QQuickItem*)> text_shown(const QString& text) {
    return [text](QQuickItem* i) { return i->inherits("QQuickText") && i->property("text").toString() == text; };
}

// Waits for the question the dialog asks over itself.
inline void expect_question(QQuickWindow& w, const QString& title, const QString& text) {
    for (const QString& t : {title, text}) EXPECT_NE(wait_item(w, text_shown(t)), nullptr) << t.toStdString();
}

// Answers the question with this button and waits until it is gone.
inline void answer_question(QQuickWindow& w, const QString& button) {
    click(w, wait_item(w, button_with_text({button})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find_item(w.contentItem(), button_with_text({button})) == nullptr; }));
}

inline QString name_in_box(QQuickWindow& w) {
    QQuickItem* box = wait_item(w, named(QStringLiteral("fileNameTextField")));
    return box != nullptr ? box->property("text").toString() : QString();
}

// The dialog's buttons read these captions and none of the others it could show.
inline void expect_captions(QQuickWindow& w, const QStringList& captions) {
    for (const QString& c : captions) EXPECT_NE(wait_item(w, button_with_text({c})), nullptr) << c.toStdString();
    QStringList others = {"Otwórz", "Zapisz", "Anuluj", "Open", "Save", "Cancel"};
    for (const QString& c : captions) others.removeAll(c);
    EXPECT_EQ(find_item(w.contentItem(), button_with_text(others)), nullptr);
}

// Lines of the root logger while it lives.
class LogLines {
public:
    LogLines() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100)) {
        sink_->set_pattern("%v");
        vurnal::log::get()->sinks().push_back(sink_);
    }
    ~LogLines() {
        auto& sinks = vurnal::log::get()->sinks();
        std::erase(sinks, sink_);
    }
    std::vector<std::string> lines() const {
        auto lines = sink_->last_formatted();
        for (auto& l : lines)
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        return lines;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace vurnal::test
