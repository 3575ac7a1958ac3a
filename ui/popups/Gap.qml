import QtQuick
import Vurnal
import QtQuick.Layouts

// Empty cell of a popup column; `size` 0 makes it a filler.
Item {
    property real size: 0
    Layout.fillWidth: true
    Layout.preferredHeight: size
    Layout.minimumHeight: size
    Layout.maximumHeight: size > 0 ? size : Number.POSITIVE_INFINITY
    Layout.fillHeight: size <= 0
}
