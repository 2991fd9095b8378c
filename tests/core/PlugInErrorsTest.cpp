// The plug-in library's one table of error numbers: every number the library raises, hands to the
// host's error service or has a host call raise again is in it, and its text exists where the table
// says it comes from (the table itself, the host's error service, the instrument library).
// Numbers of the runtime keep the platform's standard texts.

#include "quorinORV480/base/PlugInErrors.h"
#include "host/services/HostErrorTexts.h"
#include "platform/ComError.h"
#include "quorinORV480vti/VtiErrorTable.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct SourceScan {
    // Names as the raise sites spell them, and whether every site gives a description of its own.
    QHash<QString, bool> raised;
    QHash<QString, QString> aliases; // a local name for a table entry: local -> entry
};

SourceScan scanSources()
{
    // RaiseError(N, ...), com::raise(N, ...), raiseHostError(N, ...), RaiseHostError(id, N, ...)
    // and the own numbers of a host call, hostCall(source, {N, ...}, ...).
    static const QRegularExpression raise(QStringLiteral("(?:RaiseError|com::raise|raiseHostError)\\(\\s*([A-Za-z_][\\w:]*)\\s*,([^;]*);"));
    static const QRegularExpression hostRaise(QStringLiteral("RaiseHostError\\([^,()]*,\\s*([A-Za-z_][\\w:]*)\\s*,"));
    static const QRegularExpression hostCall(QStringLiteral("hostCall\\([^,]+,\\s*\\{([^}]*)\\}"));
    static const QRegularExpression alias(QStringLiteral("\\b(\\w+)\\s*=\\s*(?:plugerr|cfgerr|reserr)::(\\w+)\\s*;"));
    SourceScan scan;
    QDirIterator it(QStringLiteral(QUORIN_PLUGIN_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        auto note = [&](const QString& name, bool described) { scan.raised[name] = scan.raised.value(name, true) && described; };
        for (auto m = raise.globalMatch(text); m.hasNext();) {
            const auto r = m.next();
            // raiseHostError's third argument is a kind: the host gives the text.
            note(r.captured(1), !r.captured(0).contains(QLatin1String("raiseHostError")) && r.captured(2).contains(QLatin1Char(',')));
        }
        for (auto m = hostRaise.globalMatch(text); m.hasNext();) note(m.next().captured(1), false);
        for (auto m = hostCall.globalMatch(text); m.hasNext();)
            for (const QString& n : m.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) note(n.trimmed(), false);
        for (auto m = alias.globalMatch(text); m.hasNext();) {
            const auto a = m.next();
            scan.aliases.insert(a.captured(1), a.captured(2));
        }
    }
    return scan;
}

// The runtime's numbers the library raises: with their standard texts, or with a description at
// every raise site.
const QHash<QString, int32_t>& runtimeNumbers()
{
    static const QHash<QString, int32_t> numbers = {
        {QStringLiteral("com::vberr::InvalidProcedureCall"), com::vberr::InvalidProcedureCall},
        {QStringLiteral("com::vberr::Overflow"), com::vberr::Overflow},
        {QStringLiteral("com::vberr::SubscriptOutOfRange"), com::vberr::SubscriptOutOfRange},
        {QStringLiteral("com::vberr::TypeMismatch"), com::vberr::TypeMismatch},
        {QStringLiteral("com::vberr::ObjectNotSet"), com::vberr::ObjectNotSet},
        {QStringLiteral("com::E_UNEXPECTED"), com::E_UNEXPECTED},
        {QStringLiteral("com::E_NOTIMPL"), com::E_NOTIMPL},
    };
    return numbers;
}

bool isVariable(const QString& name) { return name == name.toLower(); }

TEST(PlugInErrorsTest, EveryNumberRaisedHasItsText)
{
    const SourceScan scan = scanSources();
    // The scan sees the raise sites at all (a moved source folder would make this test empty).
    ASSERT_TRUE(scan.raised.contains(QStringLiteral("plugerr::Abort")));
    ASSERT_TRUE(scan.raised.contains(QStringLiteral("cfgerr::ElementNotCreated")));
    ASSERT_TRUE(scan.raised.contains(QStringLiteral("errNotInitialized")));
    for (auto it = scan.raised.cbegin(); it != scan.raised.cend(); ++it) {
        const QString& name = it.key();
        const bool described = it.value();
        if (isVariable(name)) continue; // a number caught and raised again
        SCOPED_TRACE(name.toStdString());
        if (runtimeNumbers().contains(name)) {
            EXPECT_TRUE(described || !com::Error::standardDescription(runtimeNumbers().value(name)).isEmpty());
            continue;
        }
        const QString local = name.section(QStringLiteral("::"), -1);
        const PlugInErrors::Entry* e = PlugInErrors::find(scan.aliases.value(local, local));
        ASSERT_TRUE(e) << "raised but not in the table";
        switch (e->from) {
        case PlugInErrors::TextFrom::Table: EXPECT_FALSE(PlugInErrors::text(e->number).isEmpty()); break;
        case PlugInErrors::TextFrom::Host: EXPECT_FALSE(HostErrorTexts::text(e->number).isEmpty()); break;
        case PlugInErrors::TextFrom::Instrument: EXPECT_TRUE(VtiErrorTable::find(e->number)); break;
        case PlugInErrors::TextFrom::Raiser: EXPECT_TRUE(described) << "raised without a description"; break;
        case PlugInErrors::TextFrom::None: EXPECT_EQ(e->number, plugerr::Abort) << "only the run's abort goes without a text"; break;
        }
    }
}

TEST(PlugInErrorsTest, EntriesAreUniqueAndTheirTextsExist)
{
    QSet<int32_t> numbers;
    for (const PlugInErrors::Entry& e : PlugInErrors::entries()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(numbers.contains(e.number));
        numbers.insert(e.number);
        EXPECT_EQ(PlugInErrors::find(e.number), &e);
        EXPECT_EQ(PlugInErrors::find(QString::fromLatin1(e.name)), &e);
        EXPECT_EQ(PlugInErrors::text(e.number).isEmpty(), e.from != PlugInErrors::TextFrom::Table);
        if (e.from == PlugInErrors::TextFrom::Host) {
            EXPECT_FALSE(HostErrorTexts::text(e.number).isEmpty());
        }
        if (e.from == PlugInErrors::TextFrom::Instrument) {
            EXPECT_TRUE(VtiErrorTable::find(e.number));
        }
    }
    EXPECT_EQ(PlugInErrors::find(int32_t(0x12345)), nullptr);
    EXPECT_TRUE(PlugInErrors::text(int32_t(0x12345)).isEmpty());
}

} // namespace
