/*
 * Exercises the COM-style object layer from outside: GUID texts, reference counting, interface
 * lookup, smart pointers, objects carried in a QVariant, and the recording of errors. Square is
 * the one concrete object the tests build, and its destructor reports through a counter shared by
 * the whole process, so a test that looks at lifetimes has to zero it first. The error tests work
 * on the last error kept by com::Err, which outlives the call that set it.
 */
#include "platform/Com.h"

#include <gtest/gtest.h>

namespace {

class IShape : public com::IUnknown {
public:
    COM_INTERFACE_ID("{11111111-2222-3333-4444-555555555555}")
    virtual int Sides() = 0;
};

// Square lists IPolygon but not IShape, so a query for IShape depends on the BaseInterface alias:
// C++ inheritance alone tells a lookup by id nothing about the parent.
class IPolygon : public IShape {
public:
    COM_INTERFACE_ID("{11111111-2222-3333-4444-555555555556}")
    using BaseInterface = IShape;
    virtual int Corners() = 0;
};

class INamed : public com::IUnknown {
public:
    COM_INTERFACE_ID("{11111111-2222-3333-4444-555555555557}")
    virtual QString Name() = 0;
};

class IUnsupported : public com::IUnknown {
public:
    COM_INTERFACE_ID("{11111111-2222-3333-4444-555555555558}")
};

int g_destroyed = 0;

class Square : public com::Object<IPolygon, INamed> {
public:
    ~Square() override { ++g_destroyed; }
    int Sides() override { return 4; }
    int Corners() override { return 4; }
    QString Name() override { return QStringLiteral("square"); }
};

TEST(Guid, ParsesAndFormatsRoundTrip)
{
    constexpr com::Guid g = com::guid("{9EF89680-AB19-11D3-9A8E-0050DA3393D8}");
    EXPECT_EQ(g.toString(), QStringLiteral("{9EF89680-AB19-11D3-9A8E-0050DA3393D8}"));
    // Braces and letter case do not matter when reading: this text gives the same value as g.
    EXPECT_EQ(com::Guid::fromString(QStringLiteral("9ef89680-ab19-11d3-9a8e-0050da3393d8")), g);
    // The last group is one digit short (11 instead of 12) here and has a digit that is not
    // hexadecimal in the next line. Both give an empty optional, not a partly filled Guid.
    EXPECT_FALSE(com::Guid::fromString(QStringLiteral("{9EF89680-AB19-11D3-9A8E-0050DA3393D}")).has_value());
    EXPECT_FALSE(com::Guid::fromString(QStringLiteral("{9EF89680-AB19-11D3-9A8E-0050DA3393DX}")).has_value());
    EXPECT_FALSE(com::Guid::fromString(QString()).has_value());
}

TEST(Object, CountsReferencesAndDestroysWithTheLast)
{
    g_destroyed = 0;
    {
        com::Ptr<Square> s = com::make<Square>();
        EXPECT_EQ(s->refCount(), 1u);
        // The query takes a reference of its own, so the count goes from 1 to 2 and clearing s
        // leaves the object alive behind named.
        com::Ptr<INamed> named = s.query<INamed>();
        ASSERT_TRUE(named);
        EXPECT_EQ(s->refCount(), 2u);
        s = nullptr;
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_EQ(named->Name(), QStringLiteral("square"));
    }
    // Checked outside the block because named has to go out of scope first: it holds the last
    // reference.
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Object, AnswersListedAndBaseInterfacesOnly)
{
    com::Ptr<Square> s = com::make<Square>();
    com::Ptr<IShape> shape = s.query<IShape>(); // a base of IPolygon
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Sides(), 4);
    EXPECT_TRUE(s.query<IPolygon>());
    EXPECT_FALSE(s.query<IUnsupported>());
    // Both pointers are views of one Square through different bases, so identity is asked of
    // sameObject. A second Square that gives equal answers is still another object.
    EXPECT_TRUE(com::sameObject(shape, s.query<INamed>()));
    EXPECT_FALSE(com::sameObject(shape, com::make<Square>().query<IShape>()));
    // Starting from a non-null value gives the last check its meaning: a refused query has to
    // overwrite out with null, not leave it alone.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(s->QueryInterface(IUnsupported::iid, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(Ptr, CallThroughNothingRaisesObjectNotSet)
{
    com::Ptr<IShape> none;
    try {
        none->Sides();
        FAIL() << "no error raised";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vberr::ObjectNotSet);
    }
    // query answers an empty pointer when there is nothing to ask, while as raises, both for an
    // empty pointer and for an object without the interface.
    EXPECT_FALSE(none.query<INamed>());
    EXPECT_THROW(none.as<INamed>(), com::Error);
    EXPECT_THROW(com::make<Square>().as<IUnsupported>(), com::Error);
}

