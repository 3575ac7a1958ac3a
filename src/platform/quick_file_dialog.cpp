#include "quick_file_dialog.h"

#include "common/log.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace vurnal::platform {
namespace {

const char* kDialogQml = R"(
import QtQuick
import QtQuick.Dialogs
FileDialog {}
)";

// A question the save dialog asks over itself before it answers. The first
// button accepts; the second, shown when it has a text, rejects, as Escape does.
// The second button, or else the first, has the focus; Return presses it.
const char* kQuestionQml = R"(
import QtQuick
import QtQuick.Controls
Dialog {
    id: question
    property string message
    property string yes_text
    property string no_text
    anchors.centerIn: parent
    z: 1000
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    Label {
        width: Math.min(implicitWidth, 480)
        text: question.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    footer: Item {
        implicitWidth: buttons.width + 24
        implicitHeight: buttons.height + 24
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                id: yes
                text: question.yes_text
                onClicked: question.accept()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; clicked() }
                }
            }
            Button {
                id: no
                text: question.no_text
                visible: text !== ""
                onClicked: question.reject()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) { event.accepted = true; clicked() }
                }
            }
        }
    }
    onOpened: (no.visible ? no : yes).forceActiveFocus()
}
)";

// FileDialog.fileMode and Dialog.result values.
constexpr int kOpenFile = 0;
constexpr int kSaveFile = 2;
constexpr int kRejected = 0;
constexpr int kAccepted = 1;

QStringList name_filters(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& e : f.extensions) patterns << QStringLiteral("*.") + QString::fromStdString(e);
        out << QString::fromStdString(f.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return out;
}

QQuickWindow* visible_quick_window() {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(w); quick != nullptr && w->isVisible()) return quick;
    return nullptr;
}

QString one_line(const QString& text) { return QString(text).replace('\n', ' ').simplified(); }

void log_not_shown(const QString& reason) {
    vurnal::log::get()->error("Nie można otworzyć okna wyboru pliku: {}", one_line(reason).toStdString());
}

// Qt's own (non-native) dialog is a popup that FileDialog parents to the window
// while it is open; a native dialog leaves none.
QObject* quick_dialog_in(QQuickWindow& window) {
    for (QObject* o : window.children())
        if (o->inherits("QQuickFileDialogImpl") && o->property("visible").toBool()) return o;
    return nullptr;
}

QObject* child_of_type(QObject* parent, const char* class_name) {
    for (QObject* o : parent->findChildren<QObject*>())
        if (o->inherits(class_name)) return o;
    return nullptr;
}

// A chosen file as a local path. Qt 6.4 hands a name typed into its own dialog
// back as a bare path without the file scheme.
QString local_path(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    if (url.scheme().isEmpty()) return url.path();
    return {};
}

// A typed name as a file of the folder: relative to it, or as typed when absolute.
QUrl file_in(const QString& folder, const QString& name) {
    return name.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folder).filePath(name));
}

// The name box holds what the user typed until the user chooses a file in the
// list. Qt 6.4 binds the box to the dialog's chosen file and takes a typed name
// only when the box loses focus, through a URL built from the bare text: the
// name is cut at '#' or '?', '%' escapes are decoded, in a folder the user
// entered the accept button stays disabled until then, and a name with a folder
// part is cut to its file part, which would then be saved in the folder shown.
// Qt also chooses the first entry of every folder entered by itself, which the
// bound box would show in place of the typed name, and which the accept button
// would open when it is a folder. So the box is the program's: each edit goes
// to the dialog as a file URL, a file the user clicks or keys to in the list
// puts its name in the box, and Qt's own choices are turned back to the name in
// the box: in the folder entered, or none when the name was that folder's.
class NameBox final : public QObject {
    Q_OBJECT
public:
    NameBox(QObject* dialog, QQuickItem* box) : dialog_(dialog), box_(box), folder_(folder()) {
        QQmlProperty::write(box, QStringLiteral("text"), box->property("text"));  // drops Qt's binding
        connect(box, SIGNAL(textEdited()), this, SLOT(edited()));
        // Return in the box does what the accept button does, as in every desktop file dialog.
        connect(box, SIGNAL(accepted()), this, SLOT(returned()));
        connect(dialog, SIGNAL(selectedFileChanged(QUrl)), this, SLOT(chosen()));
        connect(dialog, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(entered()));
        if (box->window() != nullptr) box->window()->installEventFilter(this);
    }

    QString text() const { return box_->property("text").toString(); }
    void set_text(const QString& text) { box_->setProperty("text", text); }
    QQuickItem* item() const { return box_; }

