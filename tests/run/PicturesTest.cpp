// The applied-part pictures, the connector line and the module name label: block positions,
// colours and names as the modules' posts give them, highlight, and what the pictures look like.

#include "RunFixtures.h"

#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/run/MRunPictures.h"
#include "quorinORV480/run/XLineDraw.h"
#include "quorinORV480/run/XModuleName.h"
#include "quorinORV480/run/XPatLeadInfo.h"
#include "quorinORV480/run/XPatLeadSetup.h"

#include <QLabel>

using runfix::Mod;

namespace {

// Colours in block order, starting again after six, so block i takes entry (i - 1) % 6.
constexpr int32_t SetupPalette[6] = {0xC0E0FF, 0xCCCCCC, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF};
// Not the same sequence as for the setup picture: the first module is 0xC0E0FF there and 0xFFC0FF
// here, so a colour does not identify a module across the two pictures.
constexpr int32_t InfoPalette[6] = {0xFFC0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0};

// Adds nothing to HostTest; it groups the picture tests under their own suite name.
class PicturesTest : public runfix::HostTest { };

// Modules laid out from a start post, with the posts each drawn block must cover. Skipped modules
// have no entry, so this list can be shorter than the list of modules.
struct BlockCase {
    const char* what;
    std::vector<Mod> modules;
    // The post, counted from 1, where the first module begins.
    int16_t startLead;
    // Per drawn block: first and last post.
    std::vector<std::pair<int, int>> posts;
};

// Builds modules from their lead counts alone, for tests that do not care about names or classes.
std::vector<Mod> ofLeads(std::initializer_list<int> leads)
{
    std::vector<Mod> mods;
    int n = 0;
    // Braces are evaluated from left to right, so ++n takes effect before 1 + n % 5 is read: the
    // first module is M1 with class 2, the fifth M5 with class 1.
    for (int l : leads) mods.push_back({int16_t(l), QStringLiteral("M%1").arg(++n), 1 + n % 5});
    return mods;
}

const std::vector<BlockCase>& blockCases()
{
    // Built once and handed out by reference. In the case starting at post 10 with 1, 2 and 1
    // leads, the second module would need posts 10 + 1 to 12 and goes past 11, so drawing ends
    // there; the third is not drawn either, although a single post would be left for it.
    static const std::vector<BlockCase> cases = {
        {"three modules fill posts in turn", ofLeads({2, 1, 3}), 1, {{1, 2}, {3, 3}, {4, 6}}},
        {"a start post moves every module", ofLeads({1, 2}), 5, {{5, 5}, {6, 7}}},
        {"modules without leads take no post", ofLeads({0, 2, 0, 1}), 1, {{1, 2}, {3, 3}}},
        {"past post 11 nothing more is drawn", ofLeads({1, 2, 1}), 10, {{10, 10}}},
        {"post 11 is still drawn", ofLeads({2}), 10, {{10, 11}}},
        {"ten single posts", ofLeads({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 1,
            {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {"one module of ten posts", ofLeads({10}), 1, {{1, 10}}},
    };
    return cases;
}

// Derives position, width, colour and name label of each block from its first and last post and
// compares them with what the picture reports.
TEST_F(PicturesTest, LeadSetupPlacesBlocksAndNamesOverThePosts)
{
    for (const BlockCase& c : blockCases()) {
        SCOPED_TRACE(c.what);
        XPatLeadSetup picture;
        picture.Initialize(runfix::setup(c.modules), c.startLead);
        // An assertion that ends the test, because the loop below uses the block number as an
        // index into the expected posts.
        ASSERT_EQ(picture.blockCount(), int32_t(c.posts.size()));
        for (int32_t i = 1; i <= picture.blockCount(); ++i) {
            // Blocks count from 1, the expected list from 0.
            const auto [first, last] = c.posts[size_t(i - 1)];
            // None of these can be a right result, so an argument that DataToDraw() leaves unset
            // is noticed.
            int32_t top = -1, width = -1, left = -1, colour = -1;
            picture.DataToDraw(top, width, left, int16_t(i), colour);
            // In twips: 570 per post after a margin of 45. A block on post 3 alone starts at 2 x
            // 570 + 45 = 1185 and is 570 + 15 = 585 wide.
            EXPECT_EQ(left, (first - 1) * 570 + 45) << "block " << i;
            EXPECT_EQ(width, (last - first + 1) * 570 + 15) << "block " << i;
            EXPECT_EQ(top, 600 - 220);
            EXPECT_EQ(colour, SetupPalette[(i - 1) % 6]);
            QLabel* name = picture.nameLabel(i);
            ASSERT_NE(name, nullptr);
            EXPECT_FALSE(name->isHidden());
            // The label keeps 45 twips free on both sides, hence the width less 90. CTwips::rect
            // turns the twips into the pixels that Qt's geometry uses.
            EXPECT_EQ(name->geometry(), CTwips::rect(left + 45, top, width - 90, 195));
        }
    }
}

// Repeats the block data with figures written out instead of computed, and then uses one picture
// several times in a row to check what remains from an earlier setup.
TEST_F(PicturesTest, LeadSetupBlockDataMatchesTheKnownFigures)
{
    XPatLeadSetup picture;
    // No start post is given, so the first block takes posts 1 and 2 and the second posts 3 to 5.
    picture.Initialize(runfix::setup({{2, QStringLiteral("ECG"), 3}, {3, QStringLiteral("SpO2 probe"), 2}}));
    int32_t top = 0, width = 0, left = 0, colour = 0;
    picture.DataToDraw(top, width, left, 2, colour);
    // 2 x 570 + 45 for a block starting at post 3; its width is 3 x 570 + 15 = 1725.
    EXPECT_EQ(left, 1185);
    EXPECT_EQ(width, 1725);
    EXPECT_EQ(top, 380);
    EXPECT_EQ(colour, 0xCCCCCC);
    EXPECT_EQ(picture.nameLabel(2)->text(), QStringLiteral("SpO2 probe"));
    EXPECT_EQ(picture.nameLabel(2)->toolTip(), QStringLiteral("SpO2 probe (SpO2 probe type)"));

    // An index without a block leaves the arguments alone.
    top = width = left = colour = 7;
    // Index 3 lies just past the last block and index 0 just before the first, since blocks count
    // from 1.
    picture.DataToDraw(top, width, left, 3, colour);
    picture.DataToDraw(top, width, left, 0, colour);
    EXPECT_EQ(std::vector<int32_t>({top, width, left, colour}), std::vector<int32_t>({7, 7, 7, 7}));

    picture.HideLabels(1);
    EXPECT_TRUE(picture.nameLabel(1)->isHidden());
    EXPECT_FALSE(picture.nameLabel(2)->isHidden());
    picture.HideLabels(9); // no such block: nothing happens

    // A new setup starts from an empty picture: old labels go with their blocks.
    picture.Initialize(runfix::setup({{1, QStringLiteral("Only"), 1}}), 5);
    EXPECT_EQ(picture.blockCount(), 1);
    // No event loop runs between the two calls, so the old labels must have left the picture by
    // the time Initialize() returns; otherwise they would still be counted here.
    EXPECT_EQ(picture.findChildren<QLabel*>().size(), 1);
    picture.DataToDraw(top, width, left, 1, colour);
    // A start at post 5 gives 4 x 570 + 45. The colour begins again with the first entry, as it
    // follows the block number and not the post.
    EXPECT_EQ(left, 2325);
    EXPECT_EQ(colour, SetupPalette[0]);
    // A null setup is allowed and clears the picture.
    picture.Initialize(nullptr);
    EXPECT_EQ(picture.blockCount(), 0);
    EXPECT_TRUE(picture.findChildren<QLabel*>().isEmpty());
}

TEST_F(PicturesTest, SeventhModuleTakesTheFirstColourAgain)
{
    XPatLeadSetup setupPicture;
    XPatLeadInfo infoPicture;
    // Seven modules of one lead each: one more than the palettes have colours, and still few
    // enough posts for every block to be drawn.
    const Ptr<CModuleSetup> seven = runfix::setup(ofLeads({1, 1, 1, 1, 1, 1, 1}));
    setupPicture.Initialize(seven);
    infoPicture.Initialize(seven);
    ASSERT_EQ(setupPicture.blockCount(), 7);
    ASSERT_EQ(infoPicture.blockCount(), 7);
    for (int32_t i = 1; i <= 7; ++i) {
        // For the seventh block the index is (7 - 1) % 6 = 0, the first colour.
        EXPECT_EQ(setupPicture.block(i).colour, SetupPalette[(i - 1) % 6]);
        EXPECT_EQ(infoPicture.block(i).colour, InfoPalette[(i - 1) % 6]);
    }
}

// There are ten lead labels but at most one name per block, so the test checks which label carries
// the name and that the others stay hidden.
TEST_F(PicturesTest, LeadInfoPutsEachNameBesideTheMiddlePost)
{
    struct Case {
        const char* what;
        std::initializer_list<int> leads;
        // Counted from 0, unlike the blocks and posts.
        std::vector<int> nameAt; // lead label per block
    };
    // With leads counted from 0, a block on 0 and 1 has its middle at 0.5 and uses label 0, while
    // one on 1 and 2 has 1.5 and uses label 2. Four leads, 0 to 3, also have the middle 1.5 and so
    // use label 2.
    const Case cases[] = {
        {"2, 1 and 3 leads", {2, 1, 3}, {0, 2, 4}},
        {"a half between two posts goes to the even one", {1, 2}, {0, 2}},
        {"four posts", {4}, {2}},
        {"ten single posts", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XPatLeadInfo picture;
        const std::vector<Mod> mods = ofLeads(c.leads);
        picture.Initialize(runfix::setup(mods));
        ASSERT_EQ(picture.blockCount(), int32_t(c.nameAt.size()));
        // Collects the labels that should be visible, so that the loop at the end can check all
        // ten in both directions.
        std::vector<bool> shown(10, false);
        int first = 1;
        for (size_t b = 0; b < c.nameAt.size(); ++b) {
            const int at = c.nameAt[b];
            shown[size_t(at)] = true;
            EXPECT_EQ(picture.lblLead[size_t(at)]->text(), mods[b].name);
            EXPECT_EQ(
                picture.lblLead[size_t(at)]->toolTip(), mods[b].name + QStringLiteral(" (") + mods[b].name + QStringLiteral(" type)"));
            const QRectF r = picture.block(int32_t(b + 1)).rect;
            // Here a post is 115 twips wide and the first one starts at 840 + 215 = 1055. For
            // leads 2, 1 and 3 the second block starts at post 3, so at 1055 + 230 = 1285, and is
            // 115 wide.
            EXPECT_EQ(r, QRectF(840 + 215 + (first - 1) * 115, 1635 + 75, mods[b].leads * 115, 195));
            first += mods[b].leads;
        }
        for (int i = 0; i < 10; ++i) {
            // A label and its connector line appear and disappear together; a line without a name
            // would point at nothing.
            EXPECT_EQ(!picture.lblLead[size_t(i)]->isHidden(), shown[size_t(i)]) << "label " << i;
            EXPECT_EQ(picture.lineVisible(i), shown[size_t(i)]) << "line " << i;
        }
        // The jack panel stands below the hint, and the hint is whole: its wrapped lines fit the
        // label, which ends above the panel.
        EXPECT_EQ(picture.lblConn->text(),
            QStringLiteral("Connect patient leads to the ORV480's applied parts as displayed below, and "
                           "press 'play' to start the test."));
        EXPECT_LE(picture.lblConn->heightForWidth(picture.lblConn->width()), picture.lblConn->height());
        EXPECT_LE(picture.lblConn->geometry().bottom(), CTwips::y(XPatLeadInfo::imageRect().top()));
    }
}

// Tells two empty states apart: no setup at all, and a setup whose modules have no leads. They
// show different hints.
TEST_F(PicturesTest, LeadInfoWithoutModulesSaysSoAndShowsNoBlock)
{
    XPatLeadInfo picture;
    // Filled first, so that the checks below prove the block, its name and its line are removed
    // and were not merely absent from the start.
    picture.Initialize(runfix::setup({{2, QStringLiteral("Old"), 1}}));
    ASSERT_EQ(picture.blockCount(), 1);

    picture.Initialize(nullptr);
    EXPECT_EQ(picture.lblTitle->text(), QStringLiteral("To Applied Parts"));
    EXPECT_EQ(picture.lblConn->text(), QStringLiteral("No applied parts connected."));
    EXPECT_EQ(picture.blockCount(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(picture.lblLead[size_t(i)]->isHidden());
        EXPECT_FALSE(picture.lineVisible(i));
    }

    // Modules without leads: the hint to connect, but nothing to connect shown.
    picture.Initialize(runfix::setup(ofLeads({0, 0})));
    EXPECT_EQ(picture.blockCount(), 0);
    EXPECT_TRUE(picture.lblConn->text().startsWith(QStringLiteral("Connect patient leads")));

    // An empty caption hides the title label, and setting a text brings it back.
    picture.setCaption(QString());
    EXPECT_TRUE(picture.lblTitle->isHidden());
    picture.setCaption(QStringLiteral("Leads"));
    EXPECT_FALSE(picture.lblTitle->isHidden());
    EXPECT_EQ(picture.Caption(), QStringLiteral("Leads"));
}

// Both pictures are driven by module ID through their common base class, and afterwards checked
// for what is special to each.
TEST_F(PicturesTest, HighlightFollowsTheActiveModule)
{
    XPatLeadSetup setupPicture;
    XPatLeadInfo infoPicture;
    const Ptr<CModuleSetup> s = runfix::setup(ofLeads({2, 1, 3}));
    // The list counts from 0 and the blocks from 1. As every module here has leads, mods[1]
    // belongs to block 2.
    const QList<Ptr<CModule>> mods = s->NewEnum();
    setupPicture.Initialize(s);
    infoPicture.Initialize(s);
    // The high bit marks a Windows system colour and the low byte is its index: 8 is window text,
    // 14 is highlight text. The expected colour therefore follows the system's settings.
    const QColor windowText = platform::WinCalls::translateColor(0x80000008u);
    const QColor highlightText = platform::WinCalls::translateColor(0x8000000Eu);

    // The casts give both list entries the same pointer type, without which the loop's list could
    // not be deduced.
    for (XPatLeadPicture* picture : {static_cast<XPatLeadPicture*>(&setupPicture), static_cast<XPatLeadPicture*>(&infoPicture)}) {
        picture->HighlightActiveModule(mods[1]->ID());
        EXPECT_EQ(picture->block(1).highlighted, false);
        EXPECT_EQ(picture->block(2).highlighted, true);
        // Highlighting another module must also turn the previous one back, so that one block at
        // most is highlighted.
        picture->HighlightActiveModule(mods[2]->ID());
        EXPECT_EQ(picture->block(2).highlighted, false);
        EXPECT_EQ(picture->block(3).highlighted, true);
        // An ID no block has turns the highlighted block back and leaves the others alone.
        picture->HighlightActiveModule(999);
        for (int32_t i = 1; i <= 3; ++i) EXPECT_FALSE(picture->block(i).highlighted);
    }
    // The lead block picture's names follow in the highlight text colour.
    setupPicture.HighlightActiveModule(mods[0]->ID());
    // Checks two names: the active block's and a neighbour's that had been highlighted earlier and
    // must have its normal text colour again.
    EXPECT_EQ(setupPicture.nameLabel(1)->palette().color(QPalette::WindowText), highlightText);
    EXPECT_EQ(setupPicture.nameLabel(2)->palette().color(QPalette::WindowText), windowText);

    // An applied-part block starts as an outline and is cross-hatched once it was highlighted.
    EXPECT_FALSE(infoPicture.block(1).hatched);
    // Blocks 2 and 3 were highlighted in the loop above and keep their hatching although no block
    // is highlighted now. Block 1 of this picture never was, so it is still an outline.
    EXPECT_TRUE(infoPicture.block(2).hatched);
    EXPECT_TRUE(infoPicture.block(3).hatched);
    EXPECT_TRUE(setupPicture.block(1).hatched);
}

// The control starts as a slanted stroke, and ResizeControl() turns it into a vertical one; both
// forms are checked by their coordinates and by pixels.
TEST_F(PicturesTest, LineRunsSlantedUntilResized)
{
    XLineDraw line;
    EXPECT_EQ(line.line(), QLineF(1080, 0, 0, 1920));
    EXPECT_EQ(line.Width(), 1350);
    EXPECT_EQ(line.Height(), 2010);
    // Left, top, width and height in twips. ResizeControl() later keeps the left edge and the
    // height but replaces the width of 1215.
    line.Move(600, 1560, 1215, 855);
    line.LineColor(0xC0E0FF);
    EXPECT_EQ(line.lineColor(), 0xC0E0FF);
    const QImage slanted = runfix::grab(&line, QStringLiteral("XLineDraw-slanted"));
    // The stroke leaves the top edge near its right and reaches the left edge further down.
    const QColor lineColour = platform::WinCalls::translateColor(0xC0E0FF);
    // The stroke starts at 1080 twips on the top edge, so that pixel must have the line's colour,
    // while the top left corner must not.
    EXPECT_EQ(slanted.pixelColor(CTwips::x(1080), 0), lineColour);
    EXPECT_NE(slanted.pixelColor(0, 0), lineColour);

    line.ResizeControl();
    // Fifteen twips are one pixel at 96 dots per inch, just enough for a vertical line.
    EXPECT_EQ(line.Width(), 15);
    EXPECT_EQ(line.Height(), 855);
    EXPECT_EQ(line.Left(), 600);
    // The line is longer than the control, 1900 against a height of 855, so it is cut off at the
    // lower edge and reaches the last pixel row, which is checked below.
    EXPECT_EQ(line.line(), QLineF(0, 0, 0, 1900));
    const QImage straight = runfix::grab(&line, QStringLiteral("XLineDraw-straight"));
    EXPECT_EQ(straight.pixelColor(0, straight.height() - 1), lineColour);
}

// In the label form the maximum passed by the caller decides how much of the name is shown, and
// the control is exactly as wide as its label.
TEST_F(PicturesTest, ModuleNameLabelFormShowsWhatFits)
{
    XModuleName name;
    // Switches the control to the label form and so has to come before the name is set; without
    // this call it is in the box form, as the next test shows.
    name.LoadControls();
    EXPECT_FALSE(name.boxForm());
    name.ModuleName(QStringLiteral("Thirteen char"), 8);
    EXPECT_EQ(name.lblModuleName->text(), QStringLiteral("Thirteen"));
    // The full name stays reachable as a tool tip when the visible text is cut to eight
    // characters.
    EXPECT_EQ(name.lblModuleName->toolTip(), QStringLiteral("Thirteen char"));
    EXPECT_EQ(name.width(), name.lblModuleName->width());
    EXPECT_EQ(name.lblModuleName->pos(), QPoint(0, 0));
    EXPECT_FALSE(name.lblModuleName->font().bold());

    const QString longName(60, QLatin1Char('x'));
    // Without a maximum the 60 characters are shown whole, and a maximum of 0 means the same; it
    // does not give an empty label.
    name.ModuleName(longName);
    EXPECT_EQ(name.lblModuleName->text(), longName);
    name.ModuleName(longName, 0);
    EXPECT_EQ(name.lblModuleName->text(), longName);
    EXPECT_EQ(name.width(), name.lblModuleName->width());
}

// The box form works out its own limit from the name: 42 characters, fewer when wide letters are
// among them.
TEST_F(PicturesTest, ModuleNameBoxFormKeepsUpToFortyTwoCharacters)
{
    // Puts the wide letters at positions 0, 2, 4 and so on, small and capital in turn, so both
    // must count. The last position, 2 x (ws - 1), has to lie within the length; with 14 it is 26.
    auto withWs = [](int length, int ws) {
        QString s(length, QLatin1Char('a'));
        for (int i = 0; i < ws; ++i) s[i * 2] = i % 2 ? QLatin1Char('W') : QLatin1Char('w');
        return s;
    };
    struct Case {
        const char* what;
        QString name;
        int shown;
    };
    // Each w among the first 42 characters costs one: five leave 42 - 5 = 37. Fourteen would leave
    // 28, but 30 are still shown. A name of exactly 37 characters with five w is not cut.
    const Case cases[] = {
        {"50 characters without w", withWs(50, 0), 42},
        {"five w among the first 42", withWs(50, 5), 37},
        {"fourteen w", withWs(50, 14), 30},
        {"exactly the limit", withWs(37, 5), 37},
        {"w beyond the first 42 do not count", QString(42, QLatin1Char('a')) + QStringLiteral("wwwwwwww"), 42},
        {"short", QStringLiteral("ECG"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XModuleName name;
        ASSERT_TRUE(name.boxForm());
        name.ModuleName(c.name, 5); // the box form does not use the maximum
        EXPECT_EQ(name.lblModuleName->text(), c.name.left(c.shown));
        EXPECT_EQ(name.lblModuleName->toolTip(), c.name);
        EXPECT_TRUE(name.lblModuleName->font().bold());
        // All these measures are in twips. The control is 250 wider than its label, of which 230
        // lie to the left of it.
        EXPECT_DOUBLE_EQ(name.Width(), name.labelWidth() + 250);
        EXPECT_EQ(name.labelLeft(), 230);
        EXPECT_EQ(name.lblModuleName->x(), CTwips::x(230));
        EXPECT_EQ(name.rectLeft(), 200);
        // The box starts 30 twips before the label, at 200 against 230, and both end at the same
        // right edge.
        EXPECT_DOUBLE_EQ(name.rectLeft() + name.rectWidth(), name.labelLeft() + name.labelWidth());
        // Starts at an impossible width, so a call that leaves the argument alone is noticed.
        int32_t width = -1;
        name.ReadUCWidth(width);
        // The width is handed over as a whole number, rounded and not cut off.
        EXPECT_EQ(width, int32_t(std::lround(name.Width())));
    }
}

// Checks that each named picture exists and has its expected size in pixels.
TEST_F(PicturesTest, BitmapsComeFromTheLibrary)
{
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"PROG:CHECK", {16, 16}}, {"PROG:RUNNING", {16, 16}}, {"PROG:FAILED", {16, 16}}, {"RUN:JACKPANEL", {106, 77}},
        {"RUN:LEADSTRIP", {386, 34}}, {"RUN:CALIBRATE", {64, 48}}};
    for (const auto& p : pictures) EXPECT_EQ(MRunPictures::LoadResPicture(QLatin1String(p.name)).size(), p.size) << p.name;
    // An unknown name gives a null picture, which callers can test for.
    EXPECT_TRUE(MRunPictures::LoadResPicture(QStringLiteral("PROG:NONE")).isNull());
    // The strip is shown at its own size at the control's designer width.
    XPatLeadSetup picture;
    EXPECT_EQ(picture.strip().size(), QSize(386, 34));
}

// Every count of posts from one to ten, and every class: grabbed to be looked at; each block's
// middle shows its colour (hatch or outline) over the picture.
TEST_F(PicturesTest, PicturesOfOneToTenPosts)
{
    // Five names for five classes; both are taken with n % 5, so a name keeps the same class in
    // all pictures.
    const QString names[] = {QStringLiteral("ECG"), QStringLiteral("SpO2"), QStringLiteral("Temp probe"), QStringLiteral("NIBP"),
        QStringLiteral("Defib paddles")};
    for (int posts = 1; posts <= 10; ++posts) {
        SCOPED_TRACE(posts);
        std::vector<Mod> mods;
        // Blocks of up to three posts, classes 1 to 5 in turn.
        for (int used = 0, n = 0; used < posts; ++n) {
            // Lead counts run 3, 2, 1 and again, cut to the posts still free: seven posts become
            // blocks of 3, 2, 1 and 1.
            const int16_t leads = int16_t(std::min(3 - n % 3, posts - used));
            mods.push_back({leads, names[n % 5], 1 + n % 5});
            used += leads;
        }
        const Ptr<CModuleSetup> s = runfix::setup(mods);

        XPatLeadSetup setupPicture;
        // A white background makes the check below possible: a pixel that is not white must have
        // been drawn on.
        setupPicture.setBackColor(0xFFFFFF);
        setupPicture.Initialize(s);
        // Highlights the first block, so that each grabbed setup picture shows both states as soon
        // as it has more than one block.
        setupPicture.HighlightActiveModule(s->NewEnum().first()->ID());
        const QImage a = runfix::grab(&setupPicture, QStringLiteral("XPatLeadSetup-%1posts").arg(posts));
        XPatLeadInfo infoPicture;
        infoPicture.Initialize(s);
        const QImage b = runfix::grab(&infoPicture, QStringLiteral("XPatLeadInfo-%1posts").arg(posts));

        ASSERT_EQ(setupPicture.blockCount(), int32_t(mods.size()));
        for (int32_t i = 1; i <= setupPicture.blockCount(); ++i) {
            const QRectF r = setupPicture.block(i).rect;
            // Taken on the left edge at half height, away from the block's corners, after turning
            // twips into pixels.
            const QColor outline = a.pixelColor(CTwips::x(r.left()), CTwips::y(r.center().y()));
            EXPECT_NE(outline, QColor(Qt::white)) << "block " << i;
        }
        for (int32_t i = 1; i <= infoPicture.blockCount(); ++i) {
            const QRectF r = infoPicture.block(i).rect;
            const QColor edge = b.pixelColor(CTwips::x(r.left()), CTwips::y(r.center().y()));
            // No block is highlighted in this picture, so the edge must have exactly the palette
            // colour. rgb() compares the eight-bit channels alone, whatever form the two colours
            // are stored in.
            EXPECT_EQ(edge.rgb(), platform::WinCalls::translateColor(uint32_t(InfoPalette[(i - 1) % 6])).rgb()) << "block " << i;
        }
    }
}

} // namespace
