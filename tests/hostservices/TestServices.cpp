/*
 * Calls the host's services through the accessors a plug-in uses and checks what comes back:
 * errors and their texts, translated texts, the current sequence, element titles, small utilities
 * and registry keys. Pure input-to-output rules sit in case tables run by parameterised fixtures,
 * while plain tests walk through calls whose order matters. The language file, the environment
 * variable, the current sequence, the title provider and the registry outlive a single test, so
 * the tests put them back in TearDown or in their last lines. A language file found through the
 * environment or the registry is noticed only after a pass of the event loop or a
 * TranslateControls call, hence the nextPass() calls before the checks.
 */
#include "FakeTestElement.h"
#include "HostServicesTest.h"

#include "host/services/CElementTitle.h"
#include "host/services/CHostServices.h"
#include "hostapi/IConfigData.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/ILimitData.h"
#include "hostapi/IResultData.h"
#include "hostapi/ITestElement.h"
#include "hostapi/IXmlElement.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <cmath>
#include <limits>
#include <sys/stat.h>

// These tests speak to the host's services as the ORV480 plug-in does.
const QString& host::plugInId()
{
    // Static because the function hands out a reference, which has to outlive the call. host::tr
    // is given no plug-in id, yet finds the texts under [ORV480] in the language table below, so
    // this id and that section header must stay the same.
    static const QString id = QStringLiteral("ORV480");
    return id;
}

namespace {

// --- error service -------------------------------------------------------------------------

struct HostErrorCase {
    // Unsigned so that literals such as 0x8004A229 fit without a narrowing error in the braces;
    // the test casts to the signed type the service works with.
    uint32_t number;
    // A fragment of the description, not the whole sentence, so the wording around it may change
    // without breaking the case.
    const char* textPart;
};

class HostErrorTest : public HostServicesTest, public ::testing::WithParamInterface<HostErrorCase> { };

// The source must be the class name passed in, not the plug-in id. The last check ties
// HostErrorText to the raised description, so a dialog that looks the text up by number shows the
// same words as the error itself.
TEST_P(HostErrorTest, RaisesTheNumberWithTheSourceAndTheHostText)
{
    // The numbers lie above the largest int32_t, so the cast makes them negative: 0x8004A229
    // becomes -2147179991. Error numbers are compared in this signed form throughout.
    const int32_t number = int32_t(GetParam().number);
    const com::Error e
        = errorOf([&] { host::errorService()->RaiseHostError(QStringLiteral("ORV480"), number, QStringLiteral("CResultData"), 3); });
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.source(), QStringLiteral("CResultData"));
    EXPECT_TRUE(e.description().contains(QString::fromLatin1(GetParam().textPart))) << e.description().toStdString();
    EXPECT_EQ(host::errorService()->HostErrorText(number), e.description());
}

// The hexadecimal number serves as the test's name, for example 8004A229. GoogleTest refuses
// duplicate names within a suite, so a number can be listed here just once.
INSTANTIATE_TEST_SUITE_P(Numbers, HostErrorTest,
    ::testing::Values(HostErrorCase {0x8004A229, "not been initialized"}, HostErrorCase {0x8004A22A, "catalogue file"},
        HostErrorCase {0x8004A22C, "catalogue"}, HostErrorCase {0x8004A28F, "could not be read"}, HostErrorCase {0x8004A2C0, "loaded"},
        HostErrorCase {0x8004A2C1, "test ID"}, HostErrorCase {0x8004A2C2, "does not belong"}, HostErrorCase {0x8004A2C3, "added"},
        HostErrorCase {0x8004A2C8, "wrong tag name"}, HostErrorCase {0x8004A2CD, "saved"}, HostErrorCase {0x8004A2F1, "not a member"},
        HostErrorCase {0x8004A2F2, "already belongs"}, HostErrorCase {0x8004A3C2, "another plug-in"},
        HostErrorCase {0x8004A3C3, "could not be created"}, HostErrorCase {0x8004A3C4, "module ID"},
        HostErrorCase {0x8004A3EB, "result could not be loaded"}, HostErrorCase {0x8004A3EC, "result could not be saved"},
        HostErrorCase {0x8004A3FF, "measurement could not be loaded"}, HostErrorCase {0x8004A400, "measurement could not be saved"},
        HostErrorCase {0x8004A4EE, "limit data"}, HostErrorCase {0x8004A68B, "No registry key is open"},
        HostErrorCase {0x8004A68D, "registry operation failed"}, HostErrorCase {0x8004A68E, "registry value"}),
    [](const ::testing::TestParamInfo<HostErrorCase>& info) { return QString::number(info.param.number, 16).toUpper().toStdString(); });

