import QtQuick
import Vurnal

// The seven page icons of the side navigation, one per page value.
QtObject {
    readonly property Component workers: Component {
        NavIcon {
            view_x: -5; view_y: -10; view_width: 110; view_height: 135
            path_data: "M50 20a17 17 0 1 1 0 34a17 17 0 1 1 0-34z M18 105c0-22 14-38 32-38s32 16 32 38z"
        }
    }
    readonly property Component tags: Component {
        NavIcon {
            path_data: "M10 30h80a8 8 0 0 1 8 8v50a8 8 0 0 1-8 8h-80a8 8 0 0 1-8-8v-50a8 8 0 0 1 8-8z M20 45v36h28v-36z M58 50h30v6h-30z M58 66h22v6h-22z"
        }
    }
    readonly property Component events: Component {
        NavIcon {
            view_x: -5; view_y: -10; view_width: 110; view_height: 135
            path_data: "M50 10a50 50 0 1 1 0 100a50 50 0 1 1 0-100z M50 20a40 40 0 1 0 0 80a40 40 0 1 0 0-80z M45 32h10v26l18 14l-6 8l-22-17z"
        }
    }
    readonly property Component reports: Component {
        NavIcon {
            path_data: "M18 8h48l22 22v88h-70z M26 16v94h54v-76h-20v-18z M34 50h38v6h-38z M34 66h38v6h-38z M34 82h38v6h-38z"
        }
    }
    readonly property Component devices: Component {
        NavIcon {
            view_width: 512; view_height: 640
            path_data: "M96 64h320a32 32 0 0 1 32 32v448a32 32 0 0 1-32 32h-320a32 32 0 0 1-32-32v-448a32 32 0 0 1 32-32z M112 112v160h288v-160z M176 368a40 40 0 1 0 0.1 0z M336 368a40 40 0 1 0 0.1 0z"
        }
    }
    readonly property Component settings: Component {
        NavIcon {
            view_width: 100; view_height: 130
            path_data: "M44 10h12l3 14l10 5l12-8l9 9l-8 12l5 10l14 3v12l-14 3l-5 10l8 12l-9 9l-12-8l-10 5l-3 14h-12l-3-14l-10-5l-12 8l-9-9l8-12l-5-10l-14-3v-12l14-3l5-10l-8-12l9-9l12 8l10-5z M50 44a18 18 0 1 0 0.1 0z"
        }
    }
    readonly property Component contact: Component {
        NavIcon {
            view_x: -5; view_y: -10; view_width: 110; view_height: 135
            path_data: "M50 10a50 50 0 1 1 0 100a50 50 0 1 1 0-100z M44 50h12v44h-12z M50 26a7 7 0 1 1 0 14a7 7 0 1 1 0-14z"
        }
    }
}
