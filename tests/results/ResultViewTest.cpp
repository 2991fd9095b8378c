// The result list: rows found or added by key, the cells of a reading and its limits, and the
// rows that each kind of multi test gets for a module setup, as tables of setups, options and
// readings against the rows' keys, texts and cells. Pictures of a run's list on the offscreen
// platform.

#include "ResultFixtures.h"
#include "TestSupport.h"
#include "quorinORV480/config/CCfgModuleOptions.h"
#include "quorinORV480/config/CCfgTestOptions.h"
#include "quorinORV480/config/CConfigTestGroup.h"
#include "quorinORV480/config/CModuleFilter.h"
#include "quorinORV480/results/CResultData.h"
#include "quorinORV480/results/ResultListModel.h"
#include "quorinORV480/run/XResultView.h"

#include <QBrush>
#include <QDir>
#include <QFont>
#include <QItemSelectionModel>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace resfix;

namespace {

// Describes one module, or a group if members is not empty. For a group setupOf reads only leads
// and members, so its classId and code may hold anything. In the expected rows class 1 appears as
// B, 2 as BF and 3 as CF.
struct Mod {
    int32_t classId;
    int16_t leads;
    const char* code;
    std::vector<Mod> members = {};
};

// Turns the descriptions into a module setup. Ids run on in the order of adding, and a group takes
// its own id before its members. An ECG followed by a group of EEG1 and EEG2 gives ECG 1, the
// group 2, EEG1 3 and EEG2 4, and the expected row keys rely on these numbers.
Ptr<CModuleSetup> setupOf(const std::vector<Mod>& mods)
{
    const Ptr<CModuleSetup> s = com::make<CModuleSetup>();
    int16_t post = 1; // lead posts one after the other, as the editor gives them
    for (const Mod& m : mods) {
        if (m.members.empty()) {
            const Ptr<CModule> module = modfix::module(m.classId, m.leads, {{"Name", QString::fromLatin1(m.code), true}});
            // A module of one lead followed by one of three gets the posts 1 and 2, and the next
            // module would start at 5.
            module->setFirstLead(post);
            post = int16_t(post + m.leads);
            // The id 0 asks the setup for the next free number, while a group below brings the
            // number it already has.
            s->Add(module, 0);
            continue;
        }
        const Ptr<CModuleGroup> g = com::make<CModuleGroup>();
        // Taken before the members ask for theirs, which makes the group's number lower than those
        // of its members. The keys "::11@2$3" and "::11@2$4" depend on it.
        g->setID(s->NewModuleID());
        for (const Mod& member : m.members)
            g->Add(modfix::module(member.classId, member.leads, {{"Name", QString::fromLatin1(member.code), true}}), s->NewModuleID());
        // The group's lead count is the one in its description, not the sum over its members: two
        // members of one lead in a group of one lead move the next post on by one.
        g->setLeads(m.leads);
        g->setFirstLead(post);
        post = int16_t(post + m.leads);
        s->Add(g, g->ID());
    }
    return s;
}

class ResultView : public ::testing::Test {
protected:
    // Declared first, so the fakes exist before the view and the elements are built and outlive
    // them when the fixture is destroyed.
    modfix::ScopedHostFakes fakes;
    XResultView view;
    Ptr<CConfigTestGroup> config = com::make<CConfigTestGroup>();
    Ptr<GroupNode> group = groupNode(1300, 10);
    Ptr<Node> test;
    // Shared by every node that makeTest builds. Readings therefore survive a change of test, and
    // a test that loops over cases has to clear the result itself.
    Ptr<CResultData> result = com::make<CResultData>();

    void SetUp() override
    {
        group->setConfiguration(config);
        group->Info()->setName(QStringLiteral("Patient leakage"));
        // The same type as the test below it gets. For such a test the row shows the parameter
        // alone, "Normal condition", since the group's row already names the type.
        group->Info()->SetTypeParameter(QStringLiteral("Patient leakage"), QString());
        makeTest(1320);
    }
    // Breaks the parent links between group and test; without that the two would keep each other
    // alive.
    void TearDown() override { release(group); }

    // Replaces the test under the group by a new one with another test id. The element id stays
    // 11, so row keys begin with "::11" whatever the type. Limits set on the former node do not
    // carry over and have to be set again.
    void makeTest(int32_t testId)
    {
        if (test) {
            // Taken out of the group before it is terminated, so the group holds one test at a
            // time. The first call, from SetUp, has nothing to remove.
            group->Remove(test.query<ITestElement>());
            test->Terminate();
        }
        // Integer division gives the group the hundred its test belongs to: 1320 / 100 * 100 =
        // 1300, and 1510 gives 1500. The group keeps its plug-in and its id 10.
        group->Initialize(group->PlugInID(), testId / 100 * 100, group->ID());
        test = node(testId, 11, result);
        test->Info()->SetTypeParameter(QStringLiteral("Patient leakage"), QStringLiteral("Normal condition"));
        adopt(group, test);
    }
    // Adds a reading in uA to the shared result without showing it; the list changes with the next
    // AddResult or ShowMeasurement.
    void add(const QString& key, const QVariant& value, int32_t status = RESULT_PASSED, const QString& flags = {})
    {
        const Ptr<CMeasurement> m = reading(key, value, status, flags);
        m->setDescription(key);
        result->AddMeasurement(m);
    }
    // Rows as "key|text" in list order.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < view.model()->count(); ++r) out << view.model()->row(r).key + QLatin1Char('|') + view.model()->row(r).text;
        return out;
    }
    QString cell(const QString& key, int c) const
    {
        // A key without a row gives a readable text instead of an index below zero, so a
        // comparison fails with a clear message.
        const int r = view.model()->find(key);
        return r < 0 ? QStringLiteral("(no row)") : view.model()->row(r).cells[c];
    }
    // Needs a key that has a row, since the found index is used as it is.
    int32_t color(const QString& key) const { return view.model()->row(view.model()->find(key)).color; }
};

