// The obdesigner program as it is started: help and the version without a display, and an
// option, known or not, never taken for the design's file.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ObdesignerProgram, AnswersHelpAndVersionAndRefusesOptionsItDoesNotKnow) {
    const QString usage = QStringLiteral("Usage: obdesigner [--help | --version] FILE\n");
    const struct {
        QStringList arguments;
        int code;
        QString out; // the beginning of the standard output
        QString err; // the whole error output
    } rows[] = {
        {{"--version"}, 0, "Tarnwick Navigation Bar Designer ", ""},
        {{"Bar.twpb", "--version"}, 0, "Tarnwick Navigation Bar Designer ", ""},
        {{"--help"}, 0, usage, ""},
        {{"-h", "Bar.twpb"}, 0, usage, ""},
        {{"--versoin"},
         2,
         "",
         "obdesigner: unknown option --versoin (a FILE whose name begins with \"-\" is given as "
         "./--versoin)\n" +
             usage},
        {{"-x", "Bar.twpb"},
         2,
         "",
         "obdesigner: unknown option -x (a FILE whose name begins with \"-\" is given as ./-x)\n" + usage},
        {{"Bar.twpb", "-"},
         2,
         "",
         "obdesigner: unknown option - (a FILE whose name begins with \"-\" is given as ./-)\n" + usage},
        {{}, 2, "", "obdesigner: no FILE given\n" + usage},
        {{"Bar.twpb", "Other.twpb"}, 2, "", "obdesigner: one FILE only\n" + usage},
    };
    for (const bool display : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE((row.arguments.join(u' ') + (display ? " (offscreen display)" : " (no display)"))
                             .toStdString());
            QTemporaryDir folder;
            const twtest::ProgramRun run =
                twtest::RunProgram(QStringLiteral(OBDESIGNER_PROGRAM), row.arguments, folder.path(), display);
            EXPECT_EQ(run.code, row.code) << run.err.toStdString();
            EXPECT_TRUE(row.code == 0 ? run.out.startsWith(row.out) : run.out.isEmpty())
                << run.out.toStdString();
            EXPECT_EQ(run.err, row.err);
            // Nothing was opened or saved: the folder stays empty.
            EXPECT_TRUE(QDir(folder.path())
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                            .isEmpty());
        }
    }
}

} // namespace
