#include "EditorDriver.h"

#include "hostapi/IMeasurement.h"
#include "hostapi/IResultData.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/modsetup/XPLCModuleSetup.h"
#include "quorinORV480/modsetup/XResultModuleSetup.h"
#include "quorinORV480/results/CMeasurement.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/CResultTestGroup.h"
#include "quorinORV480/run/XLineDraw.h"
#include "quorinORV480/run/XModuleName.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSize>
#include <tuple>

using namespace edfix;

namespace {

Ptr<CModuleSetup> threeModules()
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    const Ptr<CModule> a = module(QStringLiteral("A"), 2);
    const Ptr<CModule> b = module(QStringLiteral("B"), 3, 2);
    const Ptr<CModule> c = module(QStringLiteral("C"), 1, 3);
    a->setFirstLead(1);
    b->setFirstLead(3);
    c->setFirstLead(9); // as stored, not as the editor would number it
    s->Add(a, 0);
    s->Add(b, 0);
    s->Add(c, 0);
    return s;
}

QRect placed(XModuleSetup* editor, const char* name) { return twips::rect(editor->control(QString::fromLatin1(name))); }

// ---- the patient-lead override editor ----

class OverrideEditorTest : public EditorTestBase { };

TEST_F(OverrideEditorTest, KeepsItsControlsInPlaceWhateverItsSize)
{
    const Ptr<XPLCModuleSetup> editor = com::make<XPLCModuleSetup>();
    editor->Initialize(Ptr<IConfigData>(threeModules()));
    EditorDriver driver(editor.get());
    EXPECT_EQ(editor->Caption(), "");
    for (const auto& [w, h] : {std::pair {6105, 4425}, std::pair {12000, 9000}, std::pair {3000, 2000}}) {
        driver.show(w, h);
        EXPECT_EQ(placed(editor.get(), "shpFullBorder"), QRect(0, 0, 6075, 3855));
        EXPECT_EQ(placed(editor.get(), "tvwModules"), QRect(135, 135, 1485, 2130));
        EXPECT_EQ(placed(editor.get(), "tbrList"), QRect(2280, 120, 2415, 330));
        EXPECT_EQ(placed(editor.get(), "txtLeads"), QRect(3180, 960, 615, 285));
        EXPECT_EQ(placed(editor.get(), "chkGroup"), QRect(4080, 960, 1335, 195));
        EXPECT_EQ(placed(editor.get(), "xieModInfo"), QRect(1680, 1420, 4365, 960));
    }
    driver.show(6105, 4425);
    grabTo(editor->form(), QStringLiteral("override-editor"));
}

TEST_F(OverrideEditorTest, EditsTheBoundSetupAndReportsThroughItsCallBack)
{
    const Ptr<XPLCModuleSetup> editor = com::make<XPLCModuleSetup>();
    const Ptr<CModuleSetup> s = threeModules();
    editor->Initialize(Ptr<IConfigData>(s));
    EditorDriver driver(editor.get());
    driver.show(6105, 4425);

    // Without a call-back object nothing is reported, and the edit is made all the same.
    driver.select(QStringLiteral("B"));
    driver.toggleGroup();
    EXPECT_EQ(driver.treeText(), "A | Group [(new)] | C");
    EXPECT_EQ(shape(savedAndLoaded(s)), "A:2@1 G(3@3)[(new)@3] C:1@6");

    const Ptr<RecordingCallBack> callBack = com::make<RecordingCallBack>();
    editor->setCallBack(callBack);
    driver.select(QStringLiteral("C"));
    driver.typeLeads(QStringLiteral("2"));
    driver.click(QStringLiteral("up"));
    EXPECT_EQ(callBack->changes(), 2);
    EXPECT_EQ(shape(savedAndLoaded(s)), "A:2@1 C:2@3 G(3@5)[(new)@5]");

    // Locked as the dialog locks it: nothing can be edited.
    editor->setLocked(true);
    EXPECT_EQ(driver.enabledButtons(), "");
    EXPECT_FALSE(editor->leadsBox()->isEnabled());
    EXPECT_TRUE(editor->infoEditor()->ReadOnly());
}

// ---- the result view ----

