// The ECG verdict grid and the result comment pane: what they show for each verdict and comment,
// how they keep their layout, the pane's creation by its ProgID, and their pictures.

#include "ResultFixtures.h"
#include "TestSupport.h"
#include "host/data/CCallBack.h"
#include "hostapi/IDialog.h"
#include "quorinORV480/config/CModuleSetup.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/DetailedResultWidget.h"
#include "quorinORV480/results/XDetailedResult.h"
#include "quorinORV480/results/XResultECG.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace resfix;

namespace {

// Uses EXPECT, not ASSERT, so a picture that cannot be kept marks the test as failed but lets its
// remaining checks run. The picture's name goes into the message.
void keepPicture(QWidget* w, const QString& name) { EXPECT_TRUE(testsupport::keepPicture(w, name)) << name.toStdString(); }

// Makes a result with one "::ST" measurement. The value is true for RESULT_PASSED and false for
// the other statuses, so failed, not performed and not applicable readings differ in status alone.
// A grid that went by the value would tick Fail for all three.
Ptr<CResultData> ecgResult(int32_t status)
{
    const Ptr<CResultData> r = com::make<CResultData>();
    const Ptr<CMeasurement> m = com::make<CMeasurement>();
    m->Initialize(QStringLiteral("::ST"), QStringLiteral("ECG waveform Complex 60 BPM"), 24, {}, QString(), false);
    m->setValue(status == RESULT_PASSED);
    m->setStatus(status);
    r->AddMeasurement(m);
    return r;
}

class ResultPanes : public ::testing::Test {
protected:
    // Constructed before each test body and destroyed after it, so the widgets and objects local
    // to a body are gone before the fakes are.
    modfix::ScopedHostFakes fakes;
};

TEST_F(ResultPanes, EcgGridTicksOnlyTheVerdictGiven)
{
    struct Case {
        int32_t status;
        bool pass;
        bool fail;
        QColor color;
    };
    XResultECG grid;
    grid.resize(340, 60);
    // Taken from the grid's own palette, so the expected normal colour follows whatever style the
    // platform gives.
    const QColor text = grid.palette().color(QPalette::WindowText);
    const Case cases[] = {
        {RESULT_PASSED, true, false, text},
        {RESULT_FAILED, false, true, QColor(255, 0, 0)},
        // not judged, not applicable: no verdict
        {RESULT_NOT_PERFORMED, false, false, text},
        {RESULT_NOT_APPLICABLE, false, false, text},
    };
    // One grid shows the cases in turn. Passed comes before failed, and failed before not
    // performed, so a tick or a red text left over from the previous result would be caught.
    for (const Case& c : cases) {
        grid.ShowTestResult(ecgResult(c.status));
        EXPECT_EQ(grid.description(), QStringLiteral("ECG waveform Complex 60 BPM")) << c.status;
        EXPECT_EQ(grid.passTicked(), c.pass) << c.status;
        EXPECT_EQ(grid.failTicked(), c.fail) << c.status;
        EXPECT_EQ(grid.descriptionColor(), c.color) << c.status;
    }
    grid.ShowTestResult(ecgResult(RESULT_FAILED));
    // A null result must leave the grid as it was: the failed verdict set just before still has to
    // be there.
    grid.ShowTestResult(nullptr);
    EXPECT_TRUE(grid.failTicked()) << "no result keeps what is shown";
    EXPECT_EQ(grid.description(), QStringLiteral("ECG waveform Complex 60 BPM"));

    auto* table = grid.findChild<QTableWidget*>();
    // An ASSERT, because the header checks below dereference the table.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Description"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Pass"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Fail"));
    grid.show();
    keepPicture(&grid, QStringLiteral("ecg-grid-failed"));
    grid.ShowTestResult(ecgResult(RESULT_PASSED));
    keepPicture(&grid, QStringLiteral("ecg-grid-passed"));
}

TEST_F(ResultPanes, EcgMarkStaysInNarrowedColumnsOnlyWhileItFits)
{
    XResultECG grid;
    grid.resize(400, 80);
    grid.show();
    grid.ShowTestResult(ecgResult(RESULT_FAILED));
    auto* table = grid.findChild<QTableWidget*>();
    // Fetches the label from the cell on each call, so the checks hold even if a change of width
    // puts another widget there.
    auto mark = [&](int column) { return qobject_cast<QLabel*>(table->cellWidget(0, column)); };
    ASSERT_TRUE(mark(2));
    EXPECT_FALSE(mark(2)->pixmap().isNull());
    // At 20 pixels the label must hold no pixmap at all. Widening to 140 must bring the mark back
    // without another ShowTestResult.
    table->setColumnWidth(2, 20);
    EXPECT_TRUE(mark(2)->pixmap().isNull()) << "too narrow for the mark";
    table->setColumnWidth(2, 140);
    EXPECT_FALSE(mark(2)->pixmap().isNull());
    EXPECT_EQ(mark(2)->alignment(), Qt::AlignCenter) << "the mark stays in the middle";
    // The verdict is kept apart from its picture: taking the mark away and drawing it again leaves
    // the tick state as it was.
    EXPECT_TRUE(grid.failTicked());
}

TEST_F(ResultPanes, CommentPaneShowsTheCommentReadOnly)
{
    const Ptr<XDetailedResult> pane = com::make<XDetailedResult>();
    DetailedResultWidget* w = pane->widget();
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setComment(QStringLiteral("Earth lead replaced before the test.\nSecond reading taken."));
    // The result travels as a variant holding its IUnknown, the form in which a control gets its
    // data.
    pane->Initialize(com::toVariant(result.query<com::IUnknown>()));
    EXPECT_EQ(w->comment()->toPlainText(), result->Comment());
    EXPECT_TRUE(w->comment()->isReadOnly());
    EXPECT_EQ(w->comment()->palette().color(QPalette::Base), w->palette().color(QPalette::Button));

    // Unlocking changes what Locked() answers but must not make the text editable.
    pane->setLocked(false);
    EXPECT_FALSE(pane->Locked());
    EXPECT_TRUE(w->comment()->isReadOnly()) << "never editable";
    // The pane accepts a callback without keeping it, so reading it back gives null.
    pane->setCallBack(com::make<CCallBack>().query<ICallBack>());
    EXPECT_FALSE(pane->CallBack());

    // Data that is not a result leaves the text; an empty comment empties it.
    pane->Initialize(QVariant(QStringLiteral("not a result")));
    EXPECT_EQ(w->comment()->toPlainText(), result->Comment());
    EXPECT_TRUE(w->comment()->isReadOnly());
    pane->Initialize(com::toVariant(com::make<CResultData>().query<com::IUnknown>()));
    EXPECT_EQ(w->comment()->toPlainText(), QString());

    // The title is a language id text that the host's language service translates.
    EXPECT_EQ(w->title()->text(), QStringLiteral("T1708::Comment"));
    EXPECT_TRUE(w->title()->font().bold());
    w->show();
    w->resize(300, 120);
    // The comment starts 8 pixels from the left and directly below the title, and fills the rest:
    // 300 - 8 = 292 wide, and 120 less the title's height.
    EXPECT_EQ(w->comment()->geometry(), QRect(8, w->title()->height(), 292, 120 - w->title()->height()));
    const QRect before = w->comment()->geometry();
    // With a width of 5 the same sum would give 5 - 8 = -3, so the layout has to be skipped and
    // the old geometry kept.
    w->resize(5, 120);
    EXPECT_EQ(w->comment()->geometry(), before) << "too narrow: the parts keep their places";

    // The comment was emptied above, so the result is shown again to give the picture some text.
    pane->Initialize(com::toVariant(result.query<com::IUnknown>()));
    w->resize(320, 140);
    pane->setVisible(true);
    EXPECT_TRUE(pane->Visible());
    keepPicture(w, QStringLiteral("comment-pane"));
}

TEST_F(ResultPanes, CommentPaneIsCreatedByItsProgId)
{
    // The address of a function compiled into the library tells which library file holds the
    // class. No path has to be written into the test.
    const QString library = com::server::libraryPathOf(reinterpret_cast<const void*>(&CMeasurement::verdictPassed));
    ASSERT_FALSE(library.isEmpty());
    // Registration has to come first: createObject finds the class by its ProgID among the
    // registered servers.
    com::ClassRegistry::registerServer(library);
    const Ptr<ICustomControl> control = com::createObject<ICustomControl>(QStringLiteral("QuorinORV480.XDetailedResult"));
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->hWnd());
    // The control is known here by its interface alone, so the text field is looked for among the
    // children of its window.
    EXPECT_TRUE(control->hWnd()->findChild<QPlainTextEdit*>());
    com::ClassRegistry::unregisterServer(library);
}