// A number without a host text of its own falls back to a generic sentence built from the number,
// the plug-in id and the values.
TEST_F(HostServicesTest, HostErrorOfAnotherNumberNamesNumberAndPlugInAndValues)
{
    const com::Error e = errorOf([&] {
        host::errorService()->RaiseHostError(
            QStringLiteral("ORV480"), int32_t(0x8004A468), QStringLiteral("COrvSafetyTest"), 1, {QVariant(25), QVariant(3), QVariant(1.5)});
    });
    EXPECT_EQ(e.number(), int32_t(0x8004A468));
    EXPECT_EQ(e.source(), QStringLiteral("COrvSafetyTest"));
    // The number appears in upper-case hexadecimal and the values follow in the order they were
    // passed, separated by commas; 1.5 keeps its decimal point.
    EXPECT_EQ(e.description(), QStringLiteral("Error 0x8004A468 of the plug-in ORV480 (25, 3, 1.5)"));
    // Run-time errors keep the language's text.
    EXPECT_EQ(errorOf([&] { host::raiseHostError(53, QStringLiteral("X"), 3); }).description(), QStringLiteral("File not found"));
}

// Passing an error on changes only who reports it: CTestSingle replaces COrvVti as the source,
// while number and description reach the caller as first raised.
TEST_F(HostServicesTest, RaiseErrObjectKeepsNumberAndDescriptionAndTakesTheSource)
{
    const com::Error original(int32_t(0x8004A46D), QStringLiteral("COrvVti"), QStringLiteral("Firmware 1.2 is too old"));
    const com::Error e = errorOf([&] { host::errorService()->RaiseErrObject(original, QStringLiteral("CTestSingle")); });
    EXPECT_EQ(e.number(), original.number());
    EXPECT_EQ(e.description(), original.description());
    EXPECT_EQ(e.source(), QStringLiteral("CTestSingle"));
}

// The list given to hostCall decides the treatment. A listed number gets the host's text in place
// of the raised one but keeps its source; an unlisted one keeps its number and takes the caller's
// name as source.
TEST_F(HostServicesTest, HostCallReportsOwnNumbersAsHostErrorsAndPassesOthersOn)
{
    const com::Error own = errorOf([&] {
        host::hostCall(QStringLiteral("CTestGroup"), {int32_t(0x8004A2F1)},
            [] { com::raise(int32_t(0x8004A2F1), QStringLiteral("QuorinVPI.CTestContainer"), QStringLiteral("base text")); });
    });
    EXPECT_EQ(own.number(), int32_t(0x8004A2F1));
    EXPECT_EQ(own.source(), QStringLiteral("QuorinVPI.CTestContainer"));
    EXPECT_EQ(own.description(), QStringLiteral("The element is not a member of this group"));

    const com::Error other = errorOf(
        [&] { host::hostCall(QStringLiteral("CTestGroup"), {int32_t(0x8004A2F1)}, [] { com::raise(13, QStringLiteral("x")); }); });
    // 13 is not in the list, so it goes through as it is, and the source "x" gives way to
    // CTestGroup.
    EXPECT_EQ(other.number(), 13);
    EXPECT_EQ(other.source(), QStringLiteral("CTestGroup"));
}

// --- language service ----------------------------------------------------------------------

class LanguageTest : public HostServicesTest {
protected:
    testsupport::TempDir dir;

