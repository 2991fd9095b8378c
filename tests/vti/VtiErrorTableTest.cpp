// The instrument library's one table of error codes and texts: every code the library raises is
// in it with a text, unless its raiser always describes it.

#include "quorinORV480vti/VtiErrorTable.h"
#include "quorinORV480vti/OrvEnums.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The error names raised anywhere in the library's sources: RaiseVtiError(errVTI_...),
// com::raise(errVTI_...) and the connector's fail(err...).
QSet<QString> raisedNames()
{
    static const QRegularExpression raise(QStringLiteral("(?:RaiseVtiError|com::raise|\\bfail)\\(\\s*(err\\w+)"));
    QSet<QString> names;
    QDirIterator it(
        QStringLiteral(QUORIN_VTI_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = raise.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
    }
    return names;
}

TEST(VtiErrorTableTest, EveryCodeRaisedHasItsText)
{
    const QSet<QString> raised = raisedNames();
    // The scan sees the raise sites at all (a moved source folder would make this test empty).
    ASSERT_TRUE(raised.contains(QStringLiteral("errVTI_NoReply")));
    ASSERT_TRUE(raised.contains(QStringLiteral("errNotConnected")));
    for (const QString& name : raised) {
        SCOPED_TRACE(name.toStdString());
        const VtiErrorTable::Entry* e = VtiErrorTable::find(name);
        ASSERT_TRUE(e) << "raised but not in the table";
        if (!e->describedByRaiser) {
            EXPECT_FALSE(VtiErrorTable::text(e->number).isEmpty());
        }
    }
}

TEST(VtiErrorTableTest, EntriesAreUniqueAndTheirTextsExist)
{
    QSet<int32_t> numbers;
    for (const VtiErrorTable::Entry& e : VtiErrorTable::entries()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(numbers.contains(e.number));
        numbers.insert(e.number);
        EXPECT_EQ(VtiErrorTable::find(e.number), &e);
        EXPECT_EQ(VtiErrorTable::find(QString::fromLatin1(e.name)), &e);
        EXPECT_EQ(VtiErrorTable::text(e.number).isEmpty(), e.describedByRaiser);
    }
    // The library's own codes are all there, in their block.
    for (int32_t n = errVTI_Error; n <= errVTI_WrongFWVer; ++n) EXPECT_TRUE(numbers.contains(n)) << std::hex << n;
    EXPECT_TRUE(VtiErrorTable::text(5).isEmpty());
}

TEST(VtiErrorTableTest, AnalyzerErrorRepliesHaveLanguageTexts)
{
    static const QRegularExpression languageId(QStringLiteral("^\\d+::\\S"));
    ASSERT_FALSE(VtiErrorTable::analyzerCodes().isEmpty());
    for (int code : VtiErrorTable::analyzerCodes()) EXPECT_TRUE(languageId.match(VtiErrorTable::analyzerText(code)).hasMatch()) << code;
    EXPECT_TRUE(VtiErrorTable::analyzerText(41).isEmpty()); // not an error the analyzer explains
}

} // namespace
