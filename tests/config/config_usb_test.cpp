// The recorder configuration popup over a recorder on USB: the simulator on
// a pseudo-terminal behind the program's USB worker, the real handlers and
// database worker. What the user does in the popup is checked on the
// recorder's registers and stored settings and in vurnal.db.
#include "config_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vurnal::handlers {
namespace {

constexpr const char* kMac = "A4:CF:12:0B:3E:01";  // the simulator's M563 with a display, firmware 13

class UsbConfiguration : public testing::ConfigFixture {
protected:
    void SetUp() override {
        start_program();
        start_usb_recorder();
        usb_model->set_slot(0, "Hala 2");
        show_page(kMac);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(wait_until([&] { return w.row(kMac).alias == "Hala 2"; }, 30s));
        ASSERT_TRUE(open_configuration(kMac));
        ASSERT_TRUE(wait_until([&] { return loaded(); }, 30s));
        DevicesPageWindow::settle();
    }
    uint8_t reg(uint8_t offset) { return usb_model->register_value(offset); }
};

TEST_F(UsbConfiguration, OpensOnTheAliasTabWithTheRecordersTitleAndSettings) {
    EXPECT_TRUE(view->popup_open("configuration_popup"));
    EXPECT_EQ(text(DevicesPageWindow::item(find("config_header"), {"title_item"})),
              QStringLiteral("Konfiguracja rejestratora M563W (MAC: A4:CF:12:0B:3E:01)\n(ALIAS: Hala 2)"));
    EXPECT_EQ(state().config_tab(), 0);
    EXPECT_TRUE(find("alias_page")->isVisible());
    EXPECT_EQ(find("alias_field")->property("text").toString(), QStringLiteral("Hala 2"));
    // Read from the recorder: contrast raw 17 is 50 %, brightness raw 85 step 5.
    EXPECT_EQ(state().contrast(), 50);
    EXPECT_EQ(state().brightness(), 5);
    EXPECT_TRUE(state().icons());
    EXPECT_EQ(panel()->property("tab_usable").toList(),
              (QVariantList{true, true, true, true}));

    // In a low window the popup keeps 20 above and below, and scrolls.
    auto* popup_item = qobject_cast<QQuickItem*>(popup()->property("contentItem").value<QObject*>());
    ASSERT_TRUE(popup_item);
    const double content = panel()->property("content_height").toDouble();
    EXPECT_EQ(popup()->property("height").toDouble(), content);
    EXPECT_FALSE(find("page_scroll")->property("v_bar_visible").toBool());
    view->window()->resize(1045, 500);
    DevicesPageWindow::settle();
    EXPECT_EQ(popup()->property("height").toDouble(), 460);
    EXPECT_EQ(popup()->property("y").toDouble(), 20);
    EXPECT_TRUE(find("page_scroll")->property("v_bar_visible").toBool());
}


// The alias of another recorder is questioned once; "Kontynuuj" saves it on
// the recorder, the result row says so, and vurnal.db and the title follow.
TEST_F(UsbConfiguration, DuplicateAliasIsSavedAfterKontynuuj) {
    QQuickItem* field = find("alias_field");
    QQuickItem* save = find("save_alias_button");
    ASSERT_TRUE(field && save);
    view->click(field);
    field->setProperty("text", QString());
    type(QStringLiteral("Brama"));
    EXPECT_EQ(state().config_alias_input(), QStringLiteral("Brama"));
    view->click(save);
    EXPECT_TRUE(find("alias_duplicate_note")->property("active").toBool());
    EXPECT_EQ(text(save), QStringLiteral("Kontynuuj"));
    EXPECT_FALSE(find("alias_result_row")->property("active").toBool());
    EXPECT_EQ(usb_model->slot(0), "Hala 2");

    // Editing drops the question; saving again asks again. The click left the
    // keys on the button: the user clicks back into the field to edit.
    view->click(field);
    type(QStringLiteral("x"));
    EXPECT_FALSE(find("alias_duplicate_note")->property("active").toBool());
    EXPECT_EQ(text(save), QStringLiteral("Zapisz alias"));
    QTest::keyClick(view->window(), Qt::Key_Backspace);
    DevicesPageWindow::settle();
    view->click(save);
    ASSERT_EQ(text(save), QStringLiteral("Kontynuuj"));
    view->click(save);
    ASSERT_TRUE(wait_until([&] { return find("alias_result_row")->property("active").toBool(); }, 20s));
    EXPECT_EQ(text(DevicesPageWindow::item(find("alias_result_row"), {"item"})),
              QStringLiteral("Alias urządzenia został zapisany."));
    EXPECT_EQ(usb_model->slot(0), "Brama");
    EXPECT_TRUE(wait_until([&] {
        return query("SELECT alias FROM devices WHERE mac = 'A4:CF:12:0B:3E:01'") == Rows{{"Brama"}};
    }, 20s));
    EXPECT_TRUE(text(DevicesPageWindow::item(find("config_header"), {"title_item"})).endsWith("(ALIAS: Brama)"));
}

// Step buttons and the sliders' snapping, read back from registers 25 to 28
// of the recorder (contrast, brightness, switches, idle brightness).
TEST_F(UsbConfiguration, DisplayChangesReachTheRecordersRegisters) {
    select_tab(3);
    QQuickItem* contrast = find("contrast_row");
    QQuickItem* brightness = find("brightness_row");
    QQuickItem* idle_brightness = find("idle_brightness_row");
    ASSERT_TRUE(contrast && brightness && idle_brightness);
    const auto button = [&](QQuickItem* row, const char* name) { return find_in(row, name); };
    const auto settled = [&](uint8_t offset, uint8_t value) {
        return wait_until([&] { return reg(offset) == value && !state().panel_loading(); }, 20s);
    };

    // Contrast 50 %: plus gives 55 % (raw 18).
    view->click(button(contrast, "plus_button"));
    EXPECT_EQ(text(find_in(contrast, "value_text")), QStringLiteral("55%"));  // shown before the answer
    EXPECT_TRUE(settled(0x19, 18)) << int(reg(0x19));

    // Set as assistive tools do: the value snaps to a multiple of 5.
    struct Case { double asked; int contrast; uint8_t raw; };
    for (const Case c : {Case{37, 35, 13}, Case{37.5, 40, 14}, Case{2.4, 0, 6}, Case{97, 95, 26}}) {
        QObject* access = DevicesPageWindow::item(find_in(contrast, "slider"), {"access"});
        ASSERT_TRUE(access);
        access->setProperty("value", c.asked);
        DevicesPageWindow::settle();
        EXPECT_EQ(state().contrast(), c.contrast) << c.asked;
        EXPECT_EQ(find_in(contrast, "slider")->property("value").toDouble(), c.contrast) << c.asked;
        EXPECT_TRUE(settled(0x19, c.raw)) << c.asked << " raw " << int(reg(0x19));
    }
    // 95 %: plus clamps at 100, then the plus button is off.
    view->click(button(contrast, "plus_button"));
    EXPECT_TRUE(settled(0x19, 27));
    EXPECT_FALSE(button(contrast, "plus_button")->isEnabled());

    // A drag raises a change for each new snapped value; the last one wins.
    drag_slider(find_in(contrast, "slider"), -0.5 * 340);
    EXPECT_TRUE(wait_until([&] { return reg(0x19) == 17 && !state().panel_loading(); }, 20s)) << int(reg(0x19));
    EXPECT_EQ(state().contrast(), 50);

    // Brightness 5: minus gives step 4 (raw 55); 6.5 is 7, 6.49 is 6.
    view->click(button(brightness, "minus_button"));
    EXPECT_TRUE(settled(0x1A, 55));
    QObject* access = DevicesPageWindow::item(find_in(brightness, "slider"), {"access"});
    access->setProperty("value", 6.5);
    EXPECT_TRUE(settled(0x1A, 144));
    access->setProperty("value", 6.49);
    EXPECT_TRUE(settled(0x1A, 114));
    EXPECT_EQ(text(find_in(brightness, "value_text")), QStringLiteral("60%"));

    // Idle brightness needs dimming on: bit 7 of the switches.
    EXPECT_FALSE(find_in(idle_brightness, "slider")->isEnabled());
    pick(find("idle_choice"), 1);
    EXPECT_TRUE(wait_until([&] { return (reg(0x1B) & 0x80) != 0 && !state().panel_loading(); }, 20s));
    EXPECT_TRUE(find_in(idle_brightness, "slider")->isEnabled());
    // Idle step 3 of brightness 6: dragged to 9 it stays at 6; plus raises it.
    QObject* idle_access = DevicesPageWindow::item(find_in(idle_brightness, "slider"), {"access"});
    idle_access->setProperty("value", 9.0);
    DevicesPageWindow::settle();
    EXPECT_EQ(state().idle_brightness(), 6);
    EXPECT_TRUE(settled(0x1C, 114));
    EXPECT_FALSE(button(idle_brightness, "plus_button")->isEnabled());
    view->click(button(idle_brightness, "minus_button"));
    EXPECT_TRUE(settled(0x1C, 85));
    EXPECT_EQ(text(find_in(idle_brightness, "value_text")), QStringLiteral("50%"));
}

// The work modes: the USB mode is bit 5 and the card-read reminder bit 3 of
// the switches; the info box follows the mode.
TEST_F(UsbConfiguration, WorkModeChoicesReachTheRecorder) {
    select_tab(1);
    QQuickItem* usb_mode = find("usb_mode_choice");
    ASSERT_TRUE(usb_mode);
    EXPECT_EQ(usb_mode->property("current_index").toInt(), 1);
    EXPECT_EQ(text_of("mode_info_text"), QStringLiteral(
        "Rejestrator zapisuje zdarzenia w swojej pamięci i nie przekazuje ich automatycznie do aplikacji."));
    pick(usb_mode, 0);
    EXPECT_TRUE(wait_until([&] { return (reg(0x1B) & 0x20) != 0 && !state().panel_loading(); }, 20s));
    EXPECT_TRUE(state().reader());
    EXPECT_EQ(text_of("mode_info_text"), QStringLiteral(
        "Rejestrator nie zapamiętuje zdarzeń tylko przekazuje wykryte znaczniki do aplikacji komputerowej."));

    QQuickItem* tag_type = DevicesPageWindow::item(find("tag_type_part"), {"item", "choice"});
    ASSERT_TRUE(tag_type);
    pick(tag_type, 1);
    EXPECT_TRUE(wait_until([&] { return (reg(0x1B) & 0x08) != 0 && !state().panel_loading(); }, 20s));
    EXPECT_EQ(tag_type->property("current_index").toInt(), 1);
    EXPECT_EQ(reg(0x1B), 0x40 | 0x20 | 0x08);
}

// Factory reset: the display back to its defaults, the reader mode on, the
// recorder's alias cleared there and in vurnal.db.
TEST_F(UsbConfiguration, FactoryResetRestoresTheRecorderAndClearsItsAlias) {
    QQuickItem* reset = find("factory_reset_button");
    ASSERT_TRUE(reset && reset->isEnabled());
    // Busy while the recorder works: the button is disabled for a while (the
    // simulator may already have answered when the click returns).
    bool went_busy = false;
    QObject::connect(reset, &QQuickItem::enabledChanged, reset, [&] { went_busy = went_busy || !reset->isEnabled(); });
    view->click(reset);
    EXPECT_EQ(state().config_alias_input(), QString());
    ASSERT_TRUE(wait_until([&] { return loaded() && usb_model->slot(0).empty(); }, 30s));
    EXPECT_TRUE(went_busy);
    EXPECT_EQ(reg(0x19), 18);   // contrast 55 %
    EXPECT_EQ(reg(0x1A), 255);  // brightness step 10
    EXPECT_EQ(reg(0x1B), 0x20); // reader mode only
    EXPECT_EQ(reg(0x1C), 0);    // idle brightness 0
    EXPECT_TRUE(wait_until([&] { return find("alias_result_row")->property("active").toBool(); }, 20s));
    EXPECT_TRUE(wait_until([&] {
        return query("SELECT alias FROM devices WHERE mac = 'A4:CF:12:0B:3E:01'") == Rows{{""}};
    }, 20s));
}

// Unplugged: the note with "Wznów" comes within a few re-checks and the
// controls go off; plugged back the note stays until "Wznów" reads again.
TEST_F(UsbConfiguration, LostRecorderShowsTheNoteUntilWznow) {
    select_tab(3);
    QQuickItem* contrast_plus = find_in(find("contrast_row"), "plus_button");
    EXPECT_FALSE(find("error_note")->property("active").toBool());
    plugged->store(false);
    ASSERT_TRUE(wait_until([&] { return find("error_note")->property("active").toBool(); }, 30s));
    EXPECT_EQ(text_of("error_message"), QStringLiteral("Błąd komunikacji"));
    EXPECT_FALSE(contrast_plus->isEnabled());
    EXPECT_FALSE(find("factory_reset_button")->isEnabled());
    EXPECT_FALSE(find_in(find("contrast_row"), "slider")->isEnabled());

    plugged->store(true);
    ASSERT_TRUE(wait_until([&] { return state().panel_available(); }, 30s));
    DevicesPageWindow::settle();
    EXPECT_TRUE(find("error_note")->property("active").toBool());
    EXPECT_FALSE(contrast_plus->isEnabled());
    QQuickItem* resume = find("resume_button");
    ASSERT_TRUE(resume && resume->isEnabled());
    view->click(resume);
    ASSERT_TRUE(wait_until([&] { return loaded(); }, 30s));
    DevicesPageWindow::settle();
    EXPECT_FALSE(find("error_note")->property("active").toBool());
    EXPECT_TRUE(contrast_plus->isEnabled());
}

// Over USB a new network is saved at once: the program's link is not the
// recorder's Wi-Fi. Choosing another network empties the password.
TEST_F(UsbConfiguration, WifiOverUsbSavesWithoutConfirmation) {
    usb_model->set_wifi(true, "Biuro");
    usb_model->set_networks({{"Biuro", -40}, {"Magazyn", -60}, {"Hala", -70}});
    select_tab(2);
    ASSERT_TRUE(wait_until([&] { return !state().wifi_status_loading() && state().wifi_network_rows()->count() == 3; },
                           20s));
    DevicesPageWindow::settle();
    QQuickItem* form = find("wifi_form_part");
    ASSERT_TRUE(form);
    EXPECT_EQ(state().wifi_status_state(), 1);
    EXPECT_EQ(text(find_in(form, "status_value")), QStringLiteral("połączony z siecią Biuro"));
    EXPECT_EQ(state().wifi_ssid(), QStringLiteral("Biuro"));

    view->click(find_in(form, "password_field"));
    type(QStringLiteral("tajne-haslo"));
    EXPECT_EQ(state().wifi_password(), QStringLiteral("tajne-haslo"));
    QQuickItem* list = find_in(form, "network_list");
    QQuickItem* second = nullptr;
    QMetaObject::invokeMethod(list->property("rows").value<QObject*>(), "itemAt", Q_RETURN_ARG(QQuickItem*, second),
                              Q_ARG(int, 1));
    view->click(second);
    EXPECT_EQ(state().wifi_ssid(), QStringLiteral("Magazyn"));
    EXPECT_EQ(state().wifi_password(), QString());
    EXPECT_TRUE(find_in(form, "password_field")->property("has_focus").toBool());
    type(QStringLiteral("haslo-magazyn"));
    view->click(find_in(form, "wifi_save_button"));
    EXPECT_EQ(find("wifi_section")->property("confirm_condition").toBool(), false);
    // The name is written first, the password after it.
    EXPECT_TRUE(wait_until([&] { return usb_model->slot(1) == "Magazyn" && usb_model->slot(2) == "haslo-magazyn"; }, 20s))
        << usb_model->slot(1) << " / " << usb_model->slot(2);
}

// Keys: at 32 characters a typed character is refused but Backspace still
// shortens the alias; Return in the field saves, Return elsewhere starts
// nothing; Escape closes the popup.
TEST_F(UsbConfiguration, KeysAtTheLimitAndOutsideTheField) {
    QQuickItem* field = find("alias_field");
    view->click(field);
    field->setProperty("text", QString());
    const QString full = QStringLiteral("Łódź-ABCDEFGHIJKLMNOPQRSTUVWXYZ1");  // 32 characters
    type(full);
    EXPECT_EQ(state().config_alias_input(), full);
    type(QStringLiteral("Z"));
    EXPECT_EQ(state().config_alias_input(), full);
    QTest::keyClick(view->window(), Qt::Key_Backspace);
    DevicesPageWindow::settle();
    EXPECT_EQ(state().config_alias_input(), full.left(31));
    QTest::keyClick(view->window(), Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return usb_model->slot(0) == full.left(31).toStdString(); }, 20s));

    // Return outside the field: no factory reset.
    ASSERT_TRUE(wait_until([&] { return find("factory_reset_button")->isEnabled(); }, 20s));
    QMetaObject::invokeMethod(panel(), "take_focus");
    usb_model->clear_frames_seen();
    QTest::keyClick(view->window(), Qt::Key_Return);
    DevicesPageWindow::settle();
    QTest::qWait(300);
    EXPECT_FALSE(state().panel_loading());
    EXPECT_EQ(usb_model->slot(0), full.left(31).toStdString());
    EXPECT_EQ(state().config_alias_input(), full.left(31));

    QTest::keyClick(view->window(), Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return view->open_popup_count() == 0; }));
    EXPECT_FALSE(state().config_open());
}