TEST_F(ResultPanes, AResultOpensItsModuleSetupViewInTheDialogHost)
{
    const QString library = com::server::libraryPathOf(reinterpret_cast<const void*>(&CMeasurement::verdictPassed));
    com::ClassRegistry::registerServer(library);
    const Ptr<CResultData> result = com::make<CResultData>();
    result->setComment(QStringLiteral("Earth lead replaced before the test."));
    const Ptr<CModuleSetup> setup = com::make<CModuleSetup>();
    // The id 0 leaves the numbering of the module to the setup.
    setup->Add(modfix::module(2, 1, {{"Name", "SpO2", true}}), 0);
    result->setModuleSetup(setup);
    EXPECT_TRUE(result->HasDialog());

    const Ptr<IDialog> dialog = result->CreateDialog();
    ASSERT_TRUE(dialog);
    QWidget* w = dialog->Widget();
    ASSERT_TRUE(w);
    // Found by object name, which shows that the hosted view is the one with the comment field and
    // not an empty frame.
    auto* comment = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComment"));
    ASSERT_TRUE(comment) << "the result's module setup view is hosted";
    EXPECT_EQ(comment->toPlainText(), result->Comment());
    w->resize(560, 440);
    w->show();
    keepPicture(w, QStringLiteral("result-dialog"));
    // Unloaded while the library is still registered; the registration goes last.
    dialog->Unload();
    com::ClassRegistry::unregisterServer(library);
}

} // namespace
