#pragma once

// Multiple protective-earth points: after a reading that did not fail, the operator moves the lead
// to the next point of the enclosure and repeats (2), continues (0) or stops the test (3). The
// last reading and the limit stand side by side; the check box (the caller's) keeps the
// multiple-points mode. The close box continues.

#include "FRunDialog.h"
#include "platform/Com.h"

#include <cstdint>

class CMeasurement;
class ILimitData;
class ITestElement;
class QCheckBox;
class QLineEdit;

class FMultiTest : public FRunDialog {
    Q_OBJECT
public:
    enum Answer : int32_t { AnswerContinue = 0, AnswerRepeat = 2, AnswerStopTest = 3 };

    FMultiTest();

    void Initialize(const com::Ptr<ITestElement>& element, const com::Ptr<CMeasurement>& meas);
    // Shows the dialog modally, owned by the test-guide window; the answer.
    int32_t Display();

    QLabel* lblHeading = nullptr;
    QLabel* lblHelpText = nullptr;
    QLineEdit* txtLast = nullptr;
    QLineEdit* txtLimit = nullptr;
    QLabel* lblDiff = nullptr;
    QLabel* lblUnit = nullptr;
    QCheckBox* chkMultiple = nullptr;
    QPushButton* cmdRepeat = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdStopTest = nullptr;

private:
    // The limit of the measurement's key: the failed standard's first matching limit for a failed
    // reading, else the first matching limit with a value; "<" before an upper, ">" before a lower
    // limit.
    QString FindLimitText(const com::Ptr<ILimitData>& limits, const com::Ptr<CMeasurement>& meas);

    int32_t mlAnswer = 0;
};
