/*
 * Exercises the host's XML objects through their interfaces: parsing, live child lists, editing,
 * attribute order, limits on hostile input, and the status and value nodes built on top. Documents
 * come from host::xmlService(), mostly by way of the fixture's parse, and are judged by tag lists,
 * by single values or by the exact text of Xml(). Refusals are caught with errorOf and told apart
 * by error number, often followed by a check that the document or the caller's variables still
 * hold what they held before. The table-driven fixtures derive from the same base, so their cases
 * go through the same helper.
 */
#include "HostServicesTest.h"

#include "hostapi/ILoadContext.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"
#include "hostapi/IXmlFile.h"
#include "hostapi/IXmlNodeList.h"

#include <QStringList>
#include <cmath>

namespace {

class XmlObjectsTest : public HostServicesTest {
protected:
    // An error raised by LoadXml passes straight through, so a test can wrap the whole call in
    // errorOf. Tests that ask whether a failed load keeps the old content call LoadXml on an
    // existing document instead, since here the new document is lost with the error.
    Ptr<IXmlDocument> parse(const QString& text)
    {
        Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
        doc->LoadXml(text);
        return doc;
    }
    // Takes a snapshot of the names in list order. The list itself is live, so a later call on the
    // same list may give another result.
    static QStringList tagsOf(const Ptr<IXmlNodeList>& list)
    {
        QStringList tags;
        for (int32_t i = 0; i < list->Count(); ++i) tags << list->Item(i)->TagName();
        return tags;
    }
};

TEST_F(XmlObjectsTest, NewDocumentIsEmptyAndAnswersAsFile)
{
    Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    EXPECT_FALSE(doc->DocumentElement());
    // The document also answers to the file interface, and both pointers must compare as one
    // object, not as a document and a wrapper around it.
    EXPECT_TRUE(doc.query<IXmlFile>());
    EXPECT_TRUE(com::sameObject(doc, doc.query<IXmlFile>()));
}

TEST_F(XmlObjectsTest, ChildListsHoldElementsOnly)
{
    // Root holds text, a comment, a processing instruction and a CDATA section between its
    // elements, so a list that let one of these in would shift the indexes checked below.
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<?xml version=\"1.0\"?>\n<!-- top -->\n<Root>\n  text before\n"
                                                 "  <A/>\n  <!-- a comment -->\n  <B>inner</B>\n  <?pi data?>\n"
                                                 "  <![CDATA[raw]]>\n  <A x=\"2\"/>\n</Root>\n"));
    Ptr<IXmlElement> root = doc->DocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->TagName(), QStringLiteral("Root"));
    Ptr<IXmlNodeList> children = root->ChildNodes();
    EXPECT_EQ(tagsOf(children), (QStringList {"A", "B", "A"}));
    // Indexes start at 0 and the three elements take 0 to 2. One past the end and a negative index
    // both give null instead of raising an error.
    EXPECT_FALSE(children->Item(3));
    EXPECT_FALSE(children->Item(-1));
    EXPECT_TRUE(root->HasChildNodes());
    // Text alone is no child node.
    Ptr<IXmlElement> b = root->SelectElement(QStringLiteral("B"), 0);
    EXPECT_FALSE(b->HasChildNodes());
    EXPECT_EQ(b->ChildNodes()->Count(), 0);
    EXPECT_EQ(b->Text(), QStringLiteral("inner"));
}

TEST_F(XmlObjectsTest, SelectElementFindsTheFirstChildOfThatName)
{
    // The nested A stands before its namesakes in document order, so the two searches must differ:
    // with 0 only direct children count and id 1 is found, with 1 the search also goes down and
    // meets "deep" first.
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<R><X><A id=\"deep\"/></X><A id=\"1\"/><A id=\"2\"/></R>"));
    Ptr<IXmlElement> root = doc->DocumentElement();
    EXPECT_EQ(root->SelectElement(QStringLiteral("A"), 0)->GetAttribute(QStringLiteral("id")), QStringLiteral("1"));
    EXPECT_EQ(root->SelectElement(QStringLiteral("A"), 1)->GetAttribute(QStringLiteral("id")), QStringLiteral("deep"));
    // A name that is not found gives a null pointer, no error, so callers have to test the result
    // before using it.
    EXPECT_FALSE(root->SelectElement(QStringLiteral("Missing"), 0));
    // Names are compared exactly.
    EXPECT_FALSE(root->SelectElement(QStringLiteral("a"), 0));
}