    // The language file is set through a static function and would otherwise go on serving the
    // next test, whose own temporary directory is another one.
    void TearDown() override
    {
        CHostServices::setLanguageFile({});
        HostServicesTest::TearDown();
    }
    // The event loop's next pass: the language file is looked for again.
    static void nextPass() { QCoreApplication::processEvents(); }
    // Writes to the same path on each call and truncates, so a second call changes the table in
    // place, as an edit by the user would. The QFile closes when the function returns, which puts
    // the bytes on disk before the caller translates anything. Taking bytes rather than a QString
    // leaves the encoding of the literal untouched.
    QString writeTable(const QByteArray& content)
    {
        const QString path = dir.file(QStringLiteral("lang.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
};

// One call of host::tr without a language table. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct TranslateCase {
    const char* name;
    QString text;
    QVariantList params;
    QString expected;
};

class DefaultLanguageTest : public LanguageTest, public ::testing::WithParamInterface<TranslateCase> { };

// With no language file in force, the result is the part after the colons with its placeholders
// filled, or the unchanged text if it does not start with a valid id.
TEST_P(DefaultLanguageTest, GivesTheDefaultTextWithParameters)
{
    EXPECT_EQ(host::tr(GetParam().text, GetParam().params), GetParam().expected);
}

// A valid id is digits, with at most one letter in front; without one the text comes back whole
// and its placeholders stay unfilled. A placeholder takes the full number after %%, so
// "%%1-%%10-%%1" with ten values gives "1-ten-1"; replacing %%1 first would give "1-10-1". A
// placeholder without a value stays visible. A single list argument is spread, so {25, 3, 0} fills
// %%1 to %%3.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultLanguageTest,
    ::testing::Values(TranslateCase {"Plain", QStringLiteral("20514::Module setup"), {}, QStringLiteral("Module setup")},
        TranslateCase {"LeadingBlank", QStringLiteral("20794:: (F)"), {}, QStringLiteral(" (F)")},
        TranslateCase {"Params", QStringLiteral("21900::Unknown error number %%1 in %%2"), {QVariant(42), QVariant(QStringLiteral("x"))},
            QStringLiteral("Unknown error number 42 in x")},
        TranslateCase {"RepeatedAndTenth", QStringLiteral("1::%%1-%%10-%%1"), {1, 2, 3, 4, 5, 6, 7, 8, 9, QVariant(QStringLiteral("ten"))},
            QStringLiteral("1-ten-1")},
        TranslateCase {"MissingParam", QStringLiteral("1::a %%2 b"), {QVariant(1)}, QStringLiteral("a %%2 b")},
        TranslateCase {"DoubleParam", QStringLiteral("1::%%1 V"), {QVariant(2.5)}, QStringLiteral("2.5 V")},
        TranslateCase {"EmptyDefault", QStringLiteral("310::"), {}, QString()},
        TranslateCase {"NotAnIdText", QStringLiteral("TEST GUIDE"), {}, QStringLiteral("TEST GUIDE")},
        TranslateCase {"NotAnIdTextKeepsPlaceholders", QStringLiteral("a %%1"), {QVariant(1)}, QStringLiteral("a %%1")},
        TranslateCase {"LettersBeforeColons", QStringLiteral("ab::c"), {}, QStringLiteral("ab::c")},
        TranslateCase {"OneLetterBeforeTheDigits", QStringLiteral("T1708::Comment"), {}, QStringLiteral("Comment")},
        TranslateCase {"LetterAfterTheDigits", QStringLiteral("1708T::Comment"), {}, QStringLiteral("1708T::Comment")},
        TranslateCase {"LetterWithoutDigits", QStringLiteral("T::Comment"), {}, QStringLiteral("T::Comment")},
        TranslateCase {"KeyText", QStringLiteral("::ST (E)"), {}, QStringLiteral("::ST (E)")},
        TranslateCase {"OneListArgumentIsSpread", QStringLiteral("21906::TestNo = %%1, Power Config = %%2, Lead No = %%3"),
            {QVariant(QVariantList {25, 3, 0})}, QStringLiteral("TestNo = 25, Power Config = 3, Lead No = 0")}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

// Entries above the first section header serve as common texts, and a plug-in's own section is
// consulted besides them. No nextPass() is needed here, because a file named through
// setLanguageFile counts at once.
TEST_F(LanguageTest, LanguageTableReplacesTexts)
{
    CHostServices::setLanguageFile(writeTable("# German\n"
                                              "20514=Modul-Einrichtung\n"
                                              "21900=Unbekannte Fehlernummer %%1\\nbitte melden\n"
                                              "this line is broken\n"
                                              "[ORV480]\n"
                                              "310=Konfiguration\n"
                                              "T1708=Kommentar\n"
                                              "[Other]\n"
                                              "20514=Anderes\n"));
    // Comes from the common part, since [ORV480] has no 20514 of its own.
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Modul-Einrichtung"));
    EXPECT_EQ(host::tr(QStringLiteral("310::Configuration")), QStringLiteral("Konfiguration"));
    // An id with a letter before its digits is looked up as written; the number alone is another id.
    EXPECT_EQ(host::tr(QStringLiteral("T1708::Comment")), QStringLiteral("Kommentar"));
    EXPECT_EQ(host::tr(QStringLiteral("1708::Comment")), QStringLiteral("Comment"));
    // The table holds a backslash followed by n, which reading turns into a line break, and
    // placeholders in the translated text are filled just as in a default text.
    EXPECT_EQ(host::tr(QStringLiteral("21900::Unknown error number %%1"), {QVariant(7)}),
        QStringLiteral("Unbekannte Fehlernummer 7\nbitte melden"));
    // The table has 310 but not T310. The letter belongs to the id, so there is no falling back to
    // the bare number.
    EXPECT_EQ(host::tr(QStringLiteral("T310::Configuration")), QStringLiteral("Configuration"));
    // Not in the table: the default text.
    EXPECT_EQ(host::tr(QStringLiteral("999::Missing")), QStringLiteral("Missing"));
    // Another plug-in's section is its own.
    EXPECT_EQ(
        host::languageService()->Translate(QStringLiteral("Other"), QStringLiteral("20514::Module setup")), QStringLiteral("Anderes"));
    // Third has no section, and 310 stands only under [ORV480], so one plug-in's texts do not leak
    // into another's.
    EXPECT_EQ(
        host::languageService()->Translate(QStringLiteral("Third"), QStringLiteral("310::Configuration")), QStringLiteral("Configuration"));
    // languageProblems() belongs to the concrete class and not to the interface the accessor
    // returns, hence the cast.
    auto* service = dynamic_cast<CHostServices*>(host::languageService().get());
    ASSERT_NE(service, nullptr);
    // Exactly one problem: the comment line and the section headers are accepted, and the broken
    // line does not stop the entries after it from being read. The assertion also guards the
    // first() below against an empty list.
    ASSERT_EQ(service->languageProblems().size(), 1);
    // The broken line is the fourth of the table, counting the comment line as the first.
    EXPECT_TRUE(service->languageProblems().first().contains(QStringLiteral(":4:")));
}

// Walks through the sources in order of strength: the registry value alone, the same file
// rewritten, the environment variable on top, and finally neither.
TEST_F(LanguageTest, LanguageFileComesFromEnvironmentOrRegistryAndIsReadAgainWhenChanged)
{
    const QString path = writeTable("20514=Réglage du module\n");
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CHostServices::LanguageKey, CHostServices::LanguageValue, path);
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Réglage du module"));

    writeTable("20514=Configuración del módulo\n");
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Configuración del módulo"));

    const QString other = dir.file(QStringLiteral("env.txt"));
    {
        // The inner block closes the file, so its content is on disk before the variable points to
        // it.
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("20514=Moduulin asetukset\n");
    }
    // The registry value is still set at this point, so the Finnish text shows that the
    // environment variable wins over it.
    qputenv("QUORIN_LANGUAGE", other.toLocal8Bit());
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Moduulin asetukset"));
    // Both sources have to go before the next look; with the registry value left in place, the
    // Spanish table would come back instead of the default text.
    qunsetenv("QUORIN_LANGUAGE");
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, CHostServices::LanguageKey, CHostServices::LanguageValue);
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Module setup"));
}

// The file is looked for once per pass of the event loop, and again for every window that loads.
TEST_F(LanguageTest, AChangedFileCountsFromTheNextPassOrTheNextWindow)
{
    const QString path = writeTable("20514=Réglage du module\n");
    qputenv("QUORIN_LANGUAGE", path.toLocal8Bit());
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Réglage du module"));
    // Another size, so that the change shows even within the file time's resolution.
    writeTable("20514=Configuración del módulo\n");
    // The file on disk has changed, but no pass of the event loop lies in between, so the table
    // already read still answers.
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Réglage du module"));

    // The label carries the id and default text as its caption, and TranslateControls replaces it
    // in place. The call also looks for the file again, which is why host::tr gives the new text
    // right after it without a pass.
    QLabel window(QStringLiteral("20514::Module setup"));
    host::languageService()->TranslateControls(QStringLiteral("ORV480"), &window);
    EXPECT_EQ(window.text(), QStringLiteral("Configuración del módulo"));
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Configuración del módulo"));

    // The size changes here too, from 33 bytes to 25 in UTF-8. The first table also has 25 bytes,
    // so writing those two directly after one another would leave only the file time to tell them
    // apart.
    writeTable("20514=Moduulin asetukset\n");
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Configuración del módulo"));
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Moduulin asetukset"));
    qunsetenv("QUORIN_LANGUAGE");
}

TEST_F(LanguageTest, MissingLanguageFileGivesDefaultTexts)
{
    // Naming a file that does not exist raises nothing; translation goes on with the default
    // texts.
    CHostServices::setLanguageFile(dir.file(QStringLiteral("absent.txt")));
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Module setup"));
}

// A pipe would block the translation for ever and a device never end: both are refused at once.
TEST_F(LanguageTest, APipeOrADeviceIsNoLanguageTable)
{
    const QString fifo = dir.file(QStringLiteral("language.fifo"));
    // Nobody has the pipe open for writing, so an ordinary blocking open for reading would hang
    // the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        // The variable is set anew for each path, and the pass makes the service look at it.
        qputenv("QUORIN_LANGUAGE", path.toLocal8Bit());
        nextPass();
        EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Module setup")) << path.toStdString();
        auto* service = dynamic_cast<CHostServices*>(host::languageService().get());
        ASSERT_NE(service, nullptr);
        ASSERT_FALSE(service->languageProblems().isEmpty());
        // In the second round the first problem has to name /dev/zero, so the list must be renewed
        // with each look and not still begin with the pipe's entry.
        EXPECT_TRUE(service->languageProblems().first().contains(path)) << service->languageProblems().first().toStdString();
    }
    qunsetenv("QUORIN_LANGUAGE");
}