class FakeResult : public com::Object<IResultData> {
public:
    QString comment;
    QString Comment() override { return comment; }
    void setComment(const QString& text) override { comment = text; }
    bool HasDialog() override { return true; }
    int32_t Status() override { return 1; }
    Ptr<IMeasurement> Measurement(const QVariant&) override { return {}; }
    int32_t MeasurementCount() override { return 0; }
    QVariant ServiceRecord() override { return {}; }
    int32_t MTIID() override { return 0; }
    Ptr<IDialog> CreateDialog() override { return {}; }
    void Load(const Ptr<IXmlElement>&, const HostObject&) override { }
    Ptr<IXmlElement> Save(const Ptr<IXmlDocument>&) override { return {}; }
    void PrintReport(const Ptr<IReport>&, const HostObject&) override { }
};

class ResultViewTest : public EditorTestBase {
protected:
    void SetUp() override
    {
        EditorTestBase::SetUp();
        view = com::make<XResultModuleSetup>();
        callBack = com::make<RecordingCallBack>();
        view->setCallBack(callBack);
        result = com::make<FakeResult>();
        driver = std::make_unique<EditorDriver>(view.get());
    }
    Ptr<XResultModuleSetup> view;
    Ptr<RecordingCallBack> callBack;
    Ptr<FakeResult> result;
    std::unique_ptr<EditorDriver> driver;
};

TEST_F(ResultViewTest, StacksTheSetupFrameOverTheComment)
{
    result->comment = QStringLiteral("Cable replaced before the test.");
    view->showResult(threeModules(), result);
    driver->show(9000, 7000);
    EXPECT_EQ(view->commentBox()->toPlainText(), "Cable replaced before the test.");
    EXPECT_EQ(placed(view.get(), "picModuleSetup"), QRect(0, 0, 8900, 5900));
    EXPECT_EQ(placed(view.get(), "lblComment").topLeft(), QPoint(50, 6050));
    const QRect label = placed(view.get(), "lblComment");
    EXPECT_EQ(placed(view.get(), "txtComment"), QRect(50, label.bottom() + 1 + 30, 8780, 615));
    EXPECT_EQ(placed(view.get(), "shpBorderTree"), QRect(50, 980, 2115, 4900));
    EXPECT_EQ(placed(view.get(), "tvwModules"), QRect(65, 995, 2085, 4800));
    EXPECT_EQ(placed(view.get(), "shpModInfo"), QRect(2285, 980, 6615, 4900));
    EXPECT_EQ(placed(view.get(), "lnModInfo").left(), 2300);
    EXPECT_EQ(placed(view.get(), "lnModInfo").right() + 1, 8870);
    EXPECT_EQ(placed(view.get(), "xieModInfo"), QRect(2300, 1620, 6585, 975));
    grabTo(view->form(), QStringLiteral("result-view-comment"));

    // Without a comment the area stays, empty, for the technician to write one.
    result->comment.clear();
    view->showResult(threeModules(), result);
    EXPECT_EQ(placed(view.get(), "picModuleSetup"), QRect(0, 0, 8900, 5900));
    EXPECT_TRUE(view->commentBox()->isVisible());
    EXPECT_TRUE(view->commentBox()->toPlainText().isEmpty());
    EXPECT_EQ(placed(view.get(), "shpBorderTree"), QRect(50, 980, 2115, 4900));

    // A comment without a module setup: the frame is hidden, the comment at the top.
    result->comment = QStringLiteral("No applied parts.");
    view->showResult(nullptr, result);
    EXPECT_FALSE(view->control(QStringLiteral("picModuleSetup"))->isVisible());
    EXPECT_EQ(placed(view.get(), "lblComment").topLeft(), QPoint(50, 0));
    grabTo(view->form(), QStringLiteral("result-view-comment-only"));

    // A narrow view: the frame follows the real width, the details the minimum.
    view->showResult(threeModules(), result);
    driver->show(5000, 7000);
    EXPECT_EQ(placed(view.get(), "picModuleSetup").width(), 4900);
    EXPECT_EQ(placed(view.get(), "shpModInfo").width(), 6480 - 2285);
}