TEST_F(ResultView, RowsAreFoundByKeyAndAddedOnce)
{
    const Ptr<ITestElement> e = test.query<ITestElement>();
    // The key is the element's id, "@" and the sub key: "::11@3". The text is set in by six blanks
    // because the test itself stands three blanks in under its group.
    const int first = view.AddTestElement(e, QStringLiteral("3"), QStringLiteral("SpO2"), QString(), false, false, 0);
    // The key decides, not the text: the same row comes back and keeps the text "SpO2", as the
    // list below shows.
    EXPECT_EQ(view.AddTestElement(e, QStringLiteral("3"), QStringLiteral("other"), QString(), false, false, 0), first);
    // With either of the two flags set, a key that has no row gives -1 and no row is added.
    // Neither "9" appears in the list below.
    EXPECT_EQ(view.AddTestElement(e, QStringLiteral("9"), QStringLiteral("x"), QString(), false, true, 0), -1);
    EXPECT_EQ(view.AddTestElement(e, QStringLiteral("9"), QStringLiteral("x"), QString(), true, false, 0), -1);
    // The last argument 2 marks the earthed twin and puts " (E)" on the key, so it gets a row
    // beside the plain "::11@3".
    view.AddTestElement(e, QStringLiteral("3"), QStringLiteral("SpO2 (E)"), QString(), false, false, 2);
    // A lead's key is appended after "::" and its text goes in by three more blanks, nine in all.
    view.AddTestElement(e, QStringLiteral("3"), QStringLiteral("RA"), QStringLiteral("2@1"), false, false, 0);
    view.AddTestElement(group.query<ITestElement>(), QString(), QString(), QString(), false, false, 0);
    view.AddTestElement(e, QString(), QString(), QString(), false, false, 0);
    EXPECT_EQ(rows(),
        QStringList({"::11@3|      SpO2", "::11@3 (E)|      SpO2 (E)", "::11@3::2@1|         RA", "::10|Patient leakage",
            "::11|   Normal condition"}));
    EXPECT_TRUE(view.model()->row(3).bold);
    EXPECT_FALSE(view.model()->row(4).bold);
    // The row's text leaves out the type it shares with the group, so the tool tip supplies it.
    EXPECT_EQ(view.model()->row(4).toolTip, QStringLiteral("Patient leakage"));
    // An empty value cell holds one blank, not an empty string.
    EXPECT_EQ(view.model()->row(4).cells[ResultListModel::VAL], QStringLiteral(" "));

    // A test of another type than its group: its type and parameter, sub-rows three blanks in.
    test->Info()->SetTypeParameter(QStringLiteral("Leakage"), QStringLiteral("SFC"));
    // A new id gives a new key. With the old one the call would find the row "::11" and add
    // nothing.
    test->setID(12);
    view.AddTestElement(e, QString(), QString(), QString(), false, false, 0);
    view.AddTestElement(e, QStringLiteral("1"), QStringLiteral("ECG"), QString(), false, false, 0);
    EXPECT_EQ(rows().mid(5), QStringList({"::12|Leakage - SFC", "::12@1|   ECG"}));
}