TEST_F(XmlObjectsTest, NodeListSeesLaterChanges)
{
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<R><A/></R>"));
    Ptr<IXmlElement> root = doc->DocumentElement();
    // Taken before any change and never fetched again; the checks on it below hold only if the
    // list looks at the tree on each call.
    Ptr<IXmlNodeList> list = root->ChildNodes();
    Ptr<IXmlElement> b = root->AppendChild(doc->CreateElement(QStringLiteral("B")));
    EXPECT_EQ(tagsOf(list), (QStringList {"A", "B"}));
    // Item(0) is A here. Once it is gone B moves up to index 0, so code that removes while
    // counting upwards would skip elements.
    root->RemoveChild(list->Item(0));
    EXPECT_EQ(tagsOf(list), (QStringList {"B"}));

    // Moved into another element of the document: both lists see it.
    Ptr<IXmlElement> c = root->AppendTextElement(QStringLiteral("C"), QStringLiteral("c"));
    Ptr<IXmlNodeList> underB = b->ChildNodes();
    EXPECT_EQ(underB->Count(), 0);
    // Within one document AppendChild moves the element: C leaves R's list and turns up in B's.
    // Compare elements of other documents, which are copied.
    b->AppendChild(c);
    EXPECT_EQ(tagsOf(list), (QStringList {"B"}));
    EXPECT_EQ(tagsOf(underB), (QStringList {"C"}));
    // A text in place of the children, and a new content for the whole document.
    b->setText(QStringLiteral("plain"));
    // Setting the text removed C from B, yet the list taken earlier stays usable and simply
    // reports nothing.
    EXPECT_EQ(underB->Count(), 0);
    EXPECT_FALSE(underB->Item(0));
    // Loading replaces the whole tree, so the root is fetched anew here; root and list above were
    // taken from the former content.
    doc->LoadXml(QStringLiteral("<R><X/><Y/></R>"));
    EXPECT_EQ(tagsOf(doc->DocumentElement()->ChildNodes()), (QStringList {"X", "Y"}));
}

TEST_F(XmlObjectsTest, BuildsAndEditsElements)
{
    Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    Ptr<IXmlElement> root = doc->CreateElement(QStringLiteral("Result"));
    // CreateElement only makes an element that belongs to the document; it has no place in the
    // tree until it is set as root or appended.
    doc->setDocumentElement(root);
    root->SetAttribute(QStringLiteral("ID"), QStringLiteral("400"));
    // The text holds markup characters and quotes, so the read-back below works only if they are
    // escaped on writing and restored on reading.
    Ptr<IXmlElement> comment = root->AppendTextElement(QStringLiteral("Comment"), QStringLiteral("a < b & \"c\""));
    Ptr<IXmlElement> child = root->AppendChild(doc->CreateElement(QStringLiteral("Item")));
    child->setTagName(QStringLiteral("Entry"));
    // The second setText replaces the first, so only "second" may remain. The rename comes after
    // the append and must reach the node already in the tree.
    child->setText(QStringLiteral("first"));
    child->setText(QStringLiteral("second"));

    EXPECT_TRUE(com::sameObject(root->OwnerDocument(), doc));
    EXPECT_EQ(root->GetAttribute(QStringLiteral("ID")), QStringLiteral("400"));
    EXPECT_TRUE(root->HasAttribute(QStringLiteral("ID")));
    // An absent attribute reads as an empty string, the same as one set to nothing; HasAttribute
    // is what tells the two apart.
    EXPECT_EQ(root->GetAttribute(QStringLiteral("Absent")), QString());
    EXPECT_FALSE(root->HasAttribute(QStringLiteral("Absent")));
    root->RemoveAttribute(QStringLiteral("ID"));
    EXPECT_FALSE(root->HasAttribute(QStringLiteral("ID")));

    // What was built reads back from its text form.
    Ptr<IXmlDocument> copy = parse(doc->Xml());
    Ptr<IXmlElement> r = copy->DocumentElement();
    EXPECT_EQ(tagsOf(r->ChildNodes()), (QStringList {"Comment", "Entry"}));
    EXPECT_EQ(r->SelectElement(QStringLiteral("Comment"), 0)->Text(), comment->Text());
    EXPECT_EQ(r->SelectElement(QStringLiteral("Entry"), 0)->Text(), QStringLiteral("second"));
}

