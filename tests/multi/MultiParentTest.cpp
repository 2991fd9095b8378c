// Which groups a multi or single test takes as its parent: a group of this plug-in in the same hundred, the
// general test group (test ID 100) wherever it stands in the sequence, and any element of another
// plug-in.

#include "../core/CatalogueFixtures.h"

#include "hostapi/ITestElement.h"
#include "quorinORV480vti/_COrvSafetyTest.h"

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace {

class MultiParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A registry of its own: the catalogue is this process's alone.
        platform::Registry::setFilePath(dir.file(QStringLiteral("registry.json")));
        shipped.emplace(catalogue::shipped());
        plugIn = catalogue::initialised();
    }
    void TearDown() override
    {
        for (const Ptr<ITestElement>& e : made) e->Terminate();
        made.clear();
        shipped.reset();
        platform::Registry::setFilePath(QString());
    }
    // A clone of the catalogue's element, given the element ID the sequence holds it under.
    Ptr<ITestElement> element(int32_t testId, int32_t id)
    {
        const Ptr<ITestElement> e = plugIn->CreateTest(testId);
        EXPECT_TRUE(e) << testId;
        if (e) {
            e->setID(id);
            made.push_back(e);
        }
        return e;
    }

    testsupport::TempDir dir;
    std::optional<catalogue::ScopedCatalogue> shipped;
    Ptr<CPlugInORV480> plugIn;
    std::vector<Ptr<ITestElement>> made;
};

TEST_F(MultiParent, TheGeneralGroupIsKnownByItsTestIDNotItsPlaceInTheSequence)
{
    struct Case {
        int32_t parentTestId;
        int32_t parentId;
        bool accepted;
    };
    // A multi test and a single test, each with its own family's group.
    for (const auto& [testId, ownGroup] : {std::pair {1320, 1300}, std::pair {1010, 1000}}) {
        const Ptr<ITestElement> test = element(testId, testId);
        ASSERT_TRUE(test);
        for (const Case& c : {Case {ownGroup, ownGroup, true}, Case {1900, 1900, false},
                 // The general test group under an ID the sequence gave it.
                 Case {100, 100, true}, Case {100, 7, true},
                 // Another family's group that happens to stand under element ID 100.
                 Case {1900, 100, false}, Case {ownGroup, 100, true}}) {
            SCOPED_TRACE(::testing::Message() << "test " << testId << ", parent test ID " << c.parentTestId << ", ID " << c.parentId);
            EXPECT_EQ(test->QuerySetParent(element(c.parentTestId, c.parentId)), c.accepted);
        }
        EXPECT_TRUE(test->QuerySetParent(nullptr));
    }
}

} // namespace
