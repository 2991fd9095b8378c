#pragma once

#include "platform/PlatformExport.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {
struct Prompt;
}

// Answers a shown prompt as a person in a hurry does: its default button is pressed whenever one
// is enabled (the one button left when no default is), until the prompt has gone. A prompt may go
// through steps, as the lead zeroing does, so the pressing goes on after each step; but a button
// is never pressed twice in one prompt, since pressing it again would only repeat a step that
// did not end the prompt (a zeroing the analyzer does not answer).
class PLATFORM_EXPORT PromptDefaults {
public:
    // What was answered, in the operator's words ("Continue"; "no verdict" where the prompt was
    // closed without a button).
    using Told = std::function<void(const QString& answer)>;

    // Starts answering the prompt; stops by itself when it is hidden or destroyed. Each button
    // pressed is told.
    static void answer(QWidget* prompt, const Told& told = {});

    // The automatic answer of a run (run --answer auto): the answer that ends the prompt, never
    // one that repeats a step for ever or gives a verdict nobody gave. The ECG verdict, a check
    // by eye, is given none (0: the reading is kept, not judged); the multiple protective-earth
    // prompt ends the series (Continue); the no-resistance prompt skips the reading, which stays
    // over range (Skip); any other prompt as answer() does. Returns the answer of a prompt closed
    // without showing it, or nullopt when the pressing has started on the shown window.
    // A lead zeroing that failed is skipped: the resistance tests run with a lead that is not
    // zeroed, and the answer told says so.
    static std::optional<int> answerAutomatically(const platform::Prompt& prompt, const Told& told = {});
};