TEST_F(XmlObjectsTest, AppendChildTakesElementsOfOtherDocumentsAsCopies)
{
    Ptr<IXmlDocument> a = parse(QStringLiteral("<A/>"));
    Ptr<IXmlDocument> b = parse(QStringLiteral("<B><Sub x=\"1\"><Leaf/></Sub></B>"));
    // The returned element is the copy inside a, while the argument still belongs to b. Further
    // edits meant for a have to go through the return value.
    Ptr<IXmlElement> appended = a->DocumentElement()->AppendChild(b->DocumentElement()->SelectElement(QStringLiteral("Sub"), 0));
    EXPECT_TRUE(com::sameObject(appended->OwnerDocument(), a));
    EXPECT_EQ(appended->GetAttribute(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_TRUE(appended->SelectElement(QStringLiteral("Leaf"), 0));
    // The source document keeps its element.
    EXPECT_TRUE(b->DocumentElement()->SelectElement(QStringLiteral("Sub"), 0));
}

// Attributes are written in the order in which they were set (a loaded element's: as in its
// text), whatever the DOM's hash makes of them: the same document gives the same text in every
// process. Forty names make an order by chance all but impossible.
TEST_F(XmlObjectsTest, AttributesAreWrittenInTheOrderTheyWereSet)
{
    QStringList names;
    // The first letter steps back by 7 and wraps at 26, giving za0, sa1, la2, ea3, xa4 and so on,
    // which is neither ascending nor descending order. The number at the end keeps names unique
    // once letters repeat, as with za0 and za26.
    for (int i = 0; i < 40; ++i) names << QStringLiteral("%1a%2").arg(QChar(u'z' - (i * 7) % 26)).arg(i);
    QString attributes;
    // Each piece starts with its own blank, as in za0="ZA0" after a space, so the string fits
    // directly behind the element name in the expected texts.
    for (const QString& name : names) attributes += QStringLiteral(" %1=\"%2\"").arg(name, name.toUpper());

    // Built: in the order of the calls; a new value keeps its place, an attribute set again after
    // its removal goes to the end.
    const Ptr<IXmlDocument> built = host::xmlService()->NewDocument();
    const Ptr<IXmlElement> root = built->CreateElement(QStringLiteral("R"));
    built->setDocumentElement(root);
    const Ptr<IXmlElement> e = root->AppendChild(built->CreateElement(QStringLiteral("E")));
    for (const QString& name : names) e->SetAttribute(name, QStringLiteral("old"));
    // Replaces the values with the upper-case forms that the expected string holds.
    for (const QString& name : names) e->SetAttribute(name, name.toUpper());
    EXPECT_EQ(built->Xml(), QStringLiteral("<R>\n  <E%1/>\n</R>\n").arg(attributes));
    e->RemoveAttribute(names[3]);
    // Removing an attribute that is not there is no error and must not disturb the recorded order.
    e->RemoveAttribute(QStringLiteral("absent"));
    e->SetAttribute(names[3], QStringLiteral("again"));
    // Works on a copy because the untouched string is needed again below. With names[3] being ea3,
    // its old pair is cut out and ea3="again" put at the end; the leading blank and closing quote
    // keep the cut from touching ea29.
    const QString moved = QString(attributes).remove(QStringLiteral(" %1=\"%2\"").arg(names[3], names[3].toUpper()))
        + QStringLiteral(" %1=\"again\"").arg(names[3]);
    EXPECT_EQ(built->Xml(), QStringLiteral("<R>\n  <E%1/>\n</R>\n").arg(moved));

    // Loaded: as in the text, also on an element copied into another document; and a
    // round trip gives the text back.
    const QString text = QStringLiteral("<R>\n  <E%1>\n    <F b=\"1\" a=\"2\"/>\n  </E>\n</R>\n").arg(attributes);
    const Ptr<IXmlDocument> loaded = parse(text);
    EXPECT_EQ(loaded->Xml(), text);
    EXPECT_EQ(parse(loaded->Xml())->Xml(), text);
    const Ptr<IXmlDocument> other = parse(QStringLiteral("<Other/>"));
    // AppendChild returns the copy, so the new attribute lands there, behind the copied ones.
    other->DocumentElement()
        ->AppendChild(loaded->DocumentElement()->SelectElement(QStringLiteral("E"), 0))
        ->SetAttribute(QStringLiteral("new"), QStringLiteral("1"));
    EXPECT_EQ(other->Xml(), QStringLiteral("<Other>\n  <E%1 new=\"1\">\n    <F b=\"1\" a=\"2\"/>\n  </E>\n</Other>\n").arg(attributes));
    // An element made a document's root from another document keeps its order too.
    const Ptr<IXmlDocument> rooted = host::xmlService()->NewDocument();
    rooted->setDocumentElement(loaded->DocumentElement());
    // Equal to the full text without new="1", which also shows that the edit of the copy above did
    // not reach the source document.
    EXPECT_EQ(rooted->Xml(), text);
}

// An element made where a dropped one was (its node's memory taken again) has no order of its
// predecessor's.
TEST_F(XmlObjectsTest, ANewElementHasNoOrderOfADroppedOne)
{
    const Ptr<IXmlDocument> doc = host::xmlService()->NewDocument();
    doc->setDocumentElement(doc->CreateElement(QStringLiteral("R")));
    // Whether freed memory is handed out again is up to the allocator, so one round might prove
    // nothing; repeating makes reuse likely.
    for (int round = 0; round < 20; ++round) {
        {
            // Never appended, so this pointer is the test's only hold on it, and the end of the
            // block lets it go. Its order, z before a, is the reverse of what the next element
            // gets.
            const Ptr<IXmlElement> dropped = doc->CreateElement(QStringLiteral("E"));
            dropped->SetAttribute(QStringLiteral("z"), QStringLiteral("1"));
            dropped->SetAttribute(QStringLiteral("a"), QStringLiteral("2"));
        }
        const Ptr<IXmlElement> kept = doc->DocumentElement()->AppendChild(doc->CreateElement(QStringLiteral("E")));
        kept->SetAttribute(QStringLiteral("a"), QStringLiteral("2"));
        kept->SetAttribute(QStringLiteral("z"), QStringLiteral("1"));
        const QString text = doc->Xml();
        // Only the end is compared, since the elements kept in earlier rounds remain in the
        // document.
        ASSERT_TRUE(text.endsWith(QStringLiteral("<E a=\"2\" z=\"1\"/>\n</R>\n"))) << "round " << round << ":\n" << text.toStdString();
    }
}

TEST_F(XmlObjectsTest, RefusesWhatWouldBreakTheTree)
{
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<R><A><B/></A><C/></R>"));
    Ptr<IXmlElement> root = doc->DocumentElement();
    Ptr<IXmlElement> a = root->SelectElement(QStringLiteral("A"), 0);
    Ptr<IXmlElement> b = a->SelectElement(QStringLiteral("B"), 0);
    // A is B's parent, so appending it below B would close a ring; appending an element to itself
    // is the smallest case of the same. Both are refused as invalid calls.
    EXPECT_EQ(errorOf([&] { b->AppendChild(a); }).number(), com::vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { a->AppendChild(a); }).number(), com::vberr::InvalidProcedureCall);
    // C exists in the document but is a child of R, not of A. RemoveChild accepts direct children
    // only.
    EXPECT_EQ(errorOf([&] { a->RemoveChild(root->SelectElement(QStringLiteral("C"), 0)); }).number(), com::vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { a->AppendChild(nullptr); }).number(), com::vberr::ObjectRequired);
    // None of the refused calls may have detached anything on the way. Removing all blanks undoes
    // the indentation, which is harmless here because the elements have no attributes or text.
    EXPECT_EQ(doc->Xml().simplified().remove(' '), QStringLiteral("<R><A><B/></A><C/></R>"));
}