// Counts reads of the registry's file. The translation before the counter is taken lets the lookup
// of this pass happen first; the thirty that follow run within the same pass and must leave the
// count unchanged.
TEST_F(LanguageTest, TranslationsDoNotReadTheRegistryFileAgain)
{
    const QString path = writeTable("20514=Réglage du module\n");
    platform::Registry::setValue(platform::HKEY_LOCAL_MACHINE, CHostServices::LanguageKey, CHostServices::LanguageValue, path);
    nextPass();
    EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Réglage du module"));
    const quint64 reads = platform::Registry::fileReads();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(host::tr(QStringLiteral("20514::Module setup")), QStringLiteral("Réglage du module"));
    EXPECT_EQ(platform::Registry::fileReads(), reads);
    platform::Registry::deleteValue(platform::HKEY_LOCAL_MACHINE, CHostServices::LanguageKey, CHostServices::LanguageValue);
}

// --- current sequence ----------------------------------------------------------------------

class FakeInfo : public com::Object<IElementInfo> {
public:
    explicit FakeInfo(QString name) : m_name(std::move(name)) { }
    QString Name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The rest of the interface is inert: getters give empty texts and setters drop what they
    // receive. The tests need such an object for its identity and its name alone.
    QString Description() override { return {}; }
    void setDescription(const QString&) override { }
    QString TestType() override { return {}; }
    QString Parameter() override { return {}; }
    void SetTypeParameter(const QString&, const QString&) override { }

private:
    QString m_name;
};

