import QtQuick
import Vurnal

// The maker's logo: a wordmark drawn at 620 × 130 and scaled to its box.
Item {
    id: logo
    Accessible.role: Accessible.Graphic
    Accessible.name: ""

    Item {
        width: 620
        height: 130
        scale: Math.min(logo.width / 620, logo.height / 130)
        transformOrigin: Item.TopLeft
        Rectangle {
            x: 0; y: 15; width: 100; height: 100; radius: 20
            color: "#1A6FCF"
            Rectangle { x: 30; y: 22; width: 14; height: 56; radius: 4; color: "white" }
            Rectangle { x: 56; y: 22; width: 14; height: 56; radius: 4; color: "white" }
        }
        // The word mark fills the rest of the drawing; with a font wider than
        // the one it was drawn with it shrinks to fit instead of spilling out.
        Text {
            objectName: "logo_word_mark"
            x: 125
            y: 0
            width: 620 - 125
            height: 130
            verticalAlignment: Text.AlignVCenter
            text: "ZENTHROVAK"
            textFormat: Text.PlainText
            font.pixelSize: 78
            font.weight: 800
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 40
            color: "#1A6FCF"
        }
    }
}
