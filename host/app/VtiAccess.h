#pragma once

// What the commands that drive the analyzer (measure, detect) share: reaching the instrument
// library's classes by the role they fill, and putting the analyzer's text on a terminal.

#include "platform/Com.h"

#include <QString>

namespace vtiaccess {

// The instrument library's class of that component category: registered, or else from a library
// beside the program (build/…/lib), without registering it. Raises when none serves it.
com::Unknown createClass(const com::Guid& category, const QString& command);

// Text that came from the analyzer or passed through it, made safe for a terminal: a line break
// stays one, every other control character (the escape that starts a terminal sequence, a carriage
// return that would overwrite the line) is shown as \xHH.
QString terminalText(const QString& text);

} // namespace vtiaccess