TEST_F(XmlObjectsTest, RefusesNamesAndTextsXmlCannotHold)
{
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<R/>"));
    Ptr<IXmlElement> root = doc->DocumentElement();
    // A control character, half of a surrogate pair and a noncharacter, none of which XML 1.0
    // allows even in escaped form. The first literal is split because b is a hex digit: unsplit,
    // the escape would read as \x01b.
    const QString badTexts[] = {QStringLiteral("a\x01"
                                               "b"),
        QString(QChar(0xD800)), QStringLiteral("x") + QChar(0xFFFF)};
    for (const QString& bad : badTexts) {
        // Each of the three ways to bring in text must check for itself, otherwise the document
        // could be saved as a file that no longer loads.
        EXPECT_EQ(errorOf([&] { root->SetAttribute(QStringLiteral("a"), bad); }).number(), com::vberr::InvalidProcedureCall);
        EXPECT_EQ(errorOf([&] { root->setText(bad); }).number(), com::vberr::InvalidProcedureCall);
        EXPECT_EQ(errorOf([&] { root->AppendTextElement(QStringLiteral("T"), bad); }).number(), com::vberr::InvalidProcedureCall);
    }
    // Empty, with a blank, starting with a digit, and with a markup character. Creating and
    // renaming must apply the same rule.
    for (const QString& name : {QStringLiteral(""), QStringLiteral("two words"), QStringLiteral("1st"), QStringLiteral("a<b")}) {
        EXPECT_EQ(errorOf([&] { doc->CreateElement(name); }).number(), com::vberr::InvalidProcedureCall) << name.toStdString();
        EXPECT_EQ(errorOf([&] { root->setTagName(name); }).number(), com::vberr::InvalidProcedureCall) << name.toStdString();
    }
    // Characters beyond the basic plane and tabs and line breaks are fine.
    const QString fine = QStringLiteral("tab\tline\n") + QString::fromUcs4(U"\U0001F600");
    // A parser turns a bare tab or line break in an attribute into a blank, so this value survives
    // only if both are written as character references.
    root->SetAttribute(QStringLiteral("a"), fine);
    EXPECT_EQ(parse(doc->Xml())->DocumentElement()->GetAttribute(QStringLiteral("a")), fine);
    // The refused renames above must have left the old name in place.
    EXPECT_EQ(root->TagName(), QStringLiteral("R"));
}

