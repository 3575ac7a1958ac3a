#include "file_dialog.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QVariant>

#include <mutex>

namespace vurnal::platform {
namespace {

const char* kDialogQml = R"(
import QtQuick
import QtQuick.Dialogs
FileDialog {
    signal finished(bool ok)
    onAccepted: finished(true)
    onRejected: finished(false)
}
)";

QStringList name_filters(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& e : f.extensions) patterns << QStringLiteral("*.") + QString::fromStdString(e);
        out << QString::fromStdString(f.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return out;
}

bool headless() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Ends the dialog's local event loop with its answer.
class FinishRelay : public QObject {
    Q_OBJECT
public:
    FinishRelay(QEventLoop* loop, bool* accepted) : loop_(loop), accepted_(accepted) {}
public slots:
    void finish(bool ok) {
        *accepted_ = ok;
        loop_->quit();
    }

private:
    QEventLoop* loop_;
    bool* accepted_;
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> open_file(const OpenFileRequest& r) override {
        return run(false, r.filters, r.initial_dir, {}, {}, 0);
    }
    std::optional<std::string> save_file(const SaveFileRequest& r) override {
        return run(true, r.filters, r.initial_dir, r.default_name, r.default_extension, r.filter_index);
    }

private:
    std::optional<std::string> run(bool save, const std::vector<FileFilter>& filters,
                                   const std::optional<std::string>& initial_dir, const std::string& name,
                                   const std::string& extension, int filter_index) {
        if (headless()) return std::nullopt;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kDialogQml, QUrl());
        std::unique_ptr<QObject> dialog(component.create());
        if (!dialog) return std::nullopt;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible() && qobject_cast<QQuickWindow*>(w) != nullptr) {
                dialog->setProperty("parentWindow", QVariant::fromValue(w));
                break;
            }
        }
        dialog->setProperty("fileMode", save ? 2 : 0);  // SaveFile : OpenFile
        dialog->setProperty("nameFilters", name_filters(filters));
        if (initial_dir) dialog->setProperty("currentFolder", QUrl::fromLocalFile(QString::fromStdString(*initial_dir)));
        if (save) {
            if (!extension.empty()) dialog->setProperty("defaultSuffix", QString::fromStdString(extension));
            if (!name.empty() && initial_dir)
                dialog->setProperty("selectedFile", QUrl::fromLocalFile(QString::fromStdString(*initial_dir + "/" + name)));
        }
        QObject* selected_filter = dialog->property("selectedNameFilter").value<QObject*>();
        if (selected_filter) selected_filter->setProperty("index", filter_index);

        bool accepted = false;
        QEventLoop loop;
        FinishRelay relay(&loop, &accepted);
        QObject::connect(dialog.get(), SIGNAL(finished(bool)), &relay, SLOT(finish(bool)));
        QMetaObject::invokeMethod(dialog.get(), "open");
        loop.exec();
        const QUrl file = dialog->property("selectedFile").toUrl();
        if (!accepted || !file.isLocalFile()) return std::nullopt;
        return file.toLocalFile().toStdString();
    }
};

std::mutex& slot_mutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<FileDialogs>& slot() {
    static std::shared_ptr<FileDialogs> s;
    return s;
}

}  // namespace

std::unique_ptr<FileDialogs> make_qt_file_dialogs() { return std::make_unique<QtFileDialogs>(); }

FileDialogs& file_dialogs() {
    std::lock_guard lock(slot_mutex());
    if (!slot()) slot() = make_qt_file_dialogs();
    return *slot();
}

void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs) {
    std::lock_guard lock(slot_mutex());
    slot() = std::move(dialogs);
}

}  // namespace vurnal::platform

#include "file_dialog.moc"