TEST_F(ResultView, ReadingCellsValuesLimitsAndColours)
{
    test->setLimits(twoStandards()); // IEC 62353: ::CF_AC upper 10; IEC 60601: ::CF_AC 50/1
    view.Initialize(setupOf({{3, 1, "ECG"}}));
    // Chosen while the list has no rows yet; the choice is remembered and used when the row is
    // filled.
    view.SelectStandard(kQuorin, QStringLiteral("IEC 60601"));
    const Ptr<ITestElement> e = test.query<ITestElement>();
    const int row = view.AddTestElement(e, QString(), QString(), QString(), false, false, 0);

    struct Case {
        QVariant value;
        int32_t status;
        QString flags;
        const char* val;
        const char* tip;
        int32_t color;
    };
    const Case cases[] = {
        {12.345, RESULT_FAILED, {}, "12.3  uA", "12.3  uA", 255},
        {0.5, RESULT_PASSED, {}, "0.5  uA", "0.5  uA", 0},
        {3.0, RESULT_PASSED, QStringLiteral("O"), "OL", "Overflow", 0},
    };
    // The three cases go into one row in turn, so the red of the failed reading has to give way to
    // black in the next. A value shows with one decimal and two blanks before the unit, 12.345 as
    // "12.3  uA", while a limit has one blank. The flag "O" replaces the number by "OL".
    for (const Case& c : cases) {
        result->Clear();
        add(QStringLiteral("::1::CF_AC"), c.value, c.status, c.flags);
        view.ShowMeasurement(row, result, 0, 0);
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VAL), QString::fromLatin1(c.val));
        EXPECT_EQ(view.model()->row(row).cellTips[ResultListModel::VAL], QString::fromLatin1(c.tip));
        // The module's name comes from the setup, through the number in the key: "::1::CF_AC"
        // belongs to module 1, the ECG. The limit is looked up without that number, as "::CF_AC".
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::MOD), QStringLiteral("ECG"));
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::HIL), QStringLiteral("50 uA"));
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::LOL), QStringLiteral("1 uA"));
        EXPECT_EQ(view.model()->row(row).cellTips[ResultListModel::HIL], QStringLiteral("IEC 60601"));
        EXPECT_EQ(color(QStringLiteral("::11")), c.color) << c.val;
    }
    // A reading shows the digits the analyzer sent ("50.04 uA", "0.450 uA"), its limits their own.
    for (const auto& [value, decimals, shown] : {std::tuple {50.04f, 2, "50.04  uA"}, std::tuple {0.45f, 3, "0.450  uA"}}) {
        result->Clear();
        const Ptr<CMeasurement> sent = reading(QStringLiteral("::1::CF_AC"), 0, RESULT_FAILED);
        // Replaces the value 0 given above and brings the number of decimals along. With one
        // decimal, 50.04 would read "50.0" next to a high limit of 50 and still be marked as
        // failed.
        sent->setReading(value, decimals);
        result->AddMeasurement(sent);
        view.ShowMeasurement(row, result, 0, 0);
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VAL), QString::fromUtf8(shown));
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::HIL), QStringLiteral("50 uA"));
    }
    // A standard with a high limit only; one the test does not hold.
    view.SelectStandard(kQuorin, QStringLiteral("IEC 62353"));
    // The choice of a standard alone refills the limit cells of rows already shown; no
    // ShowMeasurement is needed.
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::HIL), QStringLiteral("10 uA"));
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::LOL), QStringLiteral(" "));
    // The test's limit data has no standard of this name, so the high limit of the former one must
    // not stay behind.
    view.SelectStandard(kQuorin, QStringLiteral("VDE 751.1"));
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::HIL), QStringLiteral(" "));
    // Without limit data the limit cells stay.
    test->setLimits(nullptr);
    view.SelectStandard(kQuorin, QStringLiteral("IEC 60601"));
    // IEC 60601 would give "50 uA" here. The blank is what the previous choice left, since without
    // limit data the cells are not written.
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::HIL), QStringLiteral(" "));
}

// A standard that counts how often its limit list is asked for.
class CountingStandard : public com::Object<IStandard> {
public:
    // Passes every call on to the standard it wraps and counts only in Limits().
    explicit CountingStandard(const Ptr<IStandard>& standard) : inner(standard) { }
    // Open to the test, which adds limits through it without raising the count.
    Ptr<IStandard> inner;
    int reads = 0;
    void Init(const QString& source, const QString& name, int32_t type) override { inner->Init(source, name, type); }
    QString Source() override { return inner->Source(); }
    QString Name() override { return inner->Name(); }
    int32_t StandardType() override { return inner->StandardType(); }
    Ptr<ILimitList> Limits() override
    {
        ++reads;
        return inner->Limits();
    }
    Ptr<IStandard> Clone() override { return inner->Clone(); }
    int32_t Evaluate(const QString& key, const QVariant& value) override { return inner->Evaluate(key, value); }
};

TEST_F(ResultView, LimitsAreReadOncePerFillAndAfreshInTheNext)
{
    const Ptr<CLimitData> limits = twoStandards();
    test->setLimits(limits);
    const Ptr<CountingStandard> counted = com::make<CountingStandard>(newStandard(kQuorin, QStringLiteral("Counted")));
    // The limit is kept at hand because the test changes it between two fills.
    const Ptr<ILimit> cf = addLimit(counted->inner, QStringLiteral("::CF_AC"), 15.0f, 2.0f);
    addLimit(counted->inner, QStringLiteral("::BF_AC"), 100.0f);
    limits->Standards()->Add(counted);
    view.Initialize(setupOf({{3, 1, "ECG"}}));
    const Ptr<ITestElement> e = test.query<ITestElement>();
    constexpr int kRows = 40;
    // Forty rows take turns between two limit keys: odd rows use ::CF_AC with 15 and 2, even rows
    // ::BF_AC with a high limit of 100 only. Both keys have to come from one reading of the list.
    for (int i = 1; i <= kRows; ++i) {
        add(QStringLiteral("::%1::%2_AC").arg(i).arg(i % 2 ? QStringLiteral("CF") : QStringLiteral("BF")), 0.1 * i);
        view.ShowMeasurement(
            view.AddTestElement(e, QString::number(i), QStringLiteral("M%1").arg(i), QString(), false, false, 0), result, i, 0);
    }
    auto expectLimits = [&](const char* cfHigh, const char* when) {
        for (int i = 1; i <= kRows; ++i) {
            const QString key = QStringLiteral("::11@%1").arg(i);
            EXPECT_EQ(cell(key, ResultListModel::HIL), QString::fromLatin1(i % 2 ? cfHigh : "100 uA")) << when << " row " << i;
            EXPECT_EQ(cell(key, ResultListModel::LOL), QString::fromLatin1(i % 2 ? "2 uA" : " ")) << when << " row " << i;
        }
    };
    // Building the rows may have read the list already; from here on the count covers the fill
    // alone.
    counted->reads = 0;
    view.SelectStandard(kQuorin, QStringLiteral("Counted"));
    EXPECT_EQ(counted->reads, 1) << "one reading of the list for all rows";
    expectLimits("15 uA", "first fill");

    // An edit of the limits between two fills shows in the next one.
    cf->SetValue(LIMIT_UPPER, 12.5f);
    view.SelectStandard(kQuorin, QStringLiteral("Counted"));
    // The same standard is chosen again and must still be read again. Limits kept from the first
    // fill would go on showing 15 instead of 12.5.
    EXPECT_EQ(counted->reads, 2);
    expectLimits("12.5 uA", "after the edit");
}