struct MalformedCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QString text;
    int line;
    // Counts the characters read on that line up to and including the one that exposes the error;
    // 0 when nothing was read.
    int column;
};

class MalformedXmlTest : public XmlObjectsTest, public ::testing::WithParamInterface<MalformedCase> { };

TEST_P(MalformedXmlTest, RaisesParseErrorWithLineAndColumnAndKeepsTheDocument)
{
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<Kept/>"));
    const com::Error e = errorOf([&] { doc->LoadXml(GetParam().text); });
    EXPECT_EQ(e.number(), XML_E_PARSE);
    // Only the position is looked for inside the description, so the wording around it may change.
    EXPECT_TRUE(e.description().contains(QStringLiteral("line %1, column %2").arg(GetParam().line).arg(GetParam().column)))
        << e.description().toStdString();
    // Stops the test here if the document lost its root, as the next line would use a null
    // pointer.
    ASSERT_TRUE(doc->DocumentElement());
    EXPECT_EQ(doc->DocumentElement()->TagName(), QStringLiteral("Kept"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedXmlTest,
    ::testing::Values(MalformedCase {"MismatchedTag", QStringLiteral("<a>\n  <b>\n</a>"), 3, 4},
        MalformedCase {"Torn", QStringLiteral("<a>\n  <b x=\"1\">te"), 2, 13}, MalformedCase {"Empty", QString(), 1, 0},
        MalformedCase {"TwoRoots", QStringLiteral("<a/><b/>"), 1, 8}, MalformedCase {"BadAttribute", QStringLiteral("<a x=1/>"), 1, 6},
        MalformedCase {"UnknownEntity", QStringLiteral("<a>&nope;</a>"), 1, 9}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Load, save and load again: the second load holds what the first did, and writes the same text.
struct RoundTripCase {
    const char* name;
    QString text;
    const char* element; // the first element of that name ...
    QString value; // ... holds this text
    const char* saved; // the saved text holds this exactly
};

class XmlRoundTripTest : public XmlObjectsTest, public ::testing::WithParamInterface<RoundTripCase> { };

TEST_P(XmlRoundTripTest, SavedTextLoadsBackTheSame)
{
    const RoundTripCase& c = GetParam();
    const Ptr<IXmlDocument> first = parse(c.text);
    const QString saved = first->Xml();
    const Ptr<IXmlDocument> second = parse(saved);
    // This alone would also hold if the first save dropped something, since the second would then
    // lack it too. The value check on both documents and the fragment check at the end rule that
    // out.
    EXPECT_EQ(second->Xml(), saved);
    for (const Ptr<IXmlDocument>& doc : {first, second}) {
        // The 1 makes the search go below the root's own children, so a case may name an element
        // at any depth.
        const Ptr<IXmlElement> e = doc->DocumentElement()->SelectElement(QString::fromLatin1(c.element), 1);
        ASSERT_TRUE(e) << c.element;
        EXPECT_EQ(e->Text(), c.value) << saved.toStdString();
    }
    EXPECT_TRUE(saved.contains(QString::fromUtf8(c.saved))) << saved.toStdString();
}

// Blanks count as content when they are all an element holds, as in v with two blanks, but as
// layout when they stand between elements, where they are rewritten at two per level. Mixed text
// is kept on one line, since indenting it would add to the value. A carriage return is saved as a
// character reference because a parser turns a bare one into a line feed. The sequence ]]> cannot
// stand inside one CDATA section, so it is spread over two: x]] and >y.
INSTANTIATE_TEST_SUITE_P(Cases, XmlRoundTripTest,
    ::testing::Values(
        RoundTripCase {"BlanksOnly", QStringLiteral("<r>\n  <v>  </v>\n  <w/>\n</r>"), "v", QStringLiteral("  "), "<v>  </v>"},
        RoundTripCase {"TabOnly", QStringLiteral("<r><v>\t</v></r>"), "v", QStringLiteral("\t"), "<v>\t</v>"},
        RoundTripCase {"CarriageReturn", QStringLiteral("<r><v>a&#xd;\nb</v></r>"), "v", QStringLiteral("a\r\nb"), "<v>a&#xd;\nb</v>"},
        RoundTripCase {
            "CommentAmongText", QStringLiteral("<r>\n  <v>a<!--c-->b</v>\n</r>"), "v", QStringLiteral("ab"), "<v>a<!--c-->b</v>"},
        RoundTripCase {
            "CommentBeforeText", QStringLiteral("<r><v><!--c-->text</v></r>"), "v", QStringLiteral("text"), "<v><!--c-->text</v>"},
        RoundTripCase {"ElementAmongText", QStringLiteral("<r><p>one <b>two</b> three</p></r>"), "p", QStringLiteral("one two three"),
            "<p>one <b>two</b> three</p>"},
        RoundTripCase {"ProcessingInstructionAmongText", QStringLiteral("<r><v>a<?pi data?>b</v></r>"), "v", QStringLiteral("ab"),
            "<v>a<?pi data?>b</v>"},
        RoundTripCase {"CDataWithItsEnd", QStringLiteral("<r><v><![CDATA[x]]]]><![CDATA[>y]]></v></r>"), "v", QStringLiteral("x]]>y"),
            "<![CDATA[x]]]]><![CDATA[>y]]>"},
        RoundTripCase {"LayoutIsNoValue", QStringLiteral("<r>\n\n    <a>\n      <v>1</v>\n    </a>\n</r>"), "a", QStringLiteral("1"),
            "<r>\n  <a>\n    <v>1</v>\n  </a>\n</r>"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(XmlObjectsTest, CharactersNoXmlFileCanHoldAreRefusedOnLoad)
{
    // A NUL right after a processing instruction's target passes the stream parser; saved, it
    // would give a file that no longer loads.
    const Ptr<IXmlDocument> doc = parse(QStringLiteral("<Kept/>"));
    const QString text = QStringLiteral("<r><?pi") + QChar(0) + QStringLiteral("?></r>");
    EXPECT_EQ(errorOf([&] { doc->LoadXml(text); }).number(), XML_E_PARSE);
    // The load must fail without giving up the old content, just as for text the parser itself
    // rejects.
    EXPECT_EQ(doc->DocumentElement()->TagName(), QStringLiteral("Kept"));
}

TEST_F(XmlObjectsTest, DeepNestingIsAParseErrorNotACrash)
{
    const int depth = 100000;
    // Properly closed, so depth is the only reason to refuse it. Code that calls itself once per
    // level would need 100000 stack frames, both for building the tree and for walking it.
    const QString text = QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth);
    const com::Error e = errorOf([&] { parse(text); });
    EXPECT_EQ(e.number(), XML_E_PARSE);
    // Tells the depth limit apart from other parse errors, which carry the same number.
    EXPECT_TRUE(e.description().contains(QStringLiteral("nested"))) << e.description().toStdString();
}

TEST_F(XmlObjectsTest, EntityExpansionIsBounded)
{
    QString text = QStringLiteral("<!DOCTYPE r [<!ENTITY a \"%1\">").arg(QString(50, QLatin1Char('x')));
    QString prev = QStringLiteral("a");
    // Each entity repeats the one before 40 times. From 50 characters in a this grows to 2000 in
    // b, 80000 in c, 3.2 million in d, 128 million in e and 5.12 billion in f, from an input of
    // less than a thousand characters. The load has to stop before expanding that.
    for (char c = 'b'; c <= 'f'; ++c) {
        text += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QChar(c)).arg(QStringLiteral("&%1;").arg(prev).repeated(40));
        prev = QChar(c);
    }
    text += QStringLiteral("]><r>&f;</r>");
    EXPECT_EQ(errorOf([&] { parse(text); }).number(), XML_E_PARSE);
}

TEST_F(XmlObjectsTest, LoadContextNestsBlocksByCookie)
{
    Ptr<ILoadContext> context = host::xmlService()->NewLoadContext();
    // With no block of that name open the version is an empty string, not an error.
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QString());
    const int32_t outer = context->BeginPlugInData(QStringLiteral("ORV480"), QStringLiteral("5"));
    const int32_t other = context->BeginPlugInData(QStringLiteral("Other"), QStringLiteral("9"));
    const int32_t inner = context->BeginPlugInData(QStringLiteral("ORV480"), QStringLiteral("3"));
    EXPECT_NE(outer, inner);
    EXPECT_NE(outer, other);
    // The innermost open block of a name wins, so 3 hides the outer 5 until its block ends. The
    // block named Other lies between them and stays visible.
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QStringLiteral("3"));
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("Other")), QStringLiteral("9"));
    context->EndPlugInData(inner);
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("ORV480")), QStringLiteral("5"));
    // Ending an outer block ends what was left open inside it.
    context->EndPlugInData(outer);
    EXPECT_EQ(context->PlugInDataVersion(QStringLiteral("Other")), QString());
    // This cookie was never ended by its own call; it became invalid when outer ended around it. A
    // cookie can be used once at most.
    EXPECT_EQ(errorOf([&] { context->EndPlugInData(other); }).number(), com::vberr::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { context->EndPlugInData(outer); }).number(), com::vberr::InvalidProcedureCall);
    // Each context hands out its own cookies.
    EXPECT_EQ(errorOf([&] { host::xmlService()->NewLoadContext()->EndPlugInData(outer); }).number(), com::vberr::InvalidProcedureCall);
}