TEST_F(ResultViewTest, NeverWritesTheResultsSetupNorReportsAChange)
{
    const Ptr<CModuleSetup> s = threeModules();
    const QString before = savedText(s);
    view->showResult(s, result);
    driver->show(9000, 7000);
    EXPECT_TRUE(view->Locked());
    for (const char* name : {"B", "C", "A"}) {
        driver->select(QString::fromLatin1(name));
        EXPECT_EQ(view->leadsBox()->text(), QString::number(XModuleSetup::moduleOf(view->tree()->currentItem())->Leads()));
    }
    EXPECT_EQ(view->classSelector()->ClassID(), 1);

    // The host unlocks it: it stays locked, before and after a layout pass.
    view->setLocked(false);
    EXPECT_TRUE(view->Locked());
    EXPECT_EQ(driver->enabledButtons(), "");
    driver->select(QStringLiteral("B"));
    driver->toggleGroup();
    driver->chooseClass(0);
    QTest::keyClicks(view->leadsBox(), QStringLiteral("5"));
    driver->show(9500, 7000);
    EXPECT_TRUE(view->Locked());
    EXPECT_FALSE(view->leadsBox()->isEnabled());
    EXPECT_TRUE(view->infoEditor()->ReadOnly());

    EXPECT_EQ(savedText(s), before);
    EXPECT_EQ(callBack->changes(), 0);
    grabTo(view->form(), QStringLiteral("result-view"));
}

// The comment is the technician's: what is typed goes into the result, each edit reported as a
// change (the host saves it on OK); the setup and readings stay read-only.
TEST_F(ResultViewTest, ATypedCommentGoesIntoTheResult)
{
    const Ptr<CResultData> single = com::make<CResultData>();
    single->setModuleSetup(threeModules());
    const Ptr<ICustomControl> control = view.query<ICustomControl>();
    control->Initialize(com::toVariant(Ptr<IResultData>(single)));
    driver->show(9000, 7000);
    EXPECT_EQ(callBack->changes(), 0) << "showing the result changes nothing";
    ASSERT_TRUE(view->commentBox()->isVisible());
    EXPECT_FALSE(view->commentBox()->isReadOnly());
    QTest::keyClicks(view->commentBox(), QStringLiteral("Lead clip replaced"));
    EXPECT_EQ(single->Comment(), "Lead clip replaced");
    EXPECT_GE(callBack->changes(), 1);
    EXPECT_TRUE(view->Locked()) << "the setup stays read-only";
    grabTo(view->form(), QStringLiteral("result-view-typed-comment"));

    // Shown again, the result's comment fills the box and reports nothing.
    const int changes = callBack->changes();
    control->Initialize(com::toVariant(Ptr<IResultData>(single)));
    EXPECT_EQ(view->commentBox()->toPlainText(), "Lead clip replaced");
    EXPECT_EQ(callBack->changes(), changes);
}

TEST_F(ResultViewTest, AResultOfEitherKindIsShownLockedWhateverTheHostSets)
{
    const Ptr<CModuleSetup> s = threeModules();
    s->Item(1)->setCode(QStringLiteral("ECG cable"));
    const QString before = savedText(s);
    const Ptr<CResultData> single = com::make<CResultData>();
    single->setModuleSetup(s);
    single->setComment(QStringLiteral("single"));
    const Ptr<CResultTestGroup> group = com::make<CResultTestGroup>();
    group->setModuleSetup(threeModules());
    group->setComment(QStringLiteral("group"));

    // As the dialog host drives it, before any layout pass.
    const Ptr<ICustomControl> control = view.query<ICustomControl>();
    control->Initialize(com::toVariant(Ptr<IResultData>(single)));
    control->setLocked(false);
    EXPECT_TRUE(control->Locked());
    EXPECT_EQ(view->setup().get(), s.get());
    EXPECT_EQ(view->commentBox()->toPlainText(), "single");
    EXPECT_FALSE(view->leadsBox()->isEnabled());
    EXPECT_FALSE(view->classSelector()->Enabled());
    EXPECT_FALSE(view->toolbar()->isEnabled());

    // Selection redraws the picture and the labels from the setup as it is.
    driver->show(9000, 7000);
    ASSERT_TRUE(view->nameLabel(1)->isVisible());
    EXPECT_EQ(view->nameLabel(1)->lblModuleName->text(), "ECG cable");
    s->Item(1)->setCode(QStringLiteral("Pressure probe"));
    driver->select(QStringLiteral("B"));
    EXPECT_EQ(view->nameLabel(1)->lblModuleName->text(), "Pressure probe");
    s->Item(1)->setCode(QStringLiteral("ECG cable"));
    EXPECT_EQ(savedText(s), before);
    EXPECT_EQ(callBack->changes(), 0);

    control->Initialize(com::toVariant(Ptr<IResultData>(group)));
    EXPECT_EQ(view->setup().get(), group->ModuleSetup().get());
    EXPECT_EQ(view->commentBox()->toPlainText(), "group");
    EXPECT_TRUE(view->Locked());
}

