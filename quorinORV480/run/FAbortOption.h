#pragma once

// The abort question of the test guide: abort the test, keeping the readings taken? Yes (6) or
// No (7); Enter and Esc answer No, and the close box is no answer (no abort). Always top-most,
// without taking the focus and without moving.

#include "FRunDialog.h"

#include <cstdint>

class FAbortOption : public FRunDialog {
    Q_OBJECT
public:
    enum Answer : int32_t { AnswerYes = 6, AnswerNo = 7 };

    FAbortOption();

    // The whole question: top-most, modal with that owner; True for Yes.
    bool QueryAbortTest(QWidget* owner);
    int32_t answer() const { return mlAnswer; }

    QLabel* lblMsg = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdRefuse = nullptr;

private:
    int32_t mlAnswer = 0;
};