TEST_F(XmlObjectsTest, StatusNodeRoundTrip)
{
    Ptr<IXmlService> xml = host::xmlService();
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<R/>"));
    // Without a name the node is called Status. It comes back detached, and the caller puts it
    // into the tree.
    Ptr<IXmlElement> node = xml->WriteStatus(doc, -3, QString());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->TagName(), QStringLiteral("Status"));
    doc->DocumentElement()->AppendChild(node);
    doc->DocumentElement()->AppendChild(xml->WriteStatus(doc, 7, QStringLiteral("Verdict")));

    Ptr<IXmlElement> root = parse(doc->Xml())->DocumentElement();
    // A start value that neither node holds, so a read that sets nothing would be noticed.
    int32_t status = 99;
    xml->ReadStatus(root->SelectElement(QStringLiteral("Status"), 0), status, QString());
    EXPECT_EQ(status, -3);
    // With a name, the call gets the parent and finds the node of that name in it; the call above,
    // without one, was given the status node itself.
    xml->ReadStatus(root, status, QStringLiteral("Verdict"));
    EXPECT_EQ(status, 7);

    // A node that does not hold a status leaves the caller's value alone.
    Ptr<IXmlElement> bad = parse(QStringLiteral("<Status>passed</Status>"))->DocumentElement();
    EXPECT_EQ(errorOf([&] { xml->ReadStatus(bad, status, QString()); }).number(), com::vberr::TypeMismatch);
    EXPECT_EQ(status, 7);
    // An element of another name is an invalid call, while a Status whose text is no number is a
    // type mismatch.
    EXPECT_EQ(errorOf([&] { xml->ReadStatus(parse(QStringLiteral("<Other/>"))->DocumentElement(), status, QString()); }).number(),
        com::vberr::InvalidProcedureCall);
}

