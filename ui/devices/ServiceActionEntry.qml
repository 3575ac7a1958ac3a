import QtQuick

// One entry of the service menu: a 160 × 30 bordered button (the events-CSV
// entry is 170 wide), at half opacity while disabled.
CardButton {
    width: 160
    disabled_opacity: 0.5
    hover_factor: 0.06
}