TEST_F(ResultViewTest, AnythingButAResultShowsNothing)
{
    view->showResult(threeModules(), result);
    view->Initialize(com::toVariant(Ptr<IConfigData>(threeModules())));
    driver->show(9000, 7000);
    EXPECT_EQ(view->tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(view->control(QStringLiteral("picModuleSetup"))->isVisible());
    EXPECT_FALSE(view->hasComment());
    EXPECT_EQ(view->Caption(), "");
}

} // namespace

// ---- name labels over the lead picture ----

class NameLabelTest : public EditorTestBase { };

TEST_F(NameLabelTest, LongNamesGetALabelAndALineDownToTheirBlock)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(module(QStringLiteral("ECG cable"), 1), 0); // 9 characters on 1 post: label 1
    s->Add(module(QStringLiteral("SpO"), 1), 0); // 3 characters fit
    s->Add(module(QStringLiteral("Temp"), 0), 0); // no lead: not counted
    s->Add(module(QStringLiteral("Pressure line"), 2), 0); // label of block 3, the lower row
    const Ptr<XModuleSetup> editor = com::make<XModuleSetup>();
    editor->Initialize(Ptr<IConfigData>(s));
    EditorDriver driver(editor.get());
    // Laid out at another size than the one it was drawn at (as the dialog host does when it
    // opens the editor): the labels and lines follow the picture.
    driver.show(9000, 6000);

    const QRect info = twips::rect(editor->infoEditor()->Widget());
    const int pt = info.top() + info.height();
    XLineDraw* line1 = editor->nameLine(1);
    XModuleName* label1 = editor->nameLabel(1);
    ASSERT_TRUE(line1->isVisible());
    ASSERT_TRUE(label1->isVisible());
    EXPECT_EQ(label1->lblModuleName->text(), "ECG cable");
    EXPECT_EQ(int(label1->Top()), pt - 125);
    EXPECT_EQ(int(line1->Top()), pt + 50);
    int32_t top = 0, width = 0, left = 0, colour = 0;
    editor->leadPicture()->DataToDraw(top, width, left, 1, colour);
    // Down to the middle of its block: the picture's left plus the block's middle.
    EXPECT_EQ(int(line1->Left()), twips::rect(editor->leadPicture()).left() + left + width / 2);
    EXPECT_EQ(int(line1->Height()), top - 50);
    EXPECT_EQ(line1->lineColor(), colour);
    // Block 2's name fits; block 3 is the fourth entry (the third has no lead), in the upper row
    // again, its 13 characters within the 16 that two posts allow.
    EXPECT_FALSE(editor->nameLabel(2)->isVisible());
    ASSERT_TRUE(editor->nameLabel(3)->isVisible());
    EXPECT_EQ(editor->nameLabel(3)->lblModuleName->text(), "Pressure line");
    EXPECT_EQ(int(editor->nameLabel(3)->Top()), pt - 125);
    EXPECT_GE(int(editor->nameLabel(3)->Left()), int(editor->nameLine(2)->Left()));
    grabTo(editor->form(), QStringLiteral("editor-name-labels"));

    // The override editor places them lower, and from its outer frame.
    const Ptr<XPLCModuleSetup> plc = com::make<XPLCModuleSetup>();
    plc->Initialize(Ptr<IConfigData>(s));
    EditorDriver plcDriver(plc.get());
    plcDriver.show(6105, 4425);
    EXPECT_EQ(int(plc->nameLabel(1)->Top()), 2430);
    EXPECT_EQ(int(plc->nameLine(1)->Top()), 2630);
    grabTo(plc->form(), QStringLiteral("override-name-labels"));
}

