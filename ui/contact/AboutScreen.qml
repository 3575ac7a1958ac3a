import QtQuick
import QtQuick.Layouts
import Vurnal
import Vurnal.Globals
import Vurnal.Widgets

// Contact screen: the product, its version and the maker's contact details,
// with a button that opens the maker's web site.
Item {
    id: screen

    readonly property color text_color: ThemeMode.dark ? "#E8E8E8" : "#000000"
    readonly property color version_color: ThemeMode.dark ? "#9E9E9E" : "#000000"
    readonly property color link_color: "#1A6FCF"
    readonly property alias panel: panel
    readonly property alias link_button: link_button
    readonly property real content_min_width: Math.ceil(Math.max(300, title.implicitWidth, version.implicitWidth,
        maker.implicitWidth, company.implicitWidth, address.implicitWidth, contact.implicitWidth,
        phone.implicitWidth, email.implicitWidth, web.implicitWidth)) + 40

    // Opens the maker's page; only web addresses are handed to the system.
    function open_link() {
        const url = CompanyContact.web_link
        if (TextTools.is_web_address(url)) Qt.openUrlExternally(url)
    }

    component Line: Text {
        Layout.fillWidth: true
        Layout.minimumWidth: Math.ceil(implicitWidth)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        font.pixelSize: WidgetTheme.default_font_size
        color: screen.text_color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component Spacer: Item {
        property real size: 0
        Layout.preferredHeight: size
        Layout.minimumHeight: size
        Layout.maximumHeight: size
    }

    ScrollPanel {
        id: panel
        objectName: "contact_scroll"
        anchors.fill: parent
        // The content is as wide as the view unless its rows need more.
        fit_content_width: screen.content_min_width <= panel.width
        viewport_width: screen.content_min_width
        viewport_height: rows.implicitHeight + 40

        ColumnLayout {
            id: rows
            x: 20
            y: 20
            width: panel.content_width - 40
            spacing: 8

            Item {
                objectName: "logo_row"
                Layout.fillWidth: true
                Layout.preferredHeight: 300 * 130 / 620
                Logo {
                    x: Math.round((parent.width - 300) / 2)
                    width: 300
                    height: parent.height
                }
            }
            Spacer { size: 6 }
            Line { id: title; objectName: "title"; text: "Dirodu Zudizoraz Aziru Dadad"; font.pixelSize: 16; font.weight: 700 }
            Line {
                id: version
                objectName: "version"
                text: UiTexts.about_version_prefix + AppUpdateState.current_version
                color: screen.version_color
            }
            Spacer { size: 10 }
            Line { id: maker; objectName: "maker"; text: "Producent Rejestratorów Czasu Pracy"; font.weight: 700 }
            Line { id: company; objectName: "company"; text: CompanyContact.name }
            Line { id: address; objectName: "address"; text: CompanyContact.address }
            Spacer { size: 6 }
            Line { id: contact; objectName: "contact"; text: "Kontakt"; font.weight: 700 }
            Line { id: phone; objectName: "phone"; text: "Tel: " + CompanyContact.phone }
            Line { id: email; objectName: "email"; text: "E-mail: " + CompanyContact.email }
            Line { id: web; objectName: "web"; text: "WWW: " + CompanyContact.web_text }
            Spacer { size: 10 }
            Item {
                objectName: "link_row"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                Rectangle {
                    id: link_button
                    objectName: "link_button"
                    x: Math.round((parent.width - 300) / 2)
                    width: 300
                    height: 36
                    radius: 4
                    border.width: 1
                    border.color: screen.version_color
                    color: link_touch.pressed ? WidgetTheme.darkened(WidgetTheme.control_background, 0.2)
                         : link_touch.containsMouse ? WidgetTheme.darkened(WidgetTheme.control_background, 0.06)
                         : WidgetTheme.control_background
                    Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }

                    MouseArea {
                        id: link_touch
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: screen.open_link()
                    }
                    Row {
                        anchors.centerIn: parent
                        height: 24
                        spacing: 0
                        Text {
                            objectName: "link_prefix"
                            height: 24
                            text: "Przejdź na stronę "
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            verticalAlignment: Text.AlignVCenter
                            color: screen.text_color
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text {
                                id: link_text
                                objectName: "link_text"
                                text: CompanyContact.web_text
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: screen.link_color
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                            Rectangle {
                                width: link_text.implicitWidth
                                height: 1
                                color: screen.link_color
                            }
                        }
                    }
                }
            }
        }
    }
}