    // A name typed elsewhere, accepted as if typed here.
    void accept_name(const QString& name) {
        set_text(name);
        returned();
    }

protected:
    // Marks what the dialog does while it handles a click or a key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
            by_user_ = true;
            QTimer::singleShot(0, this, [this] { by_user_ = false; });
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void edited() { dialog_->setProperty("selectedFile", file_in(folder(), text())); }

    void returned() {
        if (text().isEmpty()) return;
        edited();
        QMetaObject::invokeMethod(dialog_, "accept", Qt::QueuedConnection);
    }

    void chosen() {
        // Qt's own choice on entering a folder comes before the folder change.
        if (folder() != folder_) return;
        const QString path = QDir::cleanPath(local_path(dialog_->property("selectedFile").toUrl()));
        if (path == QDir::cleanPath(file_in(folder(), text()).toLocalFile())) return;
        // Qt's own choice once the folder's list has loaded: the name in the box stays chosen.
        if (!by_user_) return edited();
        if (const QFileInfo file(path); file.isFile()) set_text(file.fileName());
    }

    void entered() {
        by_user_ = false;  // what follows in the new folder is Qt's choice
        const QString now = folder();
        if (!text().isEmpty() && QDir::cleanPath(QDir(folder_).filePath(text())) == QDir::cleanPath(now)) set_text({});
        folder_ = now;
        edited();
    }

private:
    QString folder() const { return local_path(dialog_->property("currentFolder").toUrl()); }

    QObject* dialog_;
    QQuickItem* box_;
    QString folder_;  // the folder shown before the last change
    bool by_user_ = false;
};

// What the user accepted: the folder shown, the text of the name box (the
// chosen file's name without one) and the filter.
struct Answer {
    QString folder;
    QString name;
    int filter = -1;
};

// What the program makes of an accepted answer: take it, or ask first
// (`no_text` set: the second button leaves the dialog open), or tell why not
// (`no_text` empty) and leave the dialog open.
struct Verdict {
    bool take = true;
    QString title, message, yes_text, no_text;
};
using Vet = std::function<Verdict(const Answer&)>;

// The location bar's refusals, told over the dialog.
Verdict missing_folder(const QString& title, const QString& path) {
    return {false, title,
            QDir::toNativeSeparators(path) + QStringLiteral("\nŚcieżka nie istnieje.\nSprawdź ścieżkę i spróbuj ponownie."),
            QStringLiteral("OK"), QString()};
}

Verdict missing_file(const QString& title, const QString& path) {
    return {false, title,
            QDir::toNativeSeparators(path) +
                QStringLiteral("\nNie można odnaleźć pliku.\nSprawdź, czy podano prawidłową nazwę pliku."),
            QStringLiteral("OK"), QString()};
}

