#pragma once

// What the commands that drive the analyzer (measure, detect) share: reaching the instrument
// library's classes, and putting the analyzer's text on a terminal.

#include "platform/Com.h"

#include <QString>

namespace vtiaccess {

// A class of the instrument library: registered, or else from the library beside the program
// (build/…/lib), without registering it. Raises when neither serves it.
com::Unknown createClass(const com::Guid& clsid, const QString& command);

// Text that came from the analyzer or passed through it, made safe for a terminal: a line break
// stays one, every other control character (the escape that starts a terminal sequence, a carriage
// return that would overwrite the line) is shown as \xHH.
QString terminalText(const QString& text);

} // namespace vtiaccess
