/*
 * Turns the words typed after a command name into a checked call of the function that does the
 * work. A static table describes the commands; find picks a row by name, and run builds a parser
 * from that row's options, refuses arguments the row does not allow, and otherwise calls the row's
 * function with a CommandLine over the parser. The command functions therefore see only arguments
 * that parsed, but they still have to check values, missing arguments and combinations of options
 * themselves. The exit code of the function comes back unchanged, while a refusal here gives 2.
 */
#include "HostCommand.h"

#include "DeviceArguments.h"

#include <QCommandLineParser>
#include <algorithm>

// Keeps a reference, not a copy, so the parser has to outlive this object and has to have parsed
// before a question is asked. HostCommands::run meets both: its parser is a local that lives until
// the command function returns. A command must not keep the line for work that goes on after its
// return; the strings and lists handed out are values of their own and may be kept.
CommandLine::CommandLine(const QCommandLineParser& parser) : m_parser(parser) { }

// True under either spelling of an option with two names: after "measure -y" both isSet("yes") and
// isSet("y") hold. For an option without a value, such as --replace, this is the question to ask.
// The name has to be one the command's own row lists; QCommandLineParser answers false for any
// other and prints a warning, so a misspelt name here looks like an option that was not given.
bool CommandLine::isSet(const QString& name) const { return m_parser.isSet(name); }
// Counts exact spellings in the list of options found, in contrast to isSet, which follows the
// other names of an option. "run FILE --standard A --standard B" gives 2 for "standard"; "measure
// -y --yes" gives 1 for "yes" and 1 for "y"; and "measure -y" gives 0 for "yes" although
// isSet("yes") is true.
qsizetype CommandLine::count(const QString& name) const { return m_parser.optionNames().count(name); }
// Empty when the option was not given, because no row sets a default value. An empty value typed
// by the user, as in "--save=", looks the same, so a command that must tell the two apart has to
// ask isSet as well. With "--answer ask --answer auto" the result is "auto", and the earlier value
// is dropped without a message.
QString CommandLine::value(const QString& name) const { return m_parser.value(name); }
// For options that may be repeated: "--standard A --standard B" gives A, then B. The list is empty
// when the option was not given. Values are not split or made unique here, so the same one typed
// twice appears twice.
QStringList CommandLine::values(const QString& name) const { return m_parser.values(name); }
// Neither the program name nor the command name is among them, so the first entry is what the user
// typed for the command, such as FILE. Options may stand before or after: "edit FILE --limits" and
// "edit --limits FILE" both give one entry. After a bare "--" everything counts as an argument,
// which lets a file name begin with a dash.
QStringList CommandLine::arguments() const { return m_parser.positionalArguments(); }