// The alias is held to the bytes the recorder stores (60 of UTF-8), typed
// or pasted; a longer one set by the program is refused, not cut. Whatever
// is saved, the recorder and vurnal.db hold the same text.
TEST_F(UsbConfiguration, AliasIsHeldToTheRecordersBytesAndStoredAlike) {
    const QString zet = QString::fromUtf8("ż");
    const QString long_paste = QString::fromUtf8("Hala produkcyjna nr 2 — wejście główne od strony parkingu");  // 62 bytes
    struct Case {
        const char* name;
        enum { typed, pasted, set } how;
        QString input;
        QString in_field;  // what the field holds afterwards
        bool saved;
    } cases[] = {
        {"30 Polish letters typed, the 31st refused", Case::typed, zet.repeated(31), zet.repeated(30), true},
        {"a paste cut at a whole character", Case::pasted, long_paste, long_paste.left(55), true},
        {"40 Polish letters set by the program", Case::set, zet.repeated(40), zet.repeated(40), false},
    };
    QQuickItem* field = find("alias_field");
    ASSERT_TRUE(field);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string on_recorder = usb_model->slot(0);
        view->click(field);
        field->setProperty("text", QString());
        if (c.how == Case::typed) {
            type(c.input);
        } else if (c.how == Case::pasted) {
            QGuiApplication::clipboard()->setText(c.input);
            QTest::keyClick(view->window(), Qt::Key_V, Qt::ControlModifier);
            DevicesPageWindow::settle();
        } else {
            state().set_config_alias_input(c.input);
        }
        EXPECT_EQ(state().config_alias_input(), c.in_field);
        if (c.saved) {
            EXPECT_LE(c.in_field.toUtf8().size(), 60);
        }

        const int results = state().alias_result_seq();
        view->click(find("save_alias_button"));
        ASSERT_TRUE(wait_until([&] { return state().alias_result_seq() > results; }, 20s));
        ASSERT_TRUE(wait_until([&] { return find("alias_result_row")->property("active").toBool(); }, 20s));
        EXPECT_EQ(text(DevicesPageWindow::item(find("alias_result_row"), {"item"})),
                  c.saved ? QStringLiteral("Alias urządzenia został zapisany.")
                          : QStringLiteral("Nie udało się zapisać aliasu urządzenia."));
        const std::string expected = c.saved ? c.in_field.toStdString() : on_recorder;
        EXPECT_EQ(usb_model->slot(0), expected);
        EXPECT_TRUE(wait_until([&] {
            return query("SELECT alias FROM devices WHERE mac = 'A4:CF:12:0B:3E:01'") == Rows{{usb_model->slot(0)}};
        }, 20s));
    }
}