namespace {

// Five modules whose names are too long for their blocks (labels in both rows) and two short ones
// (names inside their blocks).
Ptr<CModuleSetup> crowdedSetup()
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    s->Add(module(QStringLiteral("ECG cable"), 1), 0);
    s->Add(module(QStringLiteral("Pulse oximeter"), 1, 2), 0);
    s->Add(module(QStringLiteral("SpO"), 1, 3), 0);
    s->Add(module(QStringLiteral("Blood pressure"), 2), 0);
    s->Add(module(QStringLiteral("EEG"), 1, 2), 0);
    s->Add(module(QStringLiteral("Temperature probe"), 1, 3), 0);
    s->Add(module(QStringLiteral("Defibrillator pads"), 2), 0);
    return s;
}

// Where the picture shows the posts' electrode names, nothing lies over them: not a block's fill,
// not a block's caption, not a name label of the editor. Checked on the pixels of the picture
// against those of its strip, and on the geometry of the labels.
void expectPostNamesClear(XModuleSetup* editor, const QString& shot)
{
    grabTo(editor->form(), shot);
    XPatLeadSetup* picture = editor->leadPicture();
    ASSERT_GT(picture->blockCount(), 0);
    const QRect band = picture->nameBand();
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage strip = picture->strip().toImage().convertToFormat(QImage::Format_RGB32);
    const int stripTop = picture->stripTop();
    for (int i = 1; i <= picture->blockCount(); ++i) {
        const QRectF r = picture->block(i).rect;
        const QRect block = CTwips::rect(r.left(), r.top(), r.width(), r.height());
        const QRect inside = block.adjusted(2, 0, -3, 0) & band;
        ASSERT_FALSE(inside.isEmpty()) << shot.toStdString() << " block " << i;
        int differing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (shown.pixel(x, y) != strip.pixel(x, y - stripTop)) ++differing;
        EXPECT_EQ(differing, 0) << shot.toStdString() << ": block " << i << " covers the post names";
        if (QLabel* caption = picture->nameLabel(i); caption && caption->isVisible()) {
            EXPECT_FALSE(caption->geometry().intersects(band)) << shot.toStdString() << ": caption of block " << i;
        }
    }
    QList<QRect> labels;
    for (int k = 1; k <= 10; ++k) {
        XModuleName* label = editor->nameLabel(k);
        if (!label->isVisible()) continue;
        const QRect placedAt(picture->mapFrom(label->parentWidget(), label->geometry().topLeft()), label->size());
        EXPECT_FALSE(placedAt.intersects(band)) << shot.toStdString() << ": name label " << k;
        // Names shown longer than their posts allow still keep clear of each other and of the
        // picture's right edge.
        EXPECT_LE(placedAt.right(), picture->width()) << shot.toStdString() << ": name label " << k;
        for (const QRect& other : std::as_const(labels))
            EXPECT_FALSE(placedAt.intersects(other)) << shot.toStdString() << ": name label " << k;
        labels << placedAt;
    }
}

TEST_F(NameLabelTest, NothingCoversThePostNames)
{
    // The three editors over the same setup, at their designed sizes, with a block selected.
    const Ptr<XModuleSetup> editor = com::make<XModuleSetup>();
    editor->Initialize(Ptr<IConfigData>(crowdedSetup()));
    const Ptr<XPLCModuleSetup> plc = com::make<XPLCModuleSetup>();
    plc->Initialize(Ptr<IConfigData>(crowdedSetup()));
    const Ptr<XResultModuleSetup> view = com::make<XResultModuleSetup>();
    view->showResult(crowdedSetup(), com::make<FakeResult>());
    const std::tuple<XModuleSetup*, QSize, const char*> shown[] = {
        {editor.get(), QSize(9000, 6000), "editor-crowded"},
        {plc.get(), QSize(6105, 4425), "override-crowded"},
        {view.get(), QSize(9000, 7000), "result-view-crowded"},
    };
    for (const auto& [control, size, shot] : shown) {
        EditorDriver driver(control);
        driver.show(size.width(), size.height());
        driver.select(QStringLiteral("SpO"));
        expectPostNamesClear(control, QString::fromLatin1(shot));
        // The selected module's block highlighted: its post names stay as clear.
        control->leadPicture()->HighlightActiveModule(XModuleSetup::moduleOf(control->tree()->currentItem())->ID());
        expectPostNamesClear(control, QString::fromLatin1(shot) + QStringLiteral("-highlight"));
    }
}

} // namespace