TEST_F(ResultView, OwnRowOfATestByResult)
{
    view.Initialize(setupOf({{2, 1, "SpO2"}}));
    // The test id 400 gives a test with a single row of its own, although the setup has a module.
    makeTest(400);
    test->Info()->SetTypeParameter(QStringLiteral("Earth"), QString());
    const Ptr<ITestElement> e = test.query<ITestElement>();
    view.AddResult(e);
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VAL), QStringLiteral(" "));
    result->setStatus(RESULT_NOT_APPLICABLE);
    view.AddResult(e);
    // With no reading, the status of the result decides between a blank and "NA".
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VAL), QStringLiteral("NA"));
    EXPECT_EQ(color(QStringLiteral("::11")), 0);
    // A reading takes the place of "NA". At one decimal 0.25 shows as "0.3", and the status 2
    // turns the row red.
    add(QStringLiteral("::ST"), 0.25, 2);
    view.AddResult(e);
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VAL), QStringLiteral("0.3  uA"));
    EXPECT_EQ(color(QStringLiteral("::11")), 255);
    // Three calls for one element leave one row, found by its key.
    EXPECT_EQ(view.model()->count(), 1);
}

// One setup with its options and readings, and the rows it must give. The two option numbers are
// cast to their enums. In these cases appliedParts 0 gives one row per unit and 2 a floating and
// an earthed row, while plConfiguration 1 with test 1310 splits a module of several leads into
// lead rows.
struct BuildCase {
    const char* name;
    int32_t testId;
    std::vector<Mod> setup;
    int32_t appliedParts;
    int32_t plConfiguration;
    std::vector<std::pair<const char*, double>> readings;
    QStringList rows; // key|text after the element's own row
    // Split at "=" into the row's key and the text of its value cell. Rows not named here are not
    // checked for a value.
    QStringList values; // key=VAL of rows that show a reading
};

TEST_F(ResultView, RowsOfMultiTestsByModuleSetupAndOptions)
{
    // The first part of a reading's key finds its row. A module's number goes to that module, and
    // "C" to the shared row of the class B modules. "::4" goes to the member with id 4 under group
    // 2, row "::11@2$4". In the case with all leads, lead n has the sub rows 2n - 1 (F) and 2n
    // (E): RA has 1 and 2, LL 3 and 4.
    const BuildCase cases[] = {
        {"plain test, open", 1320, {{2, 1, "SpO2"}, {3, 3, "ECG"}}, 0, 0, {{"::1::BF_AC", 12.345}, {"::2::CF_AC", 0.04}},
            {"::11@1|      SpO2", "::11@2|      ECG"}, {"::11@1=12.3  uA", "::11@2=0.0  uA"}},
        {"plain test, both ways", 1320, {{2, 1, "SpO2"}, {3, 1, "ECG"}}, 2, 0, {{"::1::BF_AC (F)", 1.0}, {"::1::BF_AC (E)", 2.0}},
            {"::11@1 (F)|      SpO2 (F)", "::11@1 (E)|      SpO2 (E)", "::11@2 (F)|      ECG (F)", "::11@2 (E)|      ECG (E)"},
            {"::11@1 (F)=1.0  uA", "::11@1 (E)=2.0  uA"}},
        {"combined class B, both ways", 1310, {{1, 1, "P1"}, {2, 1, "Q"}, {1, 1, "P2"}}, 2, 0,
            {{"::C::B_AC (E)", 4.0}, {"::2::BF_AC (F)", 5.0}},
            {"::11@C (F)|      B(P1,P2) (F)", "::11@C (E)|      B(P1,P2) (E)", "::11@2 (F)|      Q (F)", "::11@2 (E)|      Q (E)"},
            {"::11@C (E)=4.0  uA", "::11@2 (F)=5.0  uA"}},
        {"combined class B, open", 1310, {{1, 1, "P1"}, {2, 1, "Q"}, {1, 1, "P2"}}, 0, 0, {}, {"::11@C|      B(P1,P2)", "::11@2|      Q"},
            {}},
        {"group member found under its group", 1320, {{3, 1, "ECG"}, {3, 1, "", {{3, 1, "EEG1"}, {3, 1, "EEG2"}}}}, 0, 0,
            {{"::4::CF_AC", 9.0}}, {"::11@1|      ECG", "::11@2$3|      EEG1", "::11@2$4|      EEG2"}, {"::11@2$4=9.0  uA"}},
        {"all leads: CF leads, BF twins", 1310, {{3, 2, "ECG"}, {2, 1, "SpO2"}}, 2, 1, {{"::1::CF_AC#2", 7.0}},
            {"::11@1|      ECG", "::11@1::1|         RA (F)", "::11@1::2|         RA (E)", "::11@1::3|         LL (F)",
                "::11@1::4|         LL (E)", "::11@2 (F)|      SpO2 (F)", "::11@2 (E)|      SpO2 (E)"},
            {"::11@1::2=7.0  uA"}},
        {"test leaving class B out", 1030, {{1, 1, "B1"}, {2, 1, "X"}}, 0, 0, {{"::2::BF_AC", 3.0}, {"::7::BF_AC", 8.0}},
            {"::11@2|      X"}, {"::11@2=8.0  uA"}},
    };
    for (const BuildCase& c : cases) {
        // View, result and options are shared by the cases, so both are emptied and both options
        // set anew each time.
        view.Clear();
        result->Clear();
        makeTest(c.testId);
        config->Test()->AppliedParts = EAppliedParts(c.appliedParts);
        config->Test()->PLConfiguration = EOrvPLConfiguration(c.plConfiguration);
        // The modules have to be known before AddResult, which builds the rows from them.
        view.Initialize(setupOf(c.setup));
        for (const auto& [key, value] : c.readings) add(QString::fromLatin1(key), value);
        view.AddResult(test.query<ITestElement>());
        const QStringList built = rows();
        ASSERT_FALSE(built.isEmpty()) << c.name;
        // The first row belongs to the test itself and is left out of the table of cases.
        EXPECT_EQ(built.mid(1), c.rows) << c.name;
        for (const QString& v : c.values) {
            const QString key = v.section(QLatin1Char('='), 0, 0);
            EXPECT_EQ(cell(key, ResultListModel::VAL), v.section(QLatin1Char('='), 1)) << c.name << " " << key.toStdString();
        }
        // A second call finds the same rows and changes no text.
        view.AddResult(test.query<ITestElement>());
        EXPECT_EQ(rows(), built) << c.name;
    }
}