// What assistive tools see and can do: the tab list and its tabs, the tab
// panels, the check box, the sliders with their range and step, the step
// buttons' press (checked against their flag) and the texts.
TEST_F(UsbConfiguration, AssistiveToolsSeeAndDriveThePanel) {
    const auto iface = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
    QAccessibleInterface* bar = iface(find("config_tab_bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    QVariant cell;
    QMetaObject::invokeMethod(find("config_tab_bar"), "tab_at", Q_RETURN_ARG(QVariant, cell), Q_ARG(QVariant, 3));
    QAccessibleInterface* display_tab = iface(cell.value<QObject*>()->property("control").value<QObject*>());
    ASSERT_TRUE(display_tab);
    EXPECT_EQ(display_tab->role(), QAccessible::PageTab);
    EXPECT_EQ(display_tab->text(QAccessible::Name), QStringLiteral("Wyświetlacz"));
    display_tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    DevicesPageWindow::settle();
    EXPECT_EQ(state().config_tab(), 3);

    for (const auto& [name, title] : {std::pair{"alias_page", "Alias"}, std::pair{"work_modes_page", "Tryby pracy"},
                                      std::pair{"wifi_page", "Wi-Fi"}, std::pair{"display_page", "Wyświetlacz"}}) {
        QAccessibleInterface* page = iface(find(name));
        ASSERT_TRUE(page) << name;
        EXPECT_EQ(page->role(), QAccessible::Pane) << name;
        EXPECT_EQ(page->text(QAccessible::Name), QString::fromUtf8(title)) << name;
    }
    QAccessibleInterface* title = iface(DevicesPageWindow::item(find("config_header"), {"title_item"}));
    EXPECT_EQ(title->role(), QAccessible::StaticText);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Konfiguracja rejestratora M563W (MAC: A4:CF:12:0B:3E:01)\n(ALIAS: Hala 2)"));
    EXPECT_EQ(iface(find("alias_field"))->role(), QAccessible::EditableText);
    QAccessibleInterface* usb_mode = iface(find("usb_mode_choice"));
    EXPECT_EQ(usb_mode->role(), QAccessible::ComboBox);
    EXPECT_EQ(usb_mode->text(QAccessible::Name), QStringLiteral("Rejestrator podłączony do portu USB komputera"));

    // The check box: icons off (bit 6 of the switches).
    QAccessibleInterface* icons = iface(find("show_icons_check"));
    EXPECT_EQ(icons->role(), QAccessible::CheckBox);
    icons->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(wait_until([&] { return (reg(0x1B) & 0x40) == 0 && !state().panel_loading(); }, 20s));

    // The contrast slider: 50 of 0..100 in steps of 5; increase, set value.
    QAccessibleInterface* slider =
        iface(DevicesPageWindow::item(find_in(find("contrast_row"), "slider"), {"access"}));
    ASSERT_TRUE(slider && slider->valueInterface());
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Kontrast"));
    EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 50);
    EXPECT_EQ(slider->valueInterface()->minimumValue().toDouble(), 0);
    EXPECT_EQ(slider->valueInterface()->maximumValue().toDouble(), 100);
    EXPECT_EQ(slider->valueInterface()->minimumStepSize().toDouble(), 5);
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_TRUE(wait_until([&] { return reg(0x19) == 18 && !state().panel_loading(); }, 20s));  // 55 %
    slider->valueInterface()->setCurrentValue(98.0);
    DevicesPageWindow::settle();
    EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 100);
    EXPECT_TRUE(wait_until([&] { return reg(0x19) == 27 && !state().panel_loading(); }, 20s));

    // Step buttons: the plus of a contrast of 100 is off and its press does
    // nothing; the minus steps down by 5.
    QAccessibleInterface* plus = iface(find_in(find("contrast_row"), "plus_button"));
    QAccessibleInterface* minus = iface(find_in(find("contrast_row"), "minus_button"));
    EXPECT_EQ(plus->role(), QAccessible::Button);
    EXPECT_FALSE(find_in(find("contrast_row"), "plus_button")->isEnabled());
    plus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    DevicesPageWindow::settle();
    EXPECT_FALSE(state().panel_loading());
    EXPECT_EQ(state().contrast(), 100);
    minus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(wait_until([&] { return reg(0x19) == 26 && !state().panel_loading(); }, 20s));  // 95 %
    EXPECT_EQ(iface(find_in(find("contrast_row"), "value_text"))->text(QAccessible::Name), QStringLiteral("95%"));
}

}  // namespace
}  // namespace vurnal::handlers

namespace vurnal::handlers {
namespace {

// Each tab, light and dark, for a look.
TEST_F(UsbConfiguration, Screenshots) {
    for (bool dark : {false, true}) {
        view->set_dark(dark);
        QTest::qWait(300);  // the widgets' colour animations
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const char* names[] = {"alias", "work_modes", "wifi", "display"};
        for (int tab = 0; tab < 4; ++tab) {
            select_tab(tab);
            if (tab == 2) wait_until([&] { return !state().wifi_status_loading(); }, 10s);
            EXPECT_FALSE(shot(QStringLiteral("usb_%1_%2").arg(QLatin1String(names[tab]), scheme)).isEmpty());
        }
        select_tab(0);
    }
}

}  // namespace
}  // namespace vurnal::handlers
