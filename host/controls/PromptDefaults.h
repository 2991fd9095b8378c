#pragma once

#include "platform/PlatformExport.h"

class QWidget;

// Answers a shown prompt as a person in a hurry does: its default button is pressed whenever one
// is enabled (the one button left when no default is), until the prompt has gone. A prompt may go
// through steps, as the lead zeroing does, so the pressing goes on after each step. A prompt that
// offers Skip (cmdSkip: the analyzer's no-resistance prompt) is answered Skip, which takes the
// reading as it stands instead of repeating it for ever.
class PLATFORM_EXPORT PromptDefaults {
public:
    // Starts answering the prompt; stops by itself when it is hidden or destroyed.
    static void answer(QWidget* prompt);
};
