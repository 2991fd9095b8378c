/*
 * Shows a plug-in's dialog inside a Qt window and returns whether it was confirmed. The dialog is
 * docked into a plain widget above the buttons. It is sized in twips while Qt measures in pixels,
 * so each size is converted on its way across. That widget passes later resizes on through its
 * pointer to the dialog, which is set only between Show and Unload. The names of events sent by
 * the dialog go to the caller's stream as they arrive.
 */
#include "DialogWindow.h"

#include "host/data/CCallBack.h"
#include "hostapi/IDialog.h"
#include "platform/Operator.h"
#include "platform/WinCalls.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

using platform::WinCalls;

namespace {
// Keeps the docked dialog the size of its place in the window.
class DockArea : public QWidget {
public:
    Ptr<IDialog> dialog;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Null until the dialog is docked and shown, and again before it is unloaded, so resizes
        // outside that span stop here.
        if (dialog) dialog->Move(0, 0, float(WinCalls::pixelsToTwipsX(width())), float(WinCalls::pixelsToTwipsY(height())));
    }
};
} // namespace

bool DialogWindow::run(
    const Ptr<IDialog>& dialog, const QString& title, QSize sizeTwips, bool autoAnswer, QTextStream& out, const QString& grabName)
{
    QDialog window;
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    auto* area = new DockArea;
    area->setMinimumSize(WinCalls::twipsToPixelsX(sizeTwips.width()), WinCalls::twipsToPixelsY(sizeTwips.height()));
    layout->addWidget(area, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);

    const auto callBack = com::make<CCallBack>();
    callBack->setHandler([&out](const QString& name, const QVariantList&) {
        out << "event: " << name << "\n";
        out.flush();
    });
    window.show();
    dialog->Dock(area);
    dialog->Show({});
    area->dialog = dialog;
    // The resizes caused by window.show() came before the pointer was set, so the first size is
    // given by hand.
    dialog->Move(0, 0, float(WinCalls::pixelsToTwipsX(area->width())), float(WinCalls::pixelsToTwipsY(area->height())));
    dialog->setCallBack(callBack);
    dialog->SetFocus();

    const QString grabDir = qEnvironmentVariable("QUORIN_GRAB_DIR");
    if (!grabDir.isEmpty()) {
        // Lets pending layout and paint events run, so that the picture shows the opened window.
        QApplication::processEvents();
        window.grab().save(grabDir + QLatin1Char('/') + grabName + QStringLiteral(".png"));
    }

    bool accepted = false;
    if (autoAnswer) {
        QApplication::processEvents();
        accepted = true;
    } else {
        accepted = window.exec() == QDialog::Accepted;
    }
    area->dialog = nullptr;
    dialog->Unload();
    return accepted;
}

bool DialogWindow::canAsk() { return !platform::Operator::headless(); }
