// The console and the two companion tools as they are started: an argument none of them takes
// says so and ends before any window, while help, the version and no argument at all keep
// working, with a display or without one.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Program {
    QString file;
    QString product; // what --version begins with
};

const Program kPrograms[] = {
    {QStringLiteral(TARNWICK_PROGRAM), QStringLiteral("Tarnwick ")},
    {QStringLiteral(CVCRYPTUI_PROGRAM), QStringLiteral("CVCrypt UI ")},
    {QStringLiteral(CVBUGREPORT_PROGRAM), QStringLiteral("Tarnwick Bug Reporting Wizard ")},
};

bool FolderEmpty(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

TEST(ProgramArguments, AnArgumentTheProgramDoesNotTakeIsRefusedWithItsUsage) {
    enum class Out { Nothing, Usage, Version };
    const struct {
        QStringList arguments;
        int code;
        Out out;         // what the standard output begins with
        QString refused; // what the error output says is wrong, before the usage line
    } rows[] = {
        {{"--bogus"}, 2, Out::Nothing, "unknown option --bogus"},
        {{"-x"}, 2, Out::Nothing, "unknown option -x"},
        {{"--versoin"}, 2, Out::Nothing, "unknown option --versoin"},
        {{"-"}, 2, Out::Nothing, "unknown option -"},
        {{"notes.txt"}, 2, Out::Nothing, "unexpected argument notes.txt"},
        {{"notes.txt", "--bogus"}, 2, Out::Nothing, "unexpected argument notes.txt"},
        // The toolkit's own options are taken, with their values; what follows them is still read.
        {{"-reverse", "-x"}, 2, Out::Nothing, "unknown option -x"},
        {{"-style", "fusion", "notes.txt"}, 2, Out::Nothing, "unexpected argument notes.txt"},
        {{"--platformtheme=gtk3", "--bogus"}, 2, Out::Nothing, "unknown option --bogus"},
        // Help and the version are answered whatever else is given.
        {{"--bogus", "--version"}, 0, Out::Version, ""},
        {{"-h", "notes.txt"}, 0, Out::Usage, ""},
        {{"--help"}, 0, Out::Usage, ""},
    };
    for (const Program& program : kPrograms) {
        const QString name = QFileInfo(program.file).fileName();
        const QString usage = QStringLiteral("Usage: %1 [--help | --version]\n").arg(name);
        for (const bool display : {false, true}) {
            for (const auto& row : rows) {
                SCOPED_TRACE((name + u' ' + row.arguments.join(u' ') +
                              (display ? " (offscreen display)" : " (no display)"))
                                 .toStdString());
                QTemporaryDir folder;
                const twtest::ProgramRun run =
                    twtest::RunProgram(program.file, row.arguments, folder.path(), display);
                ASSERT_TRUE(run.ended) << "the program started instead of answering";
                EXPECT_EQ(run.code, row.code) << run.err.toStdString();
                const QString out = row.out == Out::Usage     ? usage
                                    : row.out == Out::Version ? program.product
                                                              : QString();
                EXPECT_TRUE(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out))
                    << run.out.toStdString();
                EXPECT_EQ(run.err,
                          row.refused.isEmpty() ? QString() : name + ": " + row.refused + u'\n' + usage);
                // No window came up: nothing of the program's preferences or profiles was made.
                EXPECT_TRUE(FolderEmpty(folder.path()));
            }
        }
    }
}

TEST(ProgramArguments, WithoutArgumentsOrWithTheToolkitsOwnEachProgramStartsAndKeepsRunning) {
    // A desktop session starts a program again with -session; a user may choose a style.
    const QStringList startedWith[] = {{}, {"-session", "1a2b3c", "-style=fusion"}};
    for (const Program& program : kPrograms) {
        for (const QStringList& arguments : startedWith) {
            SCOPED_TRACE((program.file + u' ' + arguments.join(u' ')).toStdString());
            QTemporaryDir folder;
            // The program's window is up and waiting for its user: it has not ended on its own.
            const twtest::ProgramRun run =
                twtest::RunProgram(program.file, arguments, folder.path(), true, 3000);
            EXPECT_FALSE(run.ended) << run.code << ' ' << run.err.toStdString();
        }
    }
}

} // namespace
