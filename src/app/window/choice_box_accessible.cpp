/*
 * Installs an accessibility factory that answers for every ChoiceBox item with a
 * ChoiceBoxAccessible reported as a combo box. Name, value and description come from the item's
 * current_value property and its Accessible attached object, while state and geometry come from
 * the QQuickItem and its window. Children are the nearest descendant items Qt can answer for, and
 * they are recomputed on each call. An ExpandedWatch owned by each interface forwards the box's
 * expanded-change signal as a state change event. The show-menu action calls the box's open_list
 * method.
 */
#include "choice_box_accessible.h"

#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace vurnal::window {
namespace {

// Qt names the type of a QML component after its file, with a suffix.
constexpr char kChoiceBoxType[] = "ChoiceBox_QMLTYPE_";

// The `Accessible` attached object of an item, when QML has given it one (it
// is a child object of the item).
QObject* accessible_attached(const QObject* item) {
    // Matched by class name through inherits, so the attached type's header is not needed; the
    // first match wins.
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached")) return child;
    return nullptr;
}

// The accessible children of `item`: its child items that have an answer of
// their own, and, through those that have none, their descendants that do.
void accessible_children(const QQuickItem* item, QList<QQuickItem*>& out) {
    // An item without an interface is skipped, but its subtree is still searched, so it does not
    // hide accessible descendants.
    for (QQuickItem* child : item->childItems()) {
        if (QAccessible::queryAccessibleInterface(child) != nullptr) out.append(child);
        else accessible_children(child, out);
    }
}

// Tells assistive tools when the box's list opens or closes.
class ExpandedWatch : public QObject {
    Q_OBJECT

public:
    explicit ExpandedWatch(QQuickItem* box) : box_(box) {
        const QMetaObject* meta = box->metaObject();
        const int at = meta->indexOfProperty("expanded");
        // A box without an expanded property gets no watch connection, and the watch stays idle.
        if (at < 0) return;
        const QMetaMethod notify = meta->property(at).notifySignal();
        // The slot is looked up as a QMetaMethod because the notify signal is only known at run
        // time, and connect needs both ends in that form.
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("changed()"));
        if (notify.isValid()) connect(box, notify, this, slot);
    }

public Q_SLOTS:
    void changed() {
        // The box can be destroyed before the watch; QPointer is null then.
        if (!box_) return;
        QAccessible::State which;
        // Only the expanded flag is set: it names which state changed, not its new value.
        which.expanded = true;
        QAccessibleStateChangeEvent event(box_, which);
        QAccessible::updateAccessibility(&event);
    }

private:
    QPointer<QQuickItem> box_;
};

class ChoiceBoxAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    // isValid() turns false once the box is gone, and every method checks it before using box().
    explicit ChoiceBoxAccessible(QQuickItem* box) : QAccessibleObject(box), watch_(std::make_unique<ExpandedWatch>(box)) {}

    QQuickItem* box() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return isValid() ? box()->window() : nullptr; }

    QAccessible::Role role() const override { return QAccessible::ComboBox; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        switch (kind) {
        case QAccessible::Name:
            if (const QObject* attached = accessible_attached(box())) {
                const QVariant name = attached->property("name");
                // An attached name that was never set is null, so the current value is used as the
                // name.
                if (!name.isNull()) return name.toString();
            }
            return value_text();
        case QAccessible::Value: return value_text();
        case QAccessible::Description:
            if (const QObject* attached = accessible_attached(box())) return attached->property("description").toString();
            return {};
        default: return {};
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        QQuickItem* item = box();
        const QRect own = rect();
        QQuickWindow* win = item->window();
        // Invisible takes precedence; offscreen means the box's screen rectangle does not meet the
        // window's.
        if (win == nullptr || !win->isVisible() || !item->isVisible() || own.isEmpty()) s.invisible = true;
        else if (!QRect(win->mapToGlobal(QPoint(0, 0)), win->size()).intersects(own)) s.offscreen = true;
        const QObject* attached = accessible_attached(item);
        // The box is focusable either through tab focus or through the attached focusable
        // property.
        s.focusable = item->activeFocusOnTab() || (attached != nullptr && attached->property("focusable").toBool());
        s.focused = item->hasActiveFocus();
        s.disabled = !item->isEnabled();
        s.expandable = true;
        // Read from the QML property; a box without it reads as not expanded.
        s.expanded = item->property("expanded").toBool();
        return s;
    }

    // The box as drawn in the window, scaled with the page around it.
    QRect rect() const override {
        if (!isValid()) return {};
        QQuickItem* item = box();
        QQuickWindow* win = item->window();
        // A hidden or fully transparent box gives an empty rectangle, which state() reports as
        // invisible.
        if (win == nullptr || !item->isVisible() || qFuzzyIsNull(item->opacity())) return {};
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Scene coordinates include the scaling of the items above, so the size is the drawn size;
        // the window origin maps it to the screen.
        return QRect(win->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    QAccessibleInterface* parent() const override {
        if (!isValid()) return nullptr;
        QQuickWindow* win = box()->window();
        QQuickItem* top = win ? win->contentItem() : nullptr;
        // Walks up to the first ancestor Qt can answer for, stopping at the content item so that
        // the window is the last fallback.
        for (QQuickItem* p = box()->parentItem(); p != nullptr; p = p->parentItem()) {
            if (p == top) break;
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p)) return iface;
        }
        return win ? QAccessible::queryAccessibleInterface(win) : nullptr;
    }

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QQuickItem*> kids = children();
        if (index < 0 || index >= kids.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        // An interface not backed by a QQuickItem casts to null and yields -1.
        return static_cast<int>(children().indexOf(qobject_cast<QQuickItem*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QList<QQuickItem*> kids = children();
        // Searched from the last child, drawn on top, so overlapping children resolve to the
        // topmost visible one.
        for (qsizetype i = kids.size() - 1; i >= 0; --i) {
            QAccessibleInterface* kid = QAccessible::queryAccessibleInterface(kids.at(i));
            if (kid != nullptr && !kid->state().invisible && kid->rect().contains(x, y)) return kid;
        }
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; any other type gets null.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Show-menu opens the list; a press is not the box's action and does nothing.
    QStringList actionNames() const override {
        QStringList names;
        if (!isValid() || !box()->isEnabled()) return names;
        names << showMenuAction();
        // Set-focus is listed only when state() reports the box focusable.
        if (state().focusable) names << setFocusAction();
        return names;
    }

    void doAction(const QString& action) override {
        if (!isValid() || !box()->isEnabled()) return;
        // open_list is called by name on the item; if the call fails, nothing happens.
        if (action == showMenuAction()) QMetaObject::invokeMethod(box(), "open_list");
        else if (action == setFocusAction()) box()->forceActiveFocus(Qt::OtherFocusReason);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction()) return {QStringLiteral("Space"), QStringLiteral("Alt+Down")};
        return {};
    }

private:
    QString value_text() const { return box()->property("current_value").toString(); }

    QList<QQuickItem*> children() const {
        QList<QQuickItem*> out;
        if (isValid()) accessible_children(box(), out);
        return out;
    }

    std::unique_ptr<ExpandedWatch> watch_;
};

QAccessibleInterface* choice_box_factory(const QString&, QObject* object) {
    // Null lets Qt go on to the next factory.
    if (!is_choice_box(object)) return nullptr;
    return new ChoiceBoxAccessible(static_cast<QQuickItem*>(object));
}

}  // namespace

bool is_choice_box(const QObject* object) {
    if (object == nullptr || !object->isQuickItemType()) return false;
    // Walks the whole metaobject chain, so a page's own subtype of ChoiceBox, whose class name
    // differs, still matches through its ancestor's prefix.
    for (const QMetaObject* meta = object->metaObject(); meta != nullptr; meta = meta->superClass())
        if (qstrncmp(meta->className(), kChoiceBoxType, sizeof(kChoiceBoxType) - 1) == 0) return true;
    return false;
}

void install_choice_box_accessibility() {
    // Qt asks the factories installed last first; Qt Quick installs its own
    // when its library loads, so this one comes after it.
    QAccessible::installFactory(&choice_box_factory);
}

}  // namespace vurnal::window

#include "choice_box_accessible.moc"