// A group's members are counted as members, not by the separators of its tool tip: a member whose
// name holds ";" gets the rows a member of any other name gets.
TEST_F(ResultView, AMemberNamedWithASemicolonGetsTheRowsOfAnyOtherName)
{
    // The setup is a function of the member's name, so one case can be built twice with nothing
    // but the name different.
    struct Case {
        const char* name;
        int32_t testId;
        int32_t plConfiguration;
        std::function<std::vector<Mod>(const char*)> setup;
    };
    const Case cases[] = {
        {"a group of one", 1320, 0,
            [](const char* n) {
                return std::vector<Mod> {{3, 1, "", {{3, 1, n}}}};
            }},
        {"a group of one with three leads", 1510, 1,
            [](const char* n) {
                return std::vector<Mod> {{3, 3, "", {{3, 3, n}}}};
            }},
        {"a group of two beside a module", 1320, 0,
            [](const char* n) {
                return std::vector<Mod> {{3, 1, "ECG"}, {3, 1, "", {{3, 1, n}, {3, 1, "EEG2"}}}};
            }},
    };
    // Builds the whole list from nothing for one member name and returns its rows. No readings are
    // added, so the rows come from the setup alone.
    const auto rowsWith = [&](const Case& c, const char* member) {
        view.Clear();
        result->Clear();
        makeTest(c.testId);
        config->Test()->PLConfiguration = EOrvPLConfiguration(c.plConfiguration);
        view.Initialize(setupOf(c.setup(member)));
        view.AddResult(test.query<ITestElement>());
        return rows();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList plain = rowsWith(c, "EEG 10-20");
        QStringList named = rowsWith(c, "EEG; 10-20");
        // Puts the plain name back in the texts, after which the two lists must be equal. Had
        // "EEG; 10-20" been split at the semicolon, a group of one would count as two and its rows
        // would differ.
        named.replaceInStrings(QStringLiteral("EEG; 10-20"), QStringLiteral("EEG 10-20"));
        EXPECT_EQ(named, plain);
    }
}