// The shared test element under that name.
Ptr<ITestElement> namedElement(const QString& name)
{
    const Ptr<testelement::FakeTestElement> e = testelement::FakeTestElement::make(400);
    // The name lives in the element's info, which is gone after Terminate(), so it has to be set
    // before a test terminates the element.
    e->Info()->setName(name);
    return e;
}

// Tells apart three states: no sequence set, an empty sequence and a filled one. A caller must
// test has_value() before looking at the list.
TEST_F(HostServicesTest, SequenceElementsIsWhatTheHostProgramSet)
{
    EXPECT_FALSE(host::languageService()->SequenceElements().has_value());
    const Ptr<ITestElement> a = namedElement(QStringLiteral("a"));
    const Ptr<ITestElement> b = namedElement(QStringLiteral("b"));
    CHostServices::setCurrentSequence(QList<Ptr<ITestElement>> {a, b});
    const auto sequence = host::languageService()->SequenceElements();
    ASSERT_TRUE(sequence.has_value());
    ASSERT_EQ(sequence->size(), 2);
    // Compares identity, so a copy bearing the name "b" would not do.
    EXPECT_TRUE(com::sameObject(sequence->at(1), b));
    // An empty list is still a sequence, unlike std::nullopt below, which takes it away again and
    // leaves the state the test began with.
    CHostServices::setCurrentSequence(QList<Ptr<ITestElement>> {});
    EXPECT_TRUE(host::languageService()->SequenceElements().has_value());
    EXPECT_TRUE(host::languageService()->SequenceElements()->isEmpty());
    CHostServices::setCurrentSequence(std::nullopt);
    EXPECT_FALSE(host::languageService()->SequenceElements().has_value());
}

// --- element title -------------------------------------------------------------------------

TEST_F(HostServicesTest, ElementTitleIsTheElementsNameOrTheProvidersCaption)
{
    const Ptr<ITestElement> named = namedElement(QStringLiteral("Earth leakage"));
    const Ptr<ITestElement> bare = namedElement(QString());
    // A terminated element has no info left.
    const Ptr<ITestElement> terminated = namedElement(QStringLiteral("gone"));
    terminated->Terminate();
    // Starts with a stale text so that a call which left the caption alone would be noticed.
    QString caption = QStringLiteral("old");
    EXPECT_TRUE(host::elementTitle()->Title(named, caption));
    EXPECT_EQ(caption, QStringLiteral("Earth leakage"));
    EXPECT_FALSE(host::elementTitle()->Title(bare, caption));
    EXPECT_EQ(caption, QString());
    // The previous call emptied the caption, so it is filled again; otherwise the check after the
    // next call would pass without Title having written anything.
    caption = QStringLiteral("old");
    // Secures the premise of the next check: this element has no info at all, while the bare one
    // has an info with an empty name.
    ASSERT_FALSE(terminated->Info());
    EXPECT_FALSE(host::elementTitle()->Title(terminated, caption));
    EXPECT_EQ(caption, QString());
    // A null element is a valid argument and counts as having no title.
    EXPECT_FALSE(host::elementTitle()->Title(nullptr, caption));

    // A provider takes over the making of the caption and may build on defaultTitle, as here,
    // where it puts "Step: " in front.
    CElementTitle::setProvider([](const Ptr<ITestElement>& e) { return QStringLiteral("Step: ") + CElementTitle::defaultTitle(e); });
    EXPECT_TRUE(host::elementTitle()->Title(named, caption));
    EXPECT_EQ(caption, QStringLiteral("Step: Earth leakage"));
    // An empty function brings back the default title, which the last check confirms and later
    // tests rely on.
    CElementTitle::setProvider({});
    host::elementTitle()->Title(named, caption);
    EXPECT_EQ(caption, QStringLiteral("Earth leakage"));
}