// The braces fill HostCommand by position, so the values must keep the order in which the struct
// declares its members. Nothing sorts the rows: a new one has to be put in its alphabetical place
// by hand. The help text and the option list are also separate, and nothing compares them; an
// option named only in the text is refused by the parser as unknown. Giving an option a value name
// as its third argument is what makes it take a value, so "port" with DEVICE needs one, while
// "replace" with a name alone takes none.
const std::vector<HostCommand>& HostCommands::all()
{
    // One row per command: its name, what the command list says of it, its help, the options it
    // takes, how many other arguments, the start of its messages, and the function that runs it.
    static const std::vector<HostCommand> table {
        {
            QStringLiteral("catalogue"),
            QStringLiteral("load the ORV480 plug-in and print its test catalogue"),
            QStringLiteral("Usage: quorin-host catalogue [--icons DIR]\n\n"
                           "Loads the plug-in as the host does (by its class identifier, then Initialize) and prints\n"
                           "its catalogue tree: per element the test ID, the kind (group, single, multi), the name,\n"
                           "the unit, the analyzer's test code and power configuration, and the limits of its\n"
                           "template per standard (<= upper, >= lower). The catalogue is the registry value\n"
                           "\"Configuration\" of HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480, else\n"
                           "QuorinORV480.mpc beside the plug-in library. --icons DIR also writes the icons the\n"
                           "plug-in gives the host as PNG files: ID-WxH.png, ID 0 for the plug-in itself.\n\n"
                           "Exit status 0 with the catalogue printed; 1 when it is missing, unreadable or not valid\n"
                           "(the host's error text and number are printed); 2 for wrong arguments.\n"),
            {QCommandLineOption(QStringLiteral("icons"), QString(), QStringLiteral("DIR"))},
            0,
            QStringLiteral("quorin-host: "),
            commands::catalogue,
        },
        {
            QStringLiteral("classes"),
            QStringLiteral("list the registered classes and their libraries"),
            QStringLiteral("Usage: quorin-host classes [PREFIX]\n\n"
                           "Lists every registered class whose ProgID begins with PREFIX (all when none is given):\n"
                           "ProgID, class id and library file, and whether that file exists.\n"),
            {},
            1,
            QStringLiteral("quorin-host: "),
            commands::classes,
        },
        {
            QStringLiteral("create"),
            QStringLiteral("create a registered class by ProgID and report it"),
            QStringLiteral("Usage: quorin-host create PROGID...\n\n"
                           "Finds each class by its ProgID (letter case does not matter), loads its library through\n"
                           "the registration and creates an object of it.\n"),
            {},
            -1,
            QStringLiteral("quorin-host: "),
            commands::create,
        },
        {
            QStringLiteral("detect"),
            QStringLiteral("look for an ORV480 analyzer on a serial port"),
            QStringLiteral("Usage: quorin-host detect --port DEVICE\n\n"
                           "Runs the instrument library's detection (QuorinORV480vti.COrvMlcQuery) on DEVICE, a serial\n"
                           "device such as /dev/ttyUSB0 or a pseudo-terminal of the simulator (/dev/pts/N), and prints\n"
                           "what it found: type, serial number, firmware version and the status\n"
                           "  0  no ORV480 found (nothing answered, an error reply, or another model)\n"
                           "  1  an analyzer answered but was not identified (its remote control is off)\n"
                           "  2  an ORV480 was identified\n"
                           "The device gets the COM port number that QUORIN_PORT_<n> or the registry value COM<n> under\n"
                           "HKEY_LOCAL_MACHINE\\Software\\Kelvra\\quorin\\ORV480\\Ports maps to it, or else the first free\n"
                           "number for this run. The instrument library is the registered one, or else the one in lib/\n"
                           "beside the program.\n"
                           "Exit status: 0 identified, 1 not found or not identified, 2 wrong usage.\n"),
            {QCommandLineOption(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"))},
            0,
            QStringLiteral("quorin-host detect: "),
            commands::detect,
        },
        {
            QStringLiteral("edit"),
            QStringLiteral("edit the configuration, limits, module setup or result of an element, or the device under test"),
            QStringLiteral("Usage: quorin-host edit FILE --element ID (--configuration | --limits | --modules | --result) [--answer auto]\n"
                           "       quorin-host edit FILE --device [KEY=VALUE ...]\n\n"
                           "Reads a sequence document (as quorin-host new writes it) or a saved test element (a\n"
                           "<TestElement> file, with its children), has the plug-in make the elements, and opens the\n"
                           "chosen dialog of the element with that ID in a window:\n"
                           "  --configuration   the element's configuration dialog\n"
                           "  --limits          its limits\n"
                           "  --modules         the module setup editor of a test group's own applied parts\n"
                           "  --result          its result: the module setup, readings and comment kept with it,\n"
                           "                    read-only\n"
                           "OK saves the whole file again (a sequence document with its results), Cancel leaves it as\n"
                           "it was. Every \"Change\" the dialog reports is printed. The plug-in library must be\n"
                           "registered. With --answer auto the dialog opens and is confirmed at once (for tests);\n"
                           "without it the dialog needs a display (refused at once without one).\n\n"
                           "The file is held (FILE.lock) while the command runs: refused (exit status 2) while a\n"
                           "run or another command holds it; not saved (exit status 1) when another program wrote\n"
                           "it after it was read.\n\n"
                           "--device prints the device under test that a sequence document names (the head of its\n"
                           "report); each KEY=VALUE (KEY one of name, manufacturer, model, serial, asset, location,\n"
                           "class, type; several after one --device, or one per --device) changes a field, an empty\n"
                           "VALUE clears it, and the document is saved with its results. A key given twice is refused.\n"),
            {QCommandLineOption(QStringLiteral("element"), QString(), QStringLiteral("ID")),
                QCommandLineOption(QStringLiteral("configuration")), QCommandLineOption(QStringLiteral("limits")),
                QCommandLineOption(QStringLiteral("modules")), QCommandLineOption(QStringLiteral("result")),
                QCommandLineOption(QStringLiteral("device"), QString(), QStringLiteral("KEY=VALUE")),
                QCommandLineOption(QStringLiteral("answer"), QString(), QStringLiteral("auto"))},
            1,
            QStringLiteral("quorin-host: "),
            commands::edit,
        },
        {
            QStringLiteral("measure"),
            QStringLiteral("run one safety test on an analyzer and print the reading"),
            QStringLiteral("Usage: quorin-host measure (--port DEVICE | --wireless HOST:PORT) --code N [--power PC]\n"
                           "                           [--ap TEXT] [--nap TEXT] [--standard NAME] [--option NAME=VALUE ...] [--yes]\n\n"
                           "Puts the analyzer into remote mode, identifies it, runs one safety test and prints the reading\n"
                           "(value, unit and AC/DC suffix, state); the analyzer is given back to local operation at the end.\n\n"
                           "  --port DEVICE        the analyzer's serial device (/dev/ttyUSB0, /dev/pts/3) or COM port number\n"
                           "  --wireless HOST:PORT the analyzer's network service (loopback addresses only)\n"
                           "  --code N             the test code, 1 to 24\n"
                           "  --power PC           the power configuration, 0 to 16 (default: 3 where the test allows it, else 1)\n"
                           "  --ap TEXT            the lead configuration (\"RA,LL/LA/OPEN\")\n"
                           "  --nap TEXT           the grouped leads\n"
                           "  --standard NAME      the analyzer's test standard: ets353 or 4, etsAAMI or 1 ...\n"
                           "  --option NAME=VALUE  a test option by its name, e.g. measType=1, Duration=3, StopBeforeNewPC=True\n"
                           "  --yes                answer every prompt with Continue, or Skip where it offers Skip (else\n"
                           "                       prompts are asked on the terminal)\n\n"
                           "Exit code 0 with a reading (for the ECG test: its waveform ran to the end); 1 without one (no\n"
                           "reading, over range, the test stopped, the analyzer failed); 2 for wrong arguments.\n"),
            {QCommandLineOption(QStringLiteral("port"), QString(), QStringLiteral("DEVICE")),
                QCommandLineOption(QStringLiteral("wireless"), QString(), QStringLiteral("HOST:PORT")),
                QCommandLineOption(QStringLiteral("code"), QString(), QStringLiteral("N")),
                QCommandLineOption(QStringLiteral("power"), QString(), QStringLiteral("PC")),
                QCommandLineOption(QStringLiteral("ap"), QString(), QStringLiteral("TEXT")),
                QCommandLineOption(QStringLiteral("nap"), QString(), QStringLiteral("TEXT")),
                QCommandLineOption(QStringLiteral("standard"), QString(), QStringLiteral("NAME")),
                QCommandLineOption(QStringLiteral("option"), QString(), QStringLiteral("NAME=VALUE")),
                QCommandLineOption(QStringList {QStringLiteral("yes"), QStringLiteral("y")})},
            0,
            QStringLiteral("quorin-host: measure: "),
            commands::measure,
        },
        {
            QStringLiteral("new"),
            QStringLiteral("writes a sequence document from catalogue test IDs"),
            QStringLiteral("Usage: quorin-host new FILE --test ID[:CHILD,...] ... [--standard NAME ...] [--modules FILE]\n"
                           "                       [--device KEY=VALUE ...]\n\n"
                           "Writes a sequence document of the ORV480 plug-in's catalogue tests. Several --test options\n"
                           "are placed in one general test group (100), so that one Play runs them all; --test 100\n"
                           "first names that group explicitly.\n\n"
                           "  --test ID[:CHILD,...]  a catalogue test; for a group, CHILD... keeps only those sub-tests\n"
                           "  --standard NAME        a standard to judge the run by (source ORV480), e.g. \"IEC 62353:2014\"\n"
                           "  --modules FILE         the device's applied parts: a module setup file (<PlugInData>\n"
                           "                         holding <ModuleSetup>); without it the device has none\n"
                           "  --device KEY=VALUE ... the device under test, named at the head of the report; KEY is one of\n"
                           "                         name, manufacturer, model, serial, asset, location, class, type\n"
                           "                         (several pairs after one --device, or one per --device)\n\n"
                           "Exit status 0 when written, 1 when the plug-in or the files fail, 2 for wrong arguments (among\n"
                           "them a standard no catalogue test has limits of, FILE naming the --modules file, and a FILE\n"
                           "that a run holds); nothing is written then.\n"),
            {QCommandLineOption(QStringLiteral("test"), QString(), QStringLiteral("ID[:CHILD,...]")),
                QCommandLineOption(QStringLiteral("standard"), QString(), QStringLiteral("NAME")),
                QCommandLineOption(QStringLiteral("modules"), QString(), QStringLiteral("FILE")),
                QCommandLineOption(QStringLiteral("device"), QString(), QStringLiteral("KEY=VALUE"))},
            1,
            QStringLiteral("quorin-host new: "),
            commands::newDocument,
        },
        {
            QStringLiteral("preferences"),
            QStringLiteral("edit the ORV480 plug-in's preferences"),
            QStringLiteral("Usage: quorin-host preferences [--answer auto]\n\n"
                           "Opens the preferences page of the ORV480 plug-in (default nomenclature of applied-part\n"
                           "classes, polarity switching delay) in a window. OK stores the settings in the registry,\n"
                           "Cancel leaves them as they were. The plug-in library must be registered\n"
                           "(quorin-host register lib/QuorinORV480.so). With --answer auto the page opens and is\n"
                           "confirmed at once (for tests); without it the page needs a display (refused at once\n"
                           "without one).\n"),
            {QCommandLineOption(QStringLiteral("answer"), QString(), QStringLiteral("auto"))},
            0,
            QStringLiteral("quorin-host: "),
            commands::preferences,
        },
        {
            QStringLiteral("register"),
            QStringLiteral("register component libraries (runs their DllRegisterServer)"),
            QStringLiteral("Usage: quorin-host register LIBRARY...\n\n"
                           "Loads each library and calls its DllRegisterServer, which writes its classes (class id,\n"
                           "ProgID, library path) into the registry file. Afterwards the classes can be created by\n"
                           "ProgID from any program that uses the same registry file.\n"),
            {},
            -1,
            QStringLiteral("quorin-host: "),
            commands::registerLibraries,
        },
        {
            QStringLiteral("report"),
            QStringLiteral("write the report of a saved sequence document with its results"),
            QStringLiteral("Usage: quorin-host report FILE [--pdf OUT.pdf] [--html OUT.html]\n\n"
                           "Loads a sequence document as run --save wrote it (the elements with their results),\n"
                           "has every element print itself into the host's report and writes it as PDF, HTML or\n"
                           "both, with the same head as run --report: the overall verdict, the run's start and end,\n"
                           "the standards, the device, the analyzer, the operator and the software (\"not recorded\"\n"
                           "where the document does not say). Exit status 0 with the report written; 1 when the\n"
                           "document or a result in it cannot be loaded (the host's error text and number are\n"
                           "printed) or the file cannot be written; 2 for wrong arguments, among them an output\n"
                           "that names the document itself or the other output (nothing is written then).\n"),
            {QCommandLineOption(QStringLiteral("pdf"), QString(), QStringLiteral("OUT.pdf")),
                QCommandLineOption(QStringLiteral("html"), QString(), QStringLiteral("OUT.html"))},
            1,
            QStringLiteral("quorin-host report: "),
            commands::report,
        },
        {
            QStringLiteral("run"),
            QStringLiteral("performs a sequence document in the test guide against the analyzer"),
            QStringLiteral("Usage: quorin-host run FILE (--port DEVICE | --wireless HOST:PORT) [--standard NAME ...]\n"
                           "                       [--answer auto|ask] [--save FILE | --replace] [--report FILE.pdf] [--operator NAME]\n"
                           "                       [--device KEY=VALUE ...]\n\n"
                           "Performs the sequence: each element opens the test-guide window, Play runs it against the\n"
                           "analyzer, and at the end the document with its results is saved (however the run ended; a\n"
                           "run whose session with the analyzer never opened writes nothing over an existing file)\n"
                           "and the report written. Prints one line per measurement: element, key, value and unit, and\n"
                           "per standard its limits and verdict (a reading that was not taken reads \"not measured\"), a\n"
                           "line for each test whose run did not complete (stopped, analyzer error, no reading,\n"
                           "incomplete), and last the run's verdict:\n"
                           "  PASSED       every reading judged and passed\n"
                           "  FAILED       a reading failed (named)\n"
                           "  STOPPED      the run was stopped\n"
                           "  INCOMPLETE   a test ended without its readings (analyzer error, no reading), or a test\n"
                           "               was not performed\n"
                           "  NOT JUDGED   nothing failed, but readings (named) have no limit in the chosen standards,\n"
                           "               or a standard cannot judge them by its figures (named, with the reason)\n\n"
                           "  --port DEVICE         the analyzer's serial device (/dev/ttyUSB0, /dev/pts/3) or COM number\n"
                           "  --wireless HOST:PORT  the analyzer's wireless service (loopback addresses only)\n"
                           "  --standard NAME       judge by these standards instead of the document's\n"
                           "  --answer auto         press Play and answer every prompt with the answer that ends it, never\n"
                           "                        repeating a step or giving a verdict: the ECG verdict none (not judged),\n"
                           "                        the multiple-PE prompt Continue, the no-resistance prompt Skip, a failed\n"
                           "                        lead zeroing Skip (the lead is not zeroed), any other its default button;\n"
                           "                        once the run has ended, leave the window with the command that keeps\n"
                           "                        the results\n"
                           "  --answer ask          (default) the person does it; needs a display\n"
                           "  --save FILE           where to save the document with its results (default: FILE itself)\n"
                           "  --replace             replace the results FILE holds from an earlier run with this run's;\n"
                           "                        without it (or --save) a document that holds results is refused\n"
                           "  --report FILE.pdf     write the report as PDF: the overall verdict, the run's start and end,\n"
                           "                        the standards, the device, the analyzer, the operator and the software\n"
                           "                        at its head, a verdict on every test and reading, a signature line\n"
                           "  --operator NAME       the person testing, saved with the results (default: the login name)\n"
                           "  --device KEY=VALUE ... the device under test at the bench, saved with the results and named\n"
                           "                        at the head of the report: the fields given replace the document's (an\n"
                           "                        empty VALUE clears one); KEY as for new --device; several pairs after\n"
                           "                        one --device, or one per --device\n\n"
                           "Ctrl+C, SIGTERM, SIGHUP (the terminal closed) or SIGQUIT stops the run as its Stop button does\n"
                           "(the reading in progress ends, the analyzer goes back to local operation); the results are\n"
                           "saved and the report written.\n\n"
                           "Exit status 0 only for PASSED; 1 for FAILED, STOPPED, INCOMPLETE or NOT PERFORMED; 3 for\n"
                           "NOT JUDGED; 4 for NOT APPLICABLE; 2 for wrong arguments or a document that does not read.\n"
                           "Refused with 2 before the test guide opens (nothing measured, nothing written): a --report\n"
                           "naming FILE or the saved document, a --save or --report path that cannot be written, a port\n"
                           "that is no serial device, a --standard no test of the document has limits of, a --device\n"
                           "with an unknown key or a key given twice, a FILE that holds the results of an earlier run\n"
                           "(the refusal names its date) without --save or --replace, and a saved document that\n"
                           "another command holds (its lock file FILE.lock names that process).\n"),
            {QCommandLineOption(QStringLiteral("port"), QString(), QStringLiteral("DEVICE")),
                QCommandLineOption(QStringLiteral("wireless"), QString(), QStringLiteral("HOST:PORT")),
                QCommandLineOption(QStringLiteral("standard"), QString(), QStringLiteral("NAME")),
                QCommandLineOption(QStringLiteral("answer"), QString(), QStringLiteral("auto|ask")),
                QCommandLineOption(QStringLiteral("save"), QString(), QStringLiteral("FILE")),
                QCommandLineOption(QStringLiteral("report"), QString(), QStringLiteral("FILE.pdf")),
                QCommandLineOption(QStringLiteral("operator"), QString(), QStringLiteral("NAME")),
                QCommandLineOption(QStringLiteral("replace")),
                QCommandLineOption(QStringLiteral("device"), QString(), QStringLiteral("KEY=VALUE"))},
            1,
            QStringLiteral("quorin-host run: "),
            commands::run,
        },
        {
            QStringLiteral("unregister"),
            QStringLiteral("remove the registration of component libraries"),
            QStringLiteral("Usage: quorin-host unregister LIBRARY...\n\nCalls each library's DllUnregisterServer.\n"),
            {},
            -1,
            QStringLiteral("quorin-host: "),
            commands::unregisterLibraries,
        },
    };
    // The table is built on the first call and lives until the program ends, and being const it
    // never moves its rows. References to it and pointers to its rows, such as those from find,
    // therefore stay valid for as long as a command runs.
    return table;
}

// Compares names exactly, letter case included: "run" finds its row, "Run" and "ru" find none. The
// result points into the static table, so the caller does not own it and must not delete it. It is
// null for an unknown name and has to be tested before it is passed to run, which takes a
// reference.
const HostCommand* HostCommands::find(const QString& name)
{
    // A walk from the front does not depend on the rows being sorted. If two rows had the same
    // name, the first would win and the second could not be reached by name.
    for (const HostCommand& c : all())
        if (c.name == name) return &c;
    return nullptr;
}

// Works in three steps: build a parser from the row, collect a reason for refusal, then either
// report that reason or call the command. args has to hold only what followed the command name.
// Were the name still in it, "catalogue" would count as one argument where the row allows none,
// and the command would be refused. Only an upper limit on plain arguments is checked, so "edit"
// without FILE, or "detect" without --port, gets through to its function, which has to notice this
// itself.
int HostCommands::run(const HostCommand& command, const QStringList& args, QTextStream& out, QTextStream& err)
{
    // A new parser for each call, so no option or value from an earlier command can be left over.
    // No help or version option is added to it, so --help in args is refused like any other
    // unknown option.
    QCommandLineParser parser;
    // "-y" is the option y, not the letters of a group of options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Has to come before parse, which knows an option only if it was added. Since just this row's
    // options go in, one that belongs to another command is refused: "report FILE --port X" fails
    // on port.
    parser.addOptions(command.options);
    // Found from the option list rather than the command name, so a new row with a "device" option
    // gets the same treatment by itself; in the present table this holds for edit, new and run.
    // Their help allows forms the parser does not take as typed: in "new FILE --device name=A
    // serial=1" it would read serial=1 as a second plain argument and exceed the limit of 1, and
    // in "edit FILE --device" the option would lack its value.
    const bool takesDevice = std::any_of(command.options.begin(), command.options.end(),
        [](const QCommandLineOption& o) { return o.names().contains(QStringLiteral("device")); });
    // Stays empty as long as nothing is wrong, and so serves as the flag tested below as well as
    // the text. A failed parse cannot leave it empty, as the parser then supplies an error text.
    QString refusal;
    // The parser takes the first entry of the list for the program name and skips it; without
    // "quorin-host" in front, the user's first argument would be lost. parse reports failure to
    // this code, where process would end the program itself. The count is looked at only after a
    // successful parse. With "report a b" and a limit of 1, the size 2 exceeds 1 and at(1) names
    // "b", the first argument too many; the comparison also proves that this index exists. A limit
    // of -1, as for create, skips the check and must never reach at().
    if (!parser.parse(QStringList {QStringLiteral("quorin-host")} + (takesDevice ? DeviceArguments::normalise(args) : args)))
        refusal = parser.errorText();
    else if (command.maxArguments >= 0 && parser.positionalArguments().size() > command.maxArguments)
        refusal = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().at(command.maxArguments));
    if (!refusal.isEmpty()) {
        // Each row's prefix ends in a colon and a space, so the reason can follow directly. For
        // "report a b" the first line reads "quorin-host report: unexpected argument 'b'" and the
        // second names "quorin-host help report". It goes to err, which leaves out free for a
        // command's results.
        err << command.errorPrefix << refusal << "\nRun 'quorin-host help " << command.name << "' for the options.\n";
        return 2;
    }
    // The temporary CommandLine lives until this full expression ends, which covers the whole
    // call, and the parser it refers to outlives it. The call needs a function in the row: run is
    // null by default in HostCommand, and every row of the table sets it. A HostCommand made
    // elsewhere has to do so too.
    return command.run(CommandLine(parser), out, err);
}