TEST_F(ResultView, TotalLeakageRowsPerClass)
{
    makeTest(1320);
    // With total leakage the modules of a class share a row pair: P alone makes "B(P)", Q and R
    // together make "BF(Q, R)".
    config->Test()->TotalLeakage = true;
    config->Test()->AppliedParts = EAppliedParts(2);
    view.Initialize(setupOf({{1, 1, "P"}, {2, 2, "Q"}, {2, 1, "R"}}));
    // The class stands where a module's number would be, and the " (E)" at the end picks the
    // earthed row of the pair.
    add(QStringLiteral("::BF_TOT::BF_ACTOT (E)"), 6.0);
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(rows().mid(1),
        QStringList({"::11@B_TOT (F)|      B(P) (F)", "::11@B_TOT (E)|      B(P) (E)", "::11@BF_TOT (F)|      BF(Q, R) (F)",
            "::11@BF_TOT (E)|      BF(Q, R) (E)"}));
    EXPECT_EQ(cell(QStringLiteral("::11@BF_TOT (E)"), ResultListModel::VAL), QStringLiteral("6.0  uA"));

    // One class only: no class rows.
    view.Clear();
    // Total leakage stays on and the reading from above is still in the result. With two modules
    // of class BF nothing but the test's own row may appear.
    config->Test()->AppliedParts = EAppliedParts(0);
    view.Initialize(setupOf({{2, 1, "Q"}, {2, 1, "R"}}));
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(ResultView, LeadToLeadsRowsOfAppliedPartTests)
{
    makeTest(1510);
    // Together with a test of the 1500 group this asks for each lead against the others of the
    // same module.
    config->Test()->PLConfiguration = EOrvPLConfiguration(1);
    view.Initialize(setupOf({{3, 3, "ECG"}, {2, 1, "SpO2"}}));
    // The number after "#" is the lead: "#1" goes to the RA row and "#2" to the LL row. LA has no
    // reading and keeps its blank.
    add(QStringLiteral("::1::CF_AC#1"), 0.5);
    add(QStringLiteral("::1::CF_AC#2"), 1.5);
    view.AddResult(test.query<ITestElement>());
    // One unit with several leads: its lead-to-leads rows; the one-lead module gets none.
    EXPECT_EQ(rows().mid(1),
        QStringList(
            {"::11@1|      ECG", "::11@1::1|         RA --> LL,LA", "::11@1::2|         LL --> RA,LA", "::11@1::3|         LA --> RA,LL"}));
    EXPECT_EQ(cell(QStringLiteral("::11@1::1"), ResultListModel::VAL), QStringLiteral("0.5  uA"));
    EXPECT_EQ(cell(QStringLiteral("::11@1::2"), ResultListModel::VAL), QStringLiteral("1.5  uA"));
    EXPECT_EQ(cell(QStringLiteral("::11@1::3"), ResultListModel::VAL), QStringLiteral(" "));
}

TEST_F(ResultView, ResetRowBlanksATwinPair)
{
    const Ptr<ITestElement> e = test.query<ITestElement>();
    view.AddTestElement(e, QString(), QString(), QString(), false, false, 0);
    view.AddTestElement(e, QStringLiteral("1"), QStringLiteral("A"), QString(), false, false, 1);
    // Not const, because ResetRow may move it. The list now holds the test's own row 0, the
    // floating row 1 and the earthed row 2.
    int row = view.AddTestElement(e, QStringLiteral("1"), QStringLiteral("A"), QString(), false, false, 2);
    // Gives the floating row a value and a colour, so the reset called with row 2 can be seen to
    // reach its twin as well.
    view.SetCellText(1, QStringLiteral("VAL"), QStringLiteral("1.0"), QString());
    view.SetRowColor(1, 255);
    result->setStatus(RESULT_NOT_APPLICABLE);
    // Without readings the answer is true: both rows are done, here with "NA" from the status, and
    // the row index stays where it was.
    EXPECT_TRUE(view.ResetRow(result, row));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(view.model()->row(1).cells[ResultListModel::VAL], QStringLiteral("NA"));
    EXPECT_EQ(view.model()->row(1).color, 0);
    add(QStringLiteral("::1::B"), 1.0);
    // With a reading present the answer is false and the index moves from 2 to 1, so the caller
    // can go on filling from the first row of the pair.
    EXPECT_FALSE(view.ResetRow(result, row));
    EXPECT_EQ(row, 1) << "left on the floating twin";
}

// A language in which the floating and earthed marks read otherwise.
class GermanLanguage : public hostfakes::FakeLanguage {
public:
    // The text arrives as a number, "::" and the English words. Only the two marks are changed;
    // the rest goes to the ordinary fake.
    QString Translate(const QString& id, const QString& text, const QVariantList& params) override
    {
        if (text == QLatin1String("20795:: (E)")) return QStringLiteral(" (G)");
        if (text == QLatin1String("20794:: (F)")) return QStringLiteral(" (S)");
        return FakeLanguage::Translate(id, text, params);
    }
};

TEST_F(ResultView, HighlightFindsEarthedRowsInAnyLanguage)
{
    const Ptr<GermanLanguage> german = com::make<GermanLanguage>();
    // Puts the German language in place of the host services until the end of this test body.
    testsupport::ScopedClassOverride language(CLSID_CHostServices, german.query<com::IUnknown>());
    // The host objects fetched so far are dropped, so the next use fetches them again and meets
    // the override.
    plugin::ReleaseHostGlobals();
    host::releaseGlobals();
    makeTest(1320);
    config->Test()->AppliedParts = EAppliedParts(2);
    view.Initialize(setupOf({{2, 1, "SpO2"}, {3, 1, "ECG"}}));
    add(QStringLiteral("::1::BF_AC (F)"), 1.0);
    add(QStringLiteral("::1::BF_AC (E)"), 2.0);
    view.AddResult(test.query<ITestElement>());
    // The mark is translated in the text only. The key keeps " (E)", and this is what lets the row
    // be found in any language.
    EXPECT_EQ(view.model()->row(view.model()->find(QStringLiteral("::11@1 (E)"))).text, QStringLiteral("      SpO2 (G)"));
    view.HighlightTestElement(test.query<ITestElement>());
    const QModelIndexList selected = view.list()->selectionModel()->selectedRows();
    // Exactly one row is selected: that of the reading added last, the earthed one.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(view.model()->row(selected[0].row()).key, QStringLiteral("::11@1 (E)"));
    // Dropped again at the end, or the German language would stay in use for the tests that
    // follow.
    plugin::ReleaseHostGlobals();
    host::releaseGlobals();
}

// What each row says of its reading: failed rows red, passed rows black, readings no limit judged
// amber and italic, each with its verdict in the last column; the own row of a multi test whose
// readings stand below it says the verdict of the whole result, in the same colours.
TEST_F(ResultView, RowsSayTheVerdictInColourAndWords)
{
    struct Case {
        const char* name;
        // Goes to module 2 alone, so the SpO2 row shows that one reading's verdict does not colour
        // its neighbour.
        int32_t readingStatus; // of the ECG reading; the SpO2 reading passed
        int32_t readingColor;
        const char* readingVerdict;
    };
    const Case cases[] = {
        {"failed", 2, XResultView::Red, "Fail"},
        {"passed", 1, XResultView::Black, "Pass"},
        {"not judged", 0, XResultView::Amber, "Not judged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.Clear();
        result->Clear();
        makeTest(1320);
        view.Initialize(setupOf({{2, 1, "SpO2"}, {3, 3, "ECG"}}));
        add(QStringLiteral("::1::BF_AC"), 1.0, 1);
        add(QStringLiteral("::2::CF_AC"), 12.0, c.readingStatus);
        // The rows below show the readings of a result that is passed or failed.
        result->setStatus(c.readingStatus == 2 ? 2 : 1);
        view.AddResult(test.query<ITestElement>());
        EXPECT_EQ(color(QStringLiteral("::11@2")), c.readingColor);
        EXPECT_EQ(cell(QStringLiteral("::11@2"), ResultListModel::VER), QString::fromLatin1(c.readingVerdict));
        EXPECT_EQ(color(QStringLiteral("::11@1")), XResultView::Black);
        EXPECT_EQ(cell(QStringLiteral("::11@1"), ResultListModel::VER), QStringLiteral("Pass"));
        // Not judged also in type: italic, in every column of the row.
        const int r = view.model()->find(QStringLiteral("::11@2"));
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            // Column 0 holds the row's text and the cells follow it. Font and colour are asked for
            // in every column, since a single cell left out would break the look of the row.
            const QModelIndex index = view.model()->index(r, column);
            EXPECT_EQ(index.data(Qt::FontRole).value<QFont>().italic(), c.readingStatus == 0) << column;
            // The colour number has red in its lowest byte, then green, then blue: 255 becomes
            // (255, 0, 0).
            EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(),
                QColor(c.readingColor & 0xFF, (c.readingColor >> 8) & 0xFF, (c.readingColor >> 16) & 0xFF))
                << column;
        }
    }
    // The multi test's own row, by the status of its result: red like a failed row below it.
    const struct {
        int32_t status;
        int32_t color;
        const char* verdict;
    } own[] = {{2, XResultView::Red, "Fail"}, {1, XResultView::Black, "Pass"}, {0, XResultView::Amber, "Not judged"}};
    for (const auto& o : own) {
        SCOPED_TRACE(o.verdict);
        // The readings stay those of the last case; just the status of the result changes. The own
        // row must follow it and not the rows below.
        result->setStatus(o.status);
        view.AddResult(test.query<ITestElement>());
        EXPECT_EQ(color(QStringLiteral("::11")), o.color);
        EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VER), QString::fromLatin1(o.verdict));
    }
    // A row blanked for want of a reading says no verdict and is black again; so does the own row
    // of a result with nothing measured.
    result->Clear();
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(color(QStringLiteral("::11@2")), XResultView::Black);
    // A missing verdict is an empty string, unlike the value and limit cells, which hold a blank.
    EXPECT_EQ(cell(QStringLiteral("::11@2"), ResultListModel::VER), QString());
    EXPECT_EQ(color(QStringLiteral("::11")), XResultView::Black);
    EXPECT_EQ(cell(QStringLiteral("::11"), ResultListModel::VER), QString());
}