// --- utility -------------------------------------------------------------------------------

TEST_F(HostServicesTest, PathWithSeparator)
{
    const Ptr<IUtility> u = host::utility();
    EXPECT_EQ(u->PathWithSeparator(QStringLiteral("/opt/quorin")), QStringLiteral("/opt/quorin/"));
    EXPECT_EQ(u->PathWithSeparator(QStringLiteral("/opt/quorin/")), QStringLiteral("/opt/quorin/"));
    EXPECT_EQ(u->PathWithSeparator(QStringLiteral("/")), QStringLiteral("/"));
    // An empty path stays empty; with a separator added it would mean the root directory.
    EXPECT_EQ(u->PathWithSeparator(QString()), QString());
}

// One comparison of a value against a list. The types held by the variants matter as much as the
// numbers, since the rules differ between numbers, texts, Booleans and empty values.
struct InListCase {
    const char* name;
    QVariant value;
    QVariantList list;
    bool expected;
};

class IsInListTest : public HostServicesTest, public ::testing::WithParamInterface<InListCase> { };

TEST_P(IsInListTest, ComparesAsTheLanguageDoes)
{
    EXPECT_EQ(host::utility()->IsInList(GetParam().value, GetParam().list), GetParam().expected);
}

// Numbers compare by value across types, so 400 matches 400.0, but a number never equals its text.
// Texts compare with regard to case. True counts as -1, so it matches -1 and not 1. An empty
// variant equals both 0 and the empty text, yet not 1. An empty list contains nothing.
INSTANTIATE_TEST_SUITE_P(Cases, IsInListTest,
    ::testing::Values(InListCase {"IntAndDouble", QVariant(400), {QVariant(100), QVariant(400.0)}, true},
        InListCase {"ShortAndInt", QVariant::fromValue(short(7)), {QVariant(7)}, true},
        InListCase {"Absent", QVariant(500), {QVariant(400), QVariant(700)}, false}, InListCase {"EmptyList", QVariant(1), {}, false},
        InListCase {"NumberIsNotText", QVariant(400), {QVariant(QStringLiteral("400"))}, false},
        InListCase {
            "TextsExactly", QVariant(QStringLiteral("GND")), {QVariant(QStringLiteral("gnd")), QVariant(QStringLiteral("GND"))}, true},
        InListCase {"TextCaseCounts", QVariant(QStringLiteral("GND")), {QVariant(QStringLiteral("gnd"))}, false},
        InListCase {"TrueIsMinusOne", QVariant(true), {QVariant(-1)}, true},
        InListCase {"TrueIsNotOne", QVariant(true), {QVariant(1)}, false}, InListCase {"EmptyIsZero", QVariant(), {QVariant(0)}, true},
        InListCase {"EmptyIsEmptyText", QVariant(), {QVariant(QString())}, true},
        InListCase {"EmptyIsNotOne", QVariant(), {QVariant(1)}, false}),
    [](const ::testing::TestParamInfo<InListCase>& info) { return std::string(info.param.name); });

// Both objects carry the name "a", so a comparison by content would wrongly match them. The empty
// variant in the second list must not match an object either.
TEST_F(HostServicesTest, IsInListComparesObjectsByIdentity)
{
    const Ptr<IElementInfo> a = com::make<FakeInfo>(QStringLiteral("a"));
    const Ptr<IElementInfo> b = com::make<FakeInfo>(QStringLiteral("a"));
    EXPECT_TRUE(host::utility()->IsInList(com::toVariant(a), {QVariant(1), com::toVariant(a)}));
    EXPECT_FALSE(host::utility()->IsInList(com::toVariant(a), {com::toVariant(b), QVariant()}));
}

struct FormatCase {
    const char* name;
    // The type decides how many digits are needed: 0.3f is written as 0.3, the shortest text that
    // identifies the float, while the same number widened to double would need
    // 0.30000001192092896.
    QVariant value;
    QString expected;
};

class FormatValueTest : public HostServicesTest, public ::testing::WithParamInterface<FormatCase> { };

TEST_P(FormatValueTest, WritesInvariantDecimalText) { EXPECT_EQ(host::utility()->FormatValue(GetParam().value), GetParam().expected); }

