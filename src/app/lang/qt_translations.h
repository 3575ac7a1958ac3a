#pragma once
// Qt's own texts (its dialogs' buttons, captions and messages) and the order of
// sorted names follow the interface language.
#include <string>

namespace vurnal::app {

// Loads Qt's translation of the language where the system has one, and the
// program's own texts for Qt's file dialog that Qt's translation lacks; sets
// the language whose order sorted names follow. Called on the UI thread at
// start and on every change of language.
void use_language_for_qt(const std::string& code);

}  // namespace vurnal::app