TEST(Ptr, ObjectsTravelInVariants)
{
    com::Ptr<Square> s = com::make<Square>();
    // Stored through INamed and read back as IShape, so objectAs has to look the interface up on
    // the object.
    const QVariant v = com::toVariant(s.query<INamed>());
    EXPECT_TRUE(com::isObject(v));
    EXPECT_FALSE(com::isObject(QVariant(5)));
    com::Ptr<IShape> back = com::objectAs<IShape>(v);
    ASSERT_TRUE(back);
    EXPECT_TRUE(com::sameObject(back, s));
    EXPECT_FALSE(com::objectAs<IShape>(QVariant(QStringLiteral("text"))));
}

TEST(Errors, SkipRecordsTheErrorAndGoesOn)
{
    com::Err::clear();
    int reached = 0;
    EXPECT_FALSE(com::skip([&] { com::raise(com::hr(0x8004A462), QStringLiteral("COrvVti"), QStringLiteral("boom")); }));
    ++reached;
    EXPECT_EQ(com::Err::number(), com::hr(0x8004A462));
    EXPECT_EQ(com::Err::last().source(), QStringLiteral("COrvVti"));
    EXPECT_TRUE(com::skip([&] { ++reached; }));
    EXPECT_EQ(reached, 2);
    // An exception that is not a com::Error has no number of its own and is recorded under
    // E_UNEXPECTED.
    EXPECT_FALSE(com::skip([] { throw std::runtime_error("plain"); }));
    EXPECT_EQ(com::Err::number(), com::E_UNEXPECTED);
    EXPECT_EQ(com::valueOr(7, []() -> int { com::raise(5, QStringLiteral("x")); }), 7);
    EXPECT_EQ(com::valueOr(7, [] { return 3; }), 3);
}

TEST(Errors, GuardEntryLetsOnlyAutomationErrorsOut)
{
    try {
        com::guardEntry(QStringLiteral("CTestGroup"), []() -> int { throw std::out_of_range("index 12"); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::E_UNEXPECTED);
        EXPECT_EQ(e.source(), QStringLiteral("CTestGroup"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("index 12")));
    }
    try {
        // An error that is already a com::Error keeps its own source, not the name of the entry.
        // Raised without a description, 53 gets its standard text.
        com::guardEntry(QStringLiteral("CTestGroup"), []() -> int { com::raise(53, QStringLiteral("XML")); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.source(), QStringLiteral("XML"));
        EXPECT_EQ(e.description(), QStringLiteral("File not found"));
    }
    EXPECT_EQ(com::guardEntry(QStringLiteral("x"), [] { return 4; }), 4);
}

TEST(Errors, NumberTextShowsObjectRangeInHex)
{
    EXPECT_EQ(com::Error(com::hr(0x8004A46D), {}, {}).numberText(), QStringLiteral("0x8004A46D"));
    EXPECT_EQ(com::Error(53, {}, {}).numberText(), QStringLiteral("53"));
}

} // namespace
