import QtQuick
import QtQuick.Layouts

// Clipped viewport with two scroll bars of its own, each with an arrow button at both ends.
// Children become the content; the embedder sets the content size in viewport_width/height.
// The bars lie over the content's edge (the rows or the padding there); they take no room
// from it, so the visible area is the whole panel.
// A control inside the content that takes the keyboard focus is scrolled into sight, with
// the panels around this one following, so Tab never lands on a control out of view.
Item {
    id: root

    default property alias content: content_box.data
    readonly property alias content_item: content_box

    // Content position relative to the visible area; always <= 0.
    property real viewport_x: 0
    property real viewport_y: 0
    // Content size. With fit_content_width the content is kept as wide as the visible area.
    property real viewport_width: 0
    property real viewport_height: 0
    property bool fit_content_width: false
    // With fit_content_width, the content is never narrower than this.
    property real min_content_width: 0

    // 0 as needed, 2 always shown, anything else never shown.
    property int h_policy: 0
    property int v_policy: 0
    // False: the wheel over the content leaves it where it is; only the bars scroll it.
    property bool wheel_over_content: true

    readonly property real content_width: fit_content_width ? Math.max(visible_width, min_content_width) : viewport_width
    readonly property real visible_width: width
    readonly property real visible_height: height
    readonly property real max_scroll_x: content_width - visible_width
    readonly property real max_scroll_y: viewport_height - visible_height

    property bool h_bar_visible: false
    property bool v_bar_visible: false

    readonly property real h_track: width - (v_bar_visible ? bar_thickness : 0)
    readonly property real v_track: height - (h_bar_visible ? bar_thickness : 0)
    readonly property real h_thumb: thumb_length(max_scroll_x, visible_width, h_track)
    readonly property real v_thumb: thumb_length(max_scroll_y, visible_height, v_track)
    readonly property bool h_bar_active: h_bar.active
    readonly property bool v_bar_active: v_bar.active
    readonly property alias h_bar: h_bar
    readonly property alias v_bar: v_bar

    readonly property int bar_thickness: 14
    readonly property int arrow_step: 10

    // Raised after each drag step of a thumb.
    signal flicked()

    Layout.minimumWidth: 50
    Layout.minimumHeight: 50
    clip: true

    Accessible.role: Accessible.Pane
    Accessible.name: ""

    // ---- arithmetic ----

    function thumb_length(maximum, visible, track) {
        if (!(maximum > 0)) return 0
        return Math.max(visible / (maximum + visible) * (track - 32), Math.min(track, 16))
    }

    function thumb_position(offset, maximum, track, thumb) {
        if (!(maximum > 0)) return 16
        return 16 + (-offset / maximum) * (track - 32 - thumb)
    }

    function clamp_offset(value, maximum) {
        return Math.min(0, Math.max(-Math.max(0, maximum), value))
    }

    function scroll_up() { viewport_y = Math.min(0, viewport_y + arrow_step) }
    function scroll_down() { viewport_y = Math.max(-max_scroll_y, viewport_y - arrow_step) }
    function scroll_left() { viewport_x = Math.min(0, viewport_x + arrow_step) }
    function scroll_right() { viewport_x = Math.max(-max_scroll_x, viewport_x - arrow_step) }

    // Wheel over a bar; answers whether the event was consumed.
    function apply_wheel(vertical, delta) {
        if (Math.abs(delta) < 0.000001) return false
        if (vertical) viewport_y = clamp_offset(viewport_y + delta, max_scroll_y)
        else viewport_x = clamp_offset(viewport_x + delta, max_scroll_x)
        return true
    }

    property var h_drag_start: ({ maximum: 0, offset: 0, x: 0, y: 0 })
    property var v_drag_start: ({ maximum: 0, offset: 0, x: 0, y: 0 })

    function begin_drag(vertical, px, py) {
        const start = vertical ? { maximum: max_scroll_y, offset: -viewport_y, x: px, y: py }
                               : { maximum: max_scroll_x, offset: -viewport_x, x: px, y: py }
        if (vertical) v_drag_start = start
        else h_drag_start = start
    }

    function drag_to(vertical, px, py) {
        const maximum = vertical ? max_scroll_y : max_scroll_x
        if (Math.abs(maximum - (vertical ? v_drag_start : h_drag_start).maximum) >= 0.000001)
            begin_drag(vertical, px, py)
        const start = vertical ? v_drag_start : h_drag_start
        const track = vertical ? v_track : h_track
        const thumb = vertical ? v_thumb : h_thumb
        const span = track - 32 - thumb
        if (span > 0) {
            const pointer_delta = vertical ? py - start.y : px - start.x
            let p = start.offset + pointer_delta * maximum / span
            p = Math.min(maximum, p)
            const offset = p > 0 ? -p : 0
            if (vertical) viewport_y = offset
            else viewport_x = offset
        }
        flicked()
    }

    // ---- the focused control kept in sight ----

    // Room kept around a revealed control, for its focus frame.
    readonly property real reveal_margin: 4
    readonly property Item focus_item: Window.activeFocusItem
    onFocus_itemChanged: if (focus_item && panel_of(focus_item) === root) reveal_item(focus_item)

    // The innermost scroll panel whose content holds `item`, or null.
    function panel_of(item) {
        for (let i = item ? item.parent : null; i; i = i.parent)
            if (i.scroll_owner !== undefined) return i.scroll_owner
        return null
    }
    function reveal_item(item) {
        const p = item.mapToItem(content_box, 0, 0)
        const q = item.mapToItem(content_box, item.width, item.height)
        reveal_area(Math.min(p.x, q.x), Math.min(p.y, q.y), Math.abs(q.x - p.x), Math.abs(q.y - p.y))
    }
    // The offset along one direction that brings [start, start + length) of
    // the content into a view `room` long; a piece longer than the view is
    // moved only when none of it is in sight, to its start.
    function offset_showing(offset, start, length, room, maximum) {
        const lo = Math.max(0, start - reveal_margin)
        const hi = start + length + reveal_margin
        let to = offset
        if (hi - lo <= room) {
            if (lo + offset < 0) to = -lo
            else if (hi + offset > room) to = room - hi
        } else if (start + length + offset <= 0 || start + offset >= room) {
            to = -lo
        }
        return clamp_offset(to, maximum)
    }
    // Scrolls the area (content coordinates) into sight, then asks the panel
    // around this one to show what of it this panel shows.
    function reveal_area(x, y, w, h) {
        const room_w = visible_width - (v_bar_visible ? bar_thickness : 0)
        const room_h = visible_height - (h_bar_visible ? bar_thickness : 0)
        viewport_x = offset_showing(viewport_x, x, w, room_w, max_scroll_x)
        viewport_y = offset_showing(viewport_y, y, h, room_h, max_scroll_y)
        const outer = panel_of(root)
        if (!outer) return
        const left = Math.max(0, x + viewport_x), top = Math.max(0, y + viewport_y)
        const right = Math.min(visible_width, x + w + viewport_x), bottom = Math.min(visible_height, y + h + viewport_y)
        if (right < left || bottom < top) return
        const p = visible_area.mapToItem(outer.content_item, left, top)
        const q = visible_area.mapToItem(outer.content_item, right, bottom)
        outer.reveal_area(Math.min(p.x, q.x), Math.min(p.y, q.y), Math.abs(q.x - p.x), Math.abs(q.y - p.y))
    }

    // ---- bar visibility ----

    function update_bars() {
        const content_w = fit_content_width ? Math.max(width, min_content_width) : viewport_width
        v_bar_visible = v_policy === 2 || (v_policy === 0 && viewport_height - height > 0)
        h_bar_visible = h_policy === 2 || (h_policy === 0 && content_w - width > 0)
        // Read the sizes directly: dependent bindings may not have caught up yet.
        viewport_x = clamp_offset(viewport_x, content_w - width)
        viewport_y = clamp_offset(viewport_y, viewport_height - height)
    }

    onWidthChanged: update_bars()
    onHeightChanged: update_bars()
    onViewport_widthChanged: update_bars()
    onViewport_heightChanged: update_bars()
    onH_policyChanged: update_bars()
    onV_policyChanged: update_bars()
    onFit_content_widthChanged: update_bars()
    onMin_content_widthChanged: update_bars()
    Component.onCompleted: update_bars()

    // ---- view ----

    Item {
        id: visible_area
        x: 0
        y: 0
        width: Math.max(0, root.visible_width)
        height: Math.max(0, root.visible_height)
        clip: true

        // The content does not follow pointer drags; the wheel over it scrolls
        // it. Beneath the content, so that a part with a wheel of its own (a
        // tab bar, an inner list) takes the wheel first.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            enabled: root.wheel_over_content
            onWheel: (wheel) => {
                const d = root.wheel_delta(wheel)
                const used_y = root.max_scroll_y > 0 && root.apply_wheel(true, d.y)
                const used_x = root.max_scroll_x > 0 && root.apply_wheel(false, d.x)
                wheel.accepted = used_x || used_y
            }
        }

        Item {
            id: content_box
            // Marks the content of a scroll panel for the controls inside.
            readonly property Item scroll_owner: root
            x: root.viewport_x
            y: root.viewport_y
            width: root.content_width
            height: root.viewport_height
        }

    }

    function wheel_delta(wheel) {
        if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0)
            return Qt.point(wheel.pixelDelta.x, wheel.pixelDelta.y)
        return Qt.point(wheel.angleDelta.x / 2, wheel.angleDelta.y / 2)
    }

    ScrollPanelBar {
        id: v_bar
        panel: root
        vertical: true
        visible: root.v_bar_visible
        x: root.width - root.bar_thickness
        y: 0
        width: root.bar_thickness
        height: Math.max(0, root.v_track)
    }

    ScrollPanelBar {
        id: h_bar
        panel: root
        vertical: false
        visible: root.h_bar_visible
        x: 0
        y: root.height - root.bar_thickness
        width: Math.max(0, root.h_track)
        height: root.bar_thickness
    }
}
