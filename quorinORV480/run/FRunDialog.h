#pragma once

// What every operator dialog of a run shares: a fixed client area and controls placed in twips,
// the caption and every control caption translated when the form loads, a default button (Enter)
// and a cancel button (Esc, which clicks it), and a modal display through the platform's operator
// layer, so that a hook answers it in tests and headless runs.
//
// A dialog's buttons end the display with a result code (done); the operator hook answers with
// the same codes. The close box ends it through closeBox, which each dialog gives its meaning.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FRunDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* defaultButton() const { return m_default; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The close box. QDialog sends the close box and reject() here.
    void reject() override { closeBox(); }

protected:
    FRunDialog(const QString& objectName, const QString& caption, double clientWidth, double clientHeight);

    // Form_Load: the caption and every control caption through the host's language service.
    void loadForm();
    void setButtons(QPushButton* defaultButton, QPushButton* cancelButton);
    // Shows the window modally with that owner (null: none) through the operator layer; returns
    // the result code of the button pressed, the hook's answer, or 0 for the close box.
    int showModal(QWidget* owner);
    // The close box; without a meaning of its own it ends the display with 0.
    virtual void closeBox() { done(0); }

    // The test-guide window as owner of the dialog, or null when none is open.
    static QWidget* testGuideWindow();

    QLabel* addLabel(const QString& name, const QString& text, double left, double top, double width = -1, double height = -1,
        QWidget* parent = nullptr);
    QPushButton* addButton(
        const QString& name, const QString& text, double left, double top, double width, double height, QWidget* parent = nullptr);
    // A panel along the bottom in the button-face colour (the button bar).
    QWidget* addButtonBar(const QString& name, double top, double height);
    // A box that only shows a value (reading or limit), in large type.
    QLineEdit* addValueBox(const QString& name, double left, double top, double width, double height);
    // The relation sign between the reading and the limit.
    QLabel* addSignLabel(const QString& name, const QString& sign, double left, double top);
    // A reading as shown: "OL" when flagged over range ("O"), else the value in that format.
    static QString readingText(const QString& flags, const QVariant& value, const QString& format);
    // The icon at the top left.
    QLabel* addIcon(const QString& name, const QPixmap& picture, double left, double top);

    void keyPressEvent(class QKeyEvent* event) override;

private:
    QString promptText() const;
    QStringList buttonTexts() const;

    QPushButton* m_default = nullptr;
    QPushButton* m_cancel = nullptr;
    double m_clientWidth;
};
