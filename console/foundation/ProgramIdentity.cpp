/*
 * Answers a program's command line and builds the texts for it from the name, description and
 * operand the object holds. AnswerArguments is the way in: it looks for help, then for version,
 * then has Misuse go through the arguments, and either prints and gives an exit code or lets the
 * program start. The texts name the running program's own file, so they need a living
 * QCoreApplication, which AnswerArguments makes just for the answer. Misuse has to pass over the
 * toolkit's own options itself, since Qt has not yet taken them out of argv at that point.
 */
#include "ProgramIdentity.h"

#include "Version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstring>

QString ProgramIdentity::Company() {
    return QStringLiteral("Varnholt");
}

QString ProgramIdentity::LegalNotice() {
    return QStringLiteral("Copyright (C) ") + Company() + QStringLiteral(".  All rights reserved.");
}

QString ProgramIdentity::VersionText() const {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return ProductName + u' ' + Version::ProgramText() + u'\n' + Description + u'\n' + LegalNotice() + u'\n' +
           program.fileName() + u' ' + Version::GetVersion(program.path(), program.fileName()) + u'\n';
}

int ProgramIdentity::PrintVersion() const {
    // The stream is a temporary, so it is flushed at the end of the statement, before the exit
    // code goes back.
    QTextStream(stdout) << VersionText();
    return 0;
}

namespace {

QString programFile() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The toolkit's own options, which the application object reads and takes away when the program
// makes it: a desktop session starts a program again with -session, and a user may choose the
// platform, a style or the layout's direction. Qt takes them with one dash or two; those with a
// value take the next argument as it, or the value after "=".
struct ToolkitOption {
    // Without its dashes, because toolkitOptionLength strips them before it compares the whole
    // name.
    const char* name;
    bool value;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},       {"nograb", false},       {"dograb", false},
    {"sync", false},
};

// How many arguments from argv[i] on are a toolkit option with its value: 0 when argv[i] is none.
int toolkitOptionLength(int argc, char** argv, int i) {
    QString name = QFile::decodeName(argv[i]);
    if (!name.startsWith(u'-')) return 0;
    name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    const bool valueGiven = equals >= 0;
    if (valueGiven) name.truncate(equals);
    for (const ToolkitOption& option : kToolkitOptions) {
        if (name != QLatin1String(option.name)) continue;
        // With "=" the value is in the same argument: "--style=x" is 1 long. A switch such as
        // "-reverse" takes no value, so "-reverse=x" is no toolkit option and Misuse refuses it.
        if (valueGiven) return option.value ? 1 : 0;
        // "-style x" is 2 long. When "-style" is the last argument there is no value to take, and
        // 1 keeps the count inside argc.
        return option.value && i + 1 < argc ? 2 : 1;
    }
    return 0;
}

} // namespace

QString ProgramIdentity::UsageLine() const {
    QString line = QStringLiteral("Usage: ") + programFile() + QStringLiteral(" [--help | --version]");
    if (!Operand.isEmpty()) line += u' ' + Operand;
    return line;
}

QString ProgramIdentity::HelpText() const {
    const QString opens = OperandOpens.isEmpty() ? QStringLiteral("its window")
                                                 : OperandOpens + QStringLiteral(" in its window");
    return UsageLine() + u'\n' + Description +
           QStringLiteral("\n\n"
                          "  -h, --help   Shows this help and ends.\n"
                          "  --version    Shows the product name, the versions and the legal notice, and "
                          "ends.\n"
                          "Without an option the program opens ") +
           opens + QStringLiteral(" on the desktop.\n");
}

int ProgramIdentity::PrintHelp() const {
    QTextStream(stdout) << HelpText();
    return 0;
}

int ProgramIdentity::PrintMisuse(const QString& what) const {
    QTextStream(stderr) << programFile() << QStringLiteral(": ") << what << u'\n' << UsageLine() << u'\n';
    return 2;
}

bool ProgramIdentity::AskedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) return true;
    return false;
}

bool ProgramIdentity::AskedForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--version") == 0) return true;
    return false;
}

QString ProgramIdentity::Misuse(int argc, char** argv, QString* operand) const {
    QString given;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
            argument == QLatin1String("--version"))
            continue;
        if (const int length = toolkitOptionLength(argc, argv, i)) {
            // The loop adds the last 1 itself: for a length of 2 this steps onto the value, and
            // ++i then goes past it.
            i += length - 1;
            continue;
        }
        if (argument.startsWith(u'-')) {
            if (Operand.isEmpty()) return QStringLiteral("unknown option %1").arg(argument);
            // Both texts go in with one arg call, so a "%2" inside the argument itself is not
            // taken for a place to fill.
            return QStringLiteral("unknown option %1 (a %2 whose name begins with \"-\" is given as ./%1)")
                .arg(argument, Operand);
        }
        if (Operand.isEmpty()) return QStringLiteral("unexpected argument %1").arg(argument);
        if (!given.isEmpty()) return QStringLiteral("one %1 only").arg(Operand);
        given = argument;
    }
    if (!Operand.isEmpty() && given.isEmpty()) return QStringLiteral("no %1 given").arg(Operand);
    // Reached only when nothing is wrong, so after a misuse the caller's string is as it was; for
    // a program without an operand it becomes empty.
    if (operand) *operand = given;
    return QString();
}

std::optional<int> ProgramIdentity::AnswerArguments(int argc, char** argv, QString* operand,
                                                    const std::function<int()>& printVersion) const {
    const bool help = AskedForHelp(argc, argv);
    const bool version = !help && AskedForVersion(argc, argv);
    // Help or version wins over wrong arguments: "--help --bogus" prints the help and ends with 0,
    // and `operand` stays untouched.
    const QString misuse = help || version ? QString() : Misuse(argc, argv, operand);
    if (!help && !version && misuse.isEmpty()) return std::nullopt;
    // Made only once an answer is certain, and gone again on return. A program that is to start
    // has left above, so it can make its own application object, of which Qt allows one at a time.
    QCoreApplication app(argc, argv);
    if (help) return PrintHelp();
    if (version) return printVersion ? printVersion() : PrintVersion();
    return PrintMisuse(misuse);
}