struct ValueCase {
    const char* name;
    QVariant value;
    // Written and read back beside the value and independent of its type: 1 goes with doubles as
    // well as integers, 3 with text as well as a Boolean.
    int32_t valueType;
    const char* text;
};

class ValueNodeTest : public XmlObjectsTest, public ::testing::WithParamInterface<ValueCase> { };

TEST_P(ValueNodeTest, ReadsBackTheSameTypeAndValue)
{
    const ValueCase& c = GetParam();
    Ptr<IXmlService> xml = host::xmlService();
    Ptr<IXmlDocument> doc = parse(QStringLiteral("<Measurement/>"));
    Ptr<IXmlElement> node = xml->WriteValue(doc, c.value, c.valueType, QString());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->TagName(), QStringLiteral("Value"));
    EXPECT_EQ(node->Text(), QString::fromUtf8(c.text));
    doc->DocumentElement()->AppendChild(node);

    Ptr<IXmlElement> reread = parse(doc->Xml())->DocumentElement()->SelectElement(QStringLiteral("Value"), 0);
    QVariant value;
    // No case uses -1, so an untouched variable fails the comparison.
    int32_t valueType = -1;
    xml->ReadValue(reread, value, valueType, QString());
    EXPECT_EQ(valueType, c.valueType);
    // Checked apart from the value because QVariant compares numbers across types: a double 250
    // saved as "250" and read back as an integer would still compare equal.
    EXPECT_EQ(value.metaType(), c.value.metaType());
    EXPECT_EQ(value, c.value);
}