// Whole doubles lose their decimal part, and 1e20 is written out although it exceeds a 64-bit
// integer. Fractions get the fewest digits that read back as the same number, without an exponent.
// Negative zero loses its sign, true becomes -1, text is read as a number first, so " 12.50 "
// gives 12.5, and an empty value gives an empty text. The lowest long is spelled -2147483647 - 1
// because 2147483648 does not fit an int before the minus applies.
INSTANTIATE_TEST_SUITE_P(Cases, FormatValueTest,
    ::testing::Values(FormatCase {"Long", QVariant(12), QStringLiteral("12")},
        FormatCase {"NegativeLong", QVariant(-2147483647 - 1), QStringLiteral("-2147483648")},
        FormatCase {"WholeDouble", QVariant(250.0), QStringLiteral("250")},
        FormatCase {"BigWholeDouble", QVariant(1e20), QStringLiteral("100000000000000000000")},
        FormatCase {"Fraction", QVariant(0.1), QStringLiteral("0.1")},
        FormatCase {"ShortestRoundTrip", QVariant(1.0 / 3.0), QStringLiteral("0.3333333333333333")},
        FormatCase {"Small", QVariant(0.000012), QStringLiteral("0.000012")}, FormatCase {"Single", QVariant(0.3f), QStringLiteral("0.3")},
        FormatCase {"NegativeZero", QVariant(-0.0), QStringLiteral("0")}, FormatCase {"Boolean", QVariant(true), QStringLiteral("-1")},
        FormatCase {"NumericText", QVariant(QStringLiteral(" 12.50 ")), QStringLiteral("12.5")},
        FormatCase {"Empty", QVariant(), QString()}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Takes awkward doubles, among them 0.1 + 0.2, which is not the double 0.3, the smallest subnormal
// and the largest finite value. Their plain decimal texts can run to hundreds of characters.
TEST_F(HostServicesTest, FormatValueRoundTripsEveryDouble)
{
    for (double v : {0.1 + 0.2, 123456.789e-10, 9.999999999999999e22, -5e-324, std::numeric_limits<double>::max()}) {
        const QString text = host::utility()->FormatValue(v);
        // Neither an exponent nor a comma may appear, whatever the magnitude.
        EXPECT_FALSE(text.contains(QLatin1Char('e')) || text.contains(QLatin1Char(','))) << text.toStdString();
        // Exact equality is meant here: the text must lead back to the very same double, not to a
        // near one.
        EXPECT_EQ(text.toDouble(), v) << text.toStdString();
    }
    // Text that cannot be read as a number raises a type mismatch instead of being passed through.
    EXPECT_EQ(errorOf([&] { host::utility()->FormatValue(QStringLiteral("OL")); }).number(), com::vberr::TypeMismatch);
}

// --- registry key --------------------------------------------------------------------------

class RegistryKeyTest : public HostServicesTest {
protected:
    // A key of the tests' own, apart from the plug-in's key. TearDown deletes it after each test,
    // so each one starts with the key absent and has to create it before it can open it.
    const QString key = QStringLiteral("Software\\Kelvra\\quorin\\HostServicesTest");
    void TearDown() override
    {
        platform::Registry::deleteKey(platform::HKEY_LOCAL_MACHINE, key);
        HostServicesTest::TearDown();
    }
};

// Opening never creates: a missing key raises no error, and the caller learns of it from IsOpen()
// being 0 or from REG_E_NOTOPEN at the first access.
TEST_F(RegistryKeyTest, OpeningAMissingKeyWritesNothingAndLeavesItClosed)
{
    const QString file = platform::Registry::filePath();
    // Removes the registry's whole file and not just this key, so that its reappearing would
    // betray a write. The plug-in's key goes with it and is therefore created again at the end.
    QFile::remove(file);
    Ptr<IRegistryKey> reg = host::newRegistryKey();
    reg->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    EXPECT_EQ(reg->IsOpen(), 0);
    EXPECT_FALSE(QFile::exists(file)) << "opening to read wrote the registry";
    EXPECT_FALSE(platform::Registry::keyExists(platform::HKEY_LOCAL_MACHINE, key));
    EXPECT_EQ(errorOf([&] { reg->GetValue(QStringLiteral("Nomenclature")); }).number(), REG_E_NOTOPEN);
    EXPECT_EQ(errorOf([&] { reg->SetValue(QStringLiteral("Nomenclature"), 1); }).number(), REG_E_NOTOPEN);
    // The refused SetValue must not have created the file either.
    EXPECT_FALSE(QFile::exists(file));

    // Once the key exists (registration makes it), the same call opens it.
    ASSERT_TRUE(platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, key));
    // The same object can try again after a failed opening; no CloseKey is needed in between.
    reg->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    EXPECT_GT(reg->IsOpen(), 0);
    // The processes' tests expect the plug-in's key in place again.
    platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Kelvra\\quorin\\ORV480"));
}

TEST_F(RegistryKeyTest, WritesAndReadsValues)
{
    Ptr<IRegistryKey> reg = host::newRegistryKey();
    EXPECT_EQ(reg->IsOpen(), 0);
    ASSERT_TRUE(platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, key));
    reg->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    EXPECT_GT(reg->IsOpen(), 0);
    EXPECT_TRUE(platform::Registry::keyExists(platform::HKEY_LOCAL_MACHINE, key));
    reg->SetValue(QStringLiteral("Nomenclature"), 1);
    // The lowest 32-bit value, to show that the sign survives storing and reading.
    reg->SetValue(QStringLiteral("PolarityDelay"), QVariant(-2147483647 - 1));
    reg->SetValue(QStringLiteral("Flag"), true);
    // A double without a fraction is accepted and comes back as the integer 3.
    reg->SetValue(QStringLiteral("Whole"), 3.0);
    reg->SetValue(QStringLiteral("Configuration"), QStringLiteral("C:\\data\\catalogue.xml"));

    // A second object sees what the first wrote.
    Ptr<IRegistryKey> other = host::newRegistryKey();
    other->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    // IsOpen gives more than a yes or no: two objects open on the same key report different
    // non-zero numbers.
    EXPECT_NE(other->IsOpen(), reg->IsOpen());
    EXPECT_EQ(other->GetValue(QStringLiteral("Nomenclature")), QVariant(1));
    // Written as PolarityDelay and read in lower case, since value names ignore case.
    EXPECT_EQ(other->GetValue(QStringLiteral("polaritydelay")), QVariant(-2147483647 - 1));
    // The Boolean comes back as the number -1, not as true.
    EXPECT_EQ(other->GetValue(QStringLiteral("Flag")), QVariant(-1));
    EXPECT_EQ(other->GetValue(QStringLiteral("Whole")), QVariant(3));
    EXPECT_EQ(other->GetValue(QStringLiteral("Configuration")), QVariant(QStringLiteral("C:\\data\\catalogue.xml")));
}