bool is_return(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

struct DialogSetup {
    int file_mode = kOpenFile;
    const std::vector<FileFilter>* filters = nullptr;
    std::optional<std::string> initial_dir;
    std::string default_name;
    int filter_index = 0;
    Vet vet;
};

// One file dialog from opening to its answer. An answer the vet does not take
// reopens the dialog as the user left it, with the question over it.
class DialogRun final : public QObject {
    Q_OBJECT
public:
    DialogRun(QQmlEngine& engine, QQuickWindow& window, const DialogSetup& setup)
        : engine_(engine), window_(window), setup_(setup) {}

    ~DialogRun() override {
        delete question_.data();
        name_box_.reset();
        dialog_.reset();
        // FileDialog leaves its popup in the window; it must not outlive the
        // engine that made it.
        delete quick_dialog_.data();
    }

    // Shows the dialog and waits for its answer; nullopt when cancelled or not
    // shown (logged).
    std::optional<Answer> run(const DialogShown& shown) {
        // Qt reports a dialog it cannot load only as a QML warning.
        QStringList warnings;
        QObject warning_scope;
        QObject::connect(&engine_, &QQmlEngine::warnings, &warning_scope,
                         [&warnings](const QList<QQmlError>& list) {
                             for (const auto& w : list) warnings << w.toString();
                         });
        QQmlComponent component(&engine_);
        component.setData(kDialogQml, QUrl());
        dialog_.reset(component.create());
        if (!dialog_) {
            log_not_shown(component.errorString());
            return std::nullopt;
        }
        const bool save = setup_.file_mode == kSaveFile;
        const QPointer<QQuickItem> opener = window_.activeFocusItem();
        dialog_->setProperty("parentWindow", QVariant::fromValue<QWindow*>(&window_));
        dialog_->setProperty("fileMode", setup_.file_mode);
        dialog_->setProperty("nameFilters", name_filters(*setup_.filters));
        dialog_->setProperty("acceptLabel", save ? QStringLiteral("Zapisz") : QStringLiteral("Otwórz"));
        dialog_->setProperty("rejectLabel", QStringLiteral("Anuluj"));
        filter_ = dialog_->property("selectedNameFilter").value<QObject*>();

        const QString folder = setup_.initial_dir ? QString::fromStdString(*setup_.initial_dir) : QDir::homePath();
        const QString name = save ? QString::fromStdString(setup_.default_name) : QString();
        if (!show({folder, name, setup_.filter_index})) {
            log_not_shown(warnings.isEmpty() ? QStringLiteral("okno nie zostało pokazane") : warnings.join(' '));
            return std::nullopt;
        }
        // Once Qt has finished closing the dialog.
        connect(dialog_.get(), SIGNAL(visibleChanged()), this, SLOT(closed()), Qt::QueuedConnection);

        if (shown) QTimer::singleShot(0, &loop_, [&shown, this] { shown(window_); });
        while (!finished_) {
            if (loop_.exec() != 0) break;  // the program is quitting
        }
        // Qt hands the keyboard to the window's content when its dialog
        // closes; it goes back to the control that opened the dialog.
        if (opener && opener->isVisible() && opener->isEnabled()) opener->forceActiveFocus(Qt::OtherFocusReason);
        return answer_;
    }

private slots:
    void closed() {
        if (finished_ || dialog_->property("visible").toBool()) return;
        if (dialog_->property("result").toInt() != kAccepted) return finish(std::nullopt);
        std::optional<Answer> answer = read_answer();
        if (!answer) return finish(std::nullopt);
        const Verdict verdict = setup_.vet ? setup_.vet(*answer) : Verdict{};
        if (verdict.take) return finish(answer);
        pending_ = *answer;
        if (!show(*answer)) return finish(std::nullopt);
        ask(verdict);
    }

    void question_accepted() {
        if (question_ == nullptr || question_->property("no_text").toString().isEmpty()) return;
        finish(pending_);
    }

private:
    // Opens the dialog in this folder, with this name in the name box and this
    // filter chosen.
    bool show(const Answer& state) {
        dialog_->setProperty("result", kRejected);
        dialog_->setProperty("currentFolder", QUrl::fromLocalFile(state.folder));
        if (setup_.file_mode == kSaveFile) dialog_->setProperty("selectedFile", file_in(state.folder, state.name));
        if (filter_ != nullptr) filter_->setProperty("index", state.filter);
        QMetaObject::invokeMethod(dialog_.get(), "open");
        if (!dialog_->property("visible").toBool()) return false;

        if (!quick_dialog_) prepare(quick_dialog_in(window_));
        if (quick_dialog_) {
            // Qt 6.4 shows the first filter in the filter box whichever one is chosen.
            if (QObject* box = child_of_type(quick_dialog_, "QQuickComboBox"); box != nullptr && filter_ != nullptr)
                box->setProperty("currentIndex", filter_->property("index"));
            if (name_box_) {
                name_box_->set_text(state.name);
                focus_name();
            }
        }
        return true;
    }

    // The keyboard in the name box, the name selected up to its extension.
    void focus_name() {
        QQuickItem* box = name_box_->item();
        const QString name = name_box_->text();
        const QString suffix = QFileInfo(name).suffix();
        const auto is_suffix = [&suffix](const std::string& e) {
            return suffix.compare(QString::fromStdString(e), Qt::CaseInsensitive) == 0;
        };
        const bool known = std::any_of(setup_.filters->begin(), setup_.filters->end(), [&](const FileFilter& f) {
            return !suffix.isEmpty() && std::any_of(f.extensions.begin(), f.extensions.end(), is_suffix);
        });
        box->forceActiveFocus(Qt::PopupFocusReason);
        QMetaObject::invokeMethod(box, "select", Q_ARG(int, 0),
                                  Q_ARG(int, int(known ? name.size() - suffix.size() - 1 : name.size())));
    }

    // Qt's own dialog, the first time it is shown.
    void prepare(QObject* quick_dialog) {
        quick_dialog_ = quick_dialog;
        if (!quick_dialog_) return;
        // The program waits for the answer: the window beneath takes no input meanwhile.
        quick_dialog_->setProperty("modal", true);
        // It follows the window's UI scale and stays inside the window.
        const QVariant ui_scale = window_.property("ui_scale");
        const double scale = ui_scale.isValid() && ui_scale.toDouble() > 0 ? ui_scale.toDouble() : 1.0;
        quick_dialog_->setProperty("scale", scale);
        for (const auto& [size, implicit, room] : {std::tuple("width", "implicitWidth", window_.width()),
                                                   std::tuple("height", "implicitHeight", window_.height())})
            quick_dialog_->setProperty(size, std::min(quick_dialog_->property(implicit).toDouble(), (room - 20) / scale));
        // File names match the filters in any case: LOGO.PNG is listed with the images.
        if (auto* list = quick_dialog_->findChild<QQuickItem*>(QStringLiteral("fileDialogListView")))
            if (QObject* model = list->property("model").value<QObject*>()) {
                model->setProperty("caseSensitive", false);
                // Qt 6.4's folder model loses that change when it comes while
                // the first listing is being read: its reader goes back to
                // sleep and the list keeps only the lower-case matches. A
                // change of the hidden-files setting always wakes it for a
                // new listing; set and reset at once, the listing it reads
                // in the end is the one asked for.
                const bool hidden = model->property("showHidden").toBool();
                model->setProperty("showHidden", !hidden);
                model->setProperty("showHidden", hidden);
            }
        if (setup_.file_mode == kSaveFile) {
            if (auto* box = quick_dialog_->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")))
                name_box_ = std::make_unique<NameBox>(quick_dialog_.data(), box);
        }
        // Return in the location bar (Ctrl+L) is the program's: Qt 6.4 accepts
        // a typed file path with the name box's name in the folder shown.
        if (QObject* bar = child_of_type(quick_dialog_, "QQuickFolderBreadcrumbBar"))
            location_ = bar->property("textField").value<QQuickItem*>();
        if (location_) location_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != location_.data() || !is_return(event)) return QObject::eventFilter(watched, event);
        return location_entered(location_->property("text").toString());
    }

private:
    // A path typed into the location bar: a folder is entered; a file of an
    // existing folder is taken as the dialog takes a chosen file (saving asks
    // before replacing one; opening needs it to exist); anything else is told
    // over the dialog, which stays open. Relative paths start at the folder
    // shown. False leaves an empty path to Qt.
    bool location_entered(const QString& typed) {
        QString text = typed.trimmed();
        if (const QUrl url(text); url.isLocalFile()) text = url.toLocalFile();
        if (text.isEmpty() || !quick_dialog_) return false;
        const QString folder = local_path(quick_dialog_->property("currentFolder").toUrl());
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(text)));
        const QFileInfo info(path);
        const bool save = setup_.file_mode == kSaveFile;
        const QString title = save ? QStringLiteral("Zapisz jako") : QStringLiteral("Otwórz");
        leave_location();
        if (info.isDir()) {
            quick_dialog_->setProperty("currentFolder", QUrl::fromLocalFile(path));
        } else if (!info.dir().exists()) {
            ask(missing_folder(title, path));
        } else if (save && name_box_) {
            name_box_->accept_name(path);
        } else if (!save && info.isFile()) {
            quick_dialog_->setProperty("selectedFile", QUrl::fromLocalFile(path));
            QMetaObject::invokeMethod(quick_dialog_.data(), "accept", Qt::QueuedConnection);
        } else {
            ask(missing_file(title, path));
        }
        return true;
    }

    // Qt hides the location bar once it loses the keyboard.
    void leave_location() {
        if (name_box_) {
            name_box_->item()->forceActiveFocus(Qt::OtherFocusReason);
        } else if (auto* list = quick_dialog_->findChild<QQuickItem*>(QStringLiteral("fileDialogListView"))) {
            list->forceActiveFocus(Qt::OtherFocusReason);
        }
    }

    std::optional<Answer> read_answer() const {
        Answer a;
        if (filter_ != nullptr) a.filter = filter_->property("index").toInt();
        if (name_box_ && quick_dialog_) {
            // What the user sees: the folder shown and the text of the name box.
            a.folder = local_path(quick_dialog_->property("currentFolder").toUrl());
            a.name = name_box_->text();
        } else {
            const QFileInfo chosen(local_path(dialog_->property("selectedFile").toUrl()));
            a.folder = chosen.path();
            a.name = chosen.fileName();
        }
        if (a.folder.isEmpty()) return std::nullopt;
        return a;
    }

    // The question over the reopened dialog. One that cannot be shown is
    // logged; the dialog stays open.
    void ask(const Verdict& verdict) {
        delete question_.data();
        QQmlComponent component(&engine_);
        component.setData(kQuestionQml, QUrl());
        QObject* question = component.beginCreate(engine_.rootContext());
        if (question == nullptr) {
            vurnal::log::get()->error("Nie można pokazać pytania okna wyboru pliku: {}",
                                      one_line(component.errorString()).toStdString());
            return;
        }
        question->setProperty("parent", QVariant::fromValue(window_.contentItem()));
        question->setProperty("title", verdict.title);
        question->setProperty("message", verdict.message);
        question->setProperty("yes_text", verdict.yes_text);
        question->setProperty("no_text", verdict.no_text);
        component.completeCreate();
        question_ = question;
        connect(question, SIGNAL(accepted()), this, SLOT(question_accepted()));
        QMetaObject::invokeMethod(question, "open");
    }

    void finish(std::optional<Answer> answer) {
        finished_ = true;
        answer_ = std::move(answer);
        if (question_) QMetaObject::invokeMethod(question_.data(), "close");
        if (dialog_->property("visible").toBool()) QMetaObject::invokeMethod(dialog_.get(), "close");
        loop_.quit();
    }

    QQmlEngine& engine_;
    QQuickWindow& window_;
    const DialogSetup& setup_;
    std::unique_ptr<QObject> dialog_;
    QObject* filter_ = nullptr;
    QPointer<QObject> quick_dialog_;
    std::unique_ptr<NameBox> name_box_;
    QPointer<QQuickItem> location_;
    QPointer<QObject> question_;
    QEventLoop loop_;
    Answer pending_;
    bool finished_ = false;
    std::optional<Answer> answer_;
};

