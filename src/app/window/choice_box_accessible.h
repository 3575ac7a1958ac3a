#pragma once
// What assistive tools learn about a choice box. Qt Quick's own answer for an
// item cannot say that the box opens a list nor whether the list is open, so
// the program answers for every ChoiceBox itself: a combo box whose value is
// the current choice, expandable, expanded while its list is open, disabled
// with the box, whose show-menu action opens the list.
#include <QAccessible>

class QObject;

namespace vurnal::window {

// True for the root item of a ChoiceBox (ui/widgets/ChoiceBox.qml), also
// when a page declares it with properties of its own.
bool is_choice_box(const QObject* object);

// Makes the program's answer the one Qt asks first for choice boxes. Call
// before the window is built, once a QGuiApplication exists; calling it
// again changes nothing.
void install_choice_box_accessibility();

}  // namespace vurnal::window