// Separates three failures: REG_E_NOTOPEN for access without an open key, REG_E_NOVALUE for a
// missing value, and REG_E_FAILED for an operation that cannot be carried out.
TEST_F(RegistryKeyTest, RaisesItsErrorNumbers)
{
    // The key is created first, so the errors that follow come from the object not yet being open
    // and not from a missing key.
    ASSERT_TRUE(platform::Registry::createKey(platform::HKEY_LOCAL_MACHINE, key));
    Ptr<IRegistryKey> reg = host::newRegistryKey();
    EXPECT_EQ(errorOf([&] { reg->GetValue(QStringLiteral("x")); }).number(), REG_E_NOTOPEN);
    EXPECT_EQ(errorOf([&] { reg->SetValue(QStringLiteral("x"), 1); }).number(), REG_E_NOTOPEN);
    reg->OpenKey(platform::HKEY_LOCAL_MACHINE, key);
    const com::Error absent = errorOf([&] { reg->GetValue(QStringLiteral("Absent")); });
    EXPECT_EQ(absent.number(), REG_E_NOVALUE);
    EXPECT_EQ(absent.source(), QStringLiteral("Quorin.Registry"));
    EXPECT_TRUE(absent.description().contains(QStringLiteral("Absent")));
    // 2.5 has a fraction and is refused instead of being rounded.
    EXPECT_EQ(errorOf([&] { reg->SetValue(QStringLiteral("Half"), 2.5); }).number(), REG_E_FAILED);
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, and is refused instead
    // of being cut to 0.
    EXPECT_EQ(errorOf([&] { reg->SetValue(QStringLiteral("Big"), 4294967296.0); }).number(), REG_E_FAILED);
    // The refused write left nothing behind, not even a rounded value.
    EXPECT_EQ(errorOf([&] { reg->GetValue(QStringLiteral("Half")); }).number(), REG_E_NOVALUE);
    reg->CloseKey();
    EXPECT_EQ(reg->IsOpen(), 0);
    // After CloseKey the object behaves as one that was never opened.
    EXPECT_EQ(errorOf([&] { reg->GetValue(QStringLiteral("x")); }).number(), REG_E_NOTOPEN);
    // An unknown root raises an error, whereas a missing key under a known root merely leaves the
    // object closed.
    EXPECT_EQ(errorOf([&] { reg->OpenKey(0x12345678, key); }).number(), REG_E_FAILED);
    EXPECT_EQ(reg->IsOpen(), 0);
}

} // namespace