// Numbers are written without an exponent and with just the digits that restore them: 1.5e-7
// becomes 0.00000015, and a float 0.1 stays 0.1 instead of showing its longer double form. The
// smallest int is spelled as a subtraction because 2147483648 does not fit an int. fromValue keeps
// the short a short. Text keeps its outer blanks and its trailing zero, and an empty QVariant
// comes back empty.
INSTANTIATE_TEST_SUITE_P(Cases, ValueNodeTest,
    ::testing::Values(ValueCase {"Double", QVariant(0.1), 1, "0.1"}, ValueCase {"WholeDouble", QVariant(250.0), 1, "250"},
        ValueCase {"TinyDouble", QVariant(1.5e-7), 1, "0.00000015"},
        ValueCase {"NegativeDouble", QVariant(-12.345678901234567), 1, "-12.345678901234567"},
        ValueCase {"Single", QVariant(0.1f), 1, "0.1"}, ValueCase {"Long", QVariant(int(-2147483647 - 1)), 1, "-2147483648"},
        ValueCase {"Integer", QVariant::fromValue(short(-7)), 1, "-7"},
        ValueCase {"PassFail", QVariant(QStringLiteral("Passed")), 3, "Passed"}, ValueCase {"Boolean", QVariant(true), 3, "True"},
        ValueCase {"RawText", QVariant(QStringLiteral(" OL ")), 5, " OL "},
        ValueCase {"NumericText", QVariant(QStringLiteral("12.50")), 5, "12.50"}, ValueCase {"Empty", QVariant(), 5, ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(XmlObjectsTest, ValueNodeWithGarbageLeavesTheCallersValues)
{
    Ptr<IXmlService> xml = host::xmlService();
    QVariant value(1.5);
    int32_t valueType = 1;
    // A decimal comma, a ValueType that is no number, a fraction for a Long, 40000 where a 16-bit
    // Integer ends at 32767, and an unknown VarType. The last text of the table has no VarType at
    // all and must be refused too.
    const QString garbage[] = {QStringLiteral("<Value ValueType=\"1\" VarType=\"Double\">12,5</Value>"),
        QStringLiteral("<Value ValueType=\"one\" VarType=\"Double\">12.5</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Long\">3.5</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Integer\">40000</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Gadget\">1</Value>"),
        // No reading: not a number, infinite, beyond a Single's range.
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Double\">NaN</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Double\">INF</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Single\">-INF</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Double\">1e999</Value>"),
        QStringLiteral("<Value ValueType=\"1\" VarType=\"Single\">1e39</Value>"), QStringLiteral("<Value ValueType=\"1\">NaN</Value>")};
    for (const QString& text : garbage) {
        const com::Error e = errorOf([&] { xml->ReadValue(parse(text)->DocumentElement(), value, valueType, QString()); });
        EXPECT_EQ(e.number(), com::vberr::TypeMismatch) << text.toStdString();
        // Both outputs may be set only after everything has been read. In the second text 12.5 is
        // readable but the ValueType "one" is not, and the caller must still see 1.5.
        EXPECT_EQ(value, QVariant(1.5));
        EXPECT_EQ(valueType, 1);
    }
}

} // namespace