std::optional<Answer> run_dialog(QQmlEngine& engine, const DialogSetup& setup, const DialogShown& shown) {
    QQuickWindow* window = visible_quick_window();
    if (window == nullptr) {
        log_not_shown(QStringLiteral("brak okna programu"));
        return std::nullopt;
    }
    DialogRun run(engine, *window, setup);
    return run.run(shown);
}

QString save_path(const Answer& a, const SaveFileRequest& r) {
    QString name = a.name.isEmpty() ? QString::fromStdString(r.default_name) : a.name;
    if (name.isEmpty()) return {};
    std::vector<std::string> extensions;
    if (a.filter >= 0 && a.filter < static_cast<int>(r.filters.size())) extensions = r.filters[a.filter].extensions;
    else if (!r.default_extension.empty()) extensions = {r.default_extension};
    if (!extensions.empty()) {
        const QString suffix = QFileInfo(name).suffix();
        const bool has_one = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) {
            return suffix.compare(QString::fromStdString(e), Qt::CaseInsensitive) == 0;
        });
        if (!has_one) {
            const bool default_fits =
                std::find(extensions.begin(), extensions.end(), r.default_extension) != extensions.end();
            name += '.' + QString::fromStdString(default_fits ? r.default_extension : extensions.front());
        }
    }
    return QDir::cleanPath(QDir(a.folder).absoluteFilePath(name));
}