// A reading that was not taken is said as such in the verdict column, amber and italic, never
// "not judged" or "pass".
TEST_F(ResultView, AReadingNotTakenSaysNotMeasured)
{
    makeTest(1320);
    view.Initialize(setupOf({{2, 1, "SpO2"}, {3, 3, "ECG"}}));
    add(QStringLiteral("::1::BF_AC"), 1.0, 1);
    const Ptr<CMeasurement> missing = com::make<CMeasurement>();
    // Makes a measurement that has a key, a name and a unit but no value, so the ECG row finds an
    // entry and still has nothing to show as measured.
    missing->InitializeNoReading(QStringLiteral("::2::CF_AC"), QStringLiteral("ECG"), 1320, QStringLiteral("uA"));
    result->AddMeasurement(missing);
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(cell(QStringLiteral("::11@2"), ResultListModel::VER), QStringLiteral("Not measured"));
    // The same amber as a reading that was not judged; the words in the verdict column tell the
    // two apart.
    EXPECT_EQ(color(QStringLiteral("::11@2")), XResultView::Amber);
    const int r = view.model()->find(QStringLiteral("::11@2"));
    EXPECT_TRUE(view.model()->index(r, 0).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(cell(QStringLiteral("::11@1"), ResultListModel::VER), QStringLiteral("Pass"));
}

TEST_F(ResultView, ListOfARunWithPassedFailedAndOverRangeReadings)
{
    test->setLimits(twoStandards());
    makeTest(1320);
    // Set once more because makeTest has put a new node in place of the one that got the limits
    // above.
    test->setLimits(twoStandards());
    config->Test()->AppliedParts = EAppliedParts(2);
    // The numbering gives SpO2 1, ECG 2, the group 3, EEG L 4 and EEG R 5.
    view.Initialize(setupOf({{2, 1, "SpO2"}, {3, 3, "ECG"}, {3, 1, "", {{3, 1, "EEG L"}, {3, 1, "EEG R"}}}}));
    view.SelectStandard(kQuorin, QStringLiteral("IEC 62353"));
    // Adds the group's own row first, as the heading above the rows of its test.
    view.AddResult(group.query<ITestElement>());
    add(QStringLiteral("::1::CF_AC (F)"), 4.2, 1);
    // The status is given by hand, not judged here, but it fits the chosen standard: 12.5 lies
    // above the limit of 10, and 4.2 in the row before lies below it.
    add(QStringLiteral("::1::CF_AC (E)"), 12.5, 2);
    // The value 0.0 must not be shown: the flag makes the cell read "OL".
    add(QStringLiteral("::2::CF_AC (F)"), 0.0, 2, QStringLiteral("O"));
    add(QStringLiteral("::4::CF_AC (E)"), 0.8, 1);
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(color(QStringLiteral("::11@1 (E)")), 255);
    EXPECT_EQ(color(QStringLiteral("::11@1 (F)")), 0);
    EXPECT_EQ(cell(QStringLiteral("::11@2 (F)"), ResultListModel::VAL), QStringLiteral("OL"));
    EXPECT_EQ(cell(QStringLiteral("::11@3$4 (E)"), ResultListModel::VAL), QStringLiteral("0.8  uA"));
    // A highlight that failed to find the member's row under its group could add a second one; an
    // unchanged count rules that out.
    const int before = view.model()->count();
    view.HighlightTestElement(test.query<ITestElement>());
    EXPECT_EQ(view.model()->count(), before) << "the member's row is found under its group";
    const QModelIndexList selected = view.list()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The reading added last belongs to module 4, which is found as member 4 of group 3.
    EXPECT_EQ(view.model()->row(selected[0].row()).key, QStringLiteral("::11@3$4 (E)"));
    view.resize(720, 300);
    view.show();
    EXPECT_TRUE(testsupport::keepPicture(&view, QStringLiteral("result-list")));
}

// A reading a standard has figures for but cannot judge says why in the tooltips of its value and
// its verdict; a reading judged after it in the same row leaves no reason behind.
TEST_F(ResultView, AReadingNotJudgedByItsFiguresSaysWhy)
{
    makeTest(1320);
    const Ptr<CLimitData> limits = twoStandards();
    const Ptr<IStandard> iec601 = limits->Standards()->Item(0, kQuorin, QStringLiteral("IEC 60601"));
    // Two figures for the same kind of part: 100 for the reading as a whole and 10 for its d.c.
    // share.
    addLimit(iec601, QStringLiteral("::BF"), 100.0f);
    addLimit(iec601, QStringLiteral("::BF_DC"), 10.0f);
    test->setLimits(limits);
    view.Initialize(setupOf({{2, 1, "SpO2"}, {3, 3, "ECG"}}));
    view.SelectStandard(kQuorin, QStringLiteral("IEC 60601"));
    const Ptr<CMeasurement> m = reading(QStringLiteral("::1::BF"), 60.0, RESULT_PASSED);
    m->setDescription(QStringLiteral("SpO2"));
    // Judges the reading anew, in place of the passed status it was made with. 60 is below 100,
    // but its d.c. share is unknown and could be above 10, so no verdict is possible.
    m->Evaluate(limits, selection({QStringLiteral("IEC 60601")}));
    result->AddMeasurement(m);
    view.AddResult(test.query<ITestElement>());
    const int r = view.model()->find(QStringLiteral("::11@1"));
    // The model is indexed with r from here on, so a missing row has to end the test.
    ASSERT_GE(r, 0);
    const QString why = QStringLiteral("the d.c. part was not measured: measure in DC mode");
    EXPECT_EQ(cell(QStringLiteral("::11@1"), ResultListModel::VER), QStringLiteral("Not judged"));
    // The model's column 0 is the row's text, so the column of a cell is its index plus one.
    EXPECT_EQ(view.model()->index(r, ResultListModel::VER + 1).data(Qt::ToolTipRole).toString(), why);
    // The tool tip of the value begins with the value itself, so only its end is compared.
    EXPECT_TRUE(view.model()->index(r, ResultListModel::VAL + 1).data(Qt::ToolTipRole).toString().endsWith(why));
    view.resize(720, 200);
    view.show();
    EXPECT_TRUE(testsupport::keepPicture(&view, QStringLiteral("result-list-not-judged")));

    // At 5.0 even a reading that is d.c. throughout stays below 10, so it can be judged and
    // passes.
    m->setValue(5.0);
    m->Evaluate(limits, selection({QStringLiteral("IEC 60601")}));
    view.AddResult(test.query<ITestElement>());
    EXPECT_EQ(cell(QStringLiteral("::11@1"), ResultListModel::VER), QStringLiteral("Pass"));
    // No tool tip at all may be left on the verdict, not even an empty one.
    EXPECT_FALSE(view.model()->index(r, ResultListModel::VER + 1).data(Qt::ToolTipRole).isValid());
}

} // namespace