// The save dialog answers a file whose folder exists, and an existing file only
// once the user agreed to replace it.
Verdict vet_save_path(const Answer& a, const SaveFileRequest& r) {
    const QString path = save_path(a, r);
    if (path.isEmpty()) return {};
    const QFileInfo file(path);
    if (!file.dir().exists()) return missing_folder(QStringLiteral("Zapisz jako"), path);
    if (file.exists())
        return {false, QStringLiteral("Potwierdź zapisanie jako"),
                file.fileName() + QStringLiteral(" już istnieje.\nCzy chcesz go zastąpić?"), QStringLiteral("Tak"),
                QStringLiteral("Nie")};
    return {};
}

}  // namespace

std::optional<std::string> run_open_dialog(QQmlEngine& engine, const OpenFileRequest& request,
                                           const DialogShown& shown) {
    DialogSetup setup;
    setup.file_mode = kOpenFile;
    setup.filters = &request.filters;
    setup.initial_dir = request.initial_dir;
    const auto answer = run_dialog(engine, setup, shown);
    if (!answer) return std::nullopt;
    const QFileInfo file(QDir(answer->folder).filePath(answer->name));
    if (!file.isFile()) return std::nullopt;
    return file.absoluteFilePath().toStdString();
}

std::optional<std::string> run_save_dialog(QQmlEngine& engine, const SaveFileRequest& request,
                                           const DialogShown& shown) {
    DialogSetup setup;
    setup.file_mode = kSaveFile;
    setup.filters = &request.filters;
    setup.initial_dir = request.initial_dir;
    setup.default_name = request.default_name;
    setup.filter_index = request.filter_index;
    setup.vet = [&request](const Answer& a) { return vet_save_path(a, request); };
    const auto answer = run_dialog(engine, setup, shown);
    if (!answer) return std::nullopt;
    const QString path = save_path(*answer, request);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace vurnal::platform

#include "quick_file_dialog.moc"
