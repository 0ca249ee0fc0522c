/*
 * Checks the codec that turns delivery actions into lines of quoted, tab-separated fields and
 * reads them back. Its functions are called directly, without a fixture or shared state, so the
 * tests can run in any order. Writers are compared with literal text; readers are checked for
 * fields, kind and validity, where the kind depends on the owner of the line and the validity on a
 * version number. The last test passes a whole text through ReadText, which splits it, classifies
 * its lines and judges them in one go.
 */
#include "console/foundation/ActionLineCodec.h"

#include <gtest/gtest.h>

using Kind = ActionLineCodec::Kind;
using Owner = ActionLineCodec::Owner;

TEST(ActionLineCodec, EveryWriterIsByteExact) {
    struct Case {
        const char* name;
        QString written;
        const char* expected;
    };
    const Case cases[] = {
        {"wizard redirect", ActionLineCodec::WizardTargetLines(Kind::Redirect, {" a@b.com ", "c.org"}),
         "\"REDIRECT\"\t\"a@b.com\"\r\n\"REDIRECT\"\t\"c.org\"\r\n"},
        {"wizard forward", ActionLineCodec::WizardTargetLines(Kind::Forward, {"a@b.com"}),
         "\"LREDIRECT\"\t\"a@b.com\"\r\n"},
        {"in-place redirect", ActionLineCodec::InPlaceTargetLine(Kind::Redirect, {"a@b.com", "c.org"}),
         "\"redirect\"\t\"a@b.com\"\t\"c.org\""},
        {"in-place forward", ActionLineCodec::InPlaceTargetLine(Kind::Forward, {"a@b.com"}),
         "\"lredirect\"\t\"a@b.com\""},
        {"wizard relay", ActionLineCodec::WizardRelayLine("#relay1:25;relay2:26"),
         "\"SMTPRELAY\"\t\"#relay1:25;relay2:26\""},
        {"editor relay", ActionLineCodec::EditorRelayLine("relay1:25,NeedTLS=1"),
         "\"smtprelay\"\t\"relay1:25,NeedTLS=1\""},
        {"filter without parameters",
         ActionLineCodec::ProgramLine(Kind::Filter, 0, 90, "c:\\corvaneroot\\bin\\filter.exe", {}),
         "\"FILTER\"\t\"0\"\t\"90\"\t\"c:\\corvaneroot\\bin\\filter.exe\""},
        {"external with two parameters",
         ActionLineCodec::ProgramLine(Kind::External, -1, 600, "c:\\my tools\\run.cmd", {"@@FROM", "x y"}),
         "\"EXTERNAL\"\t\"-1\"\t\"600\"\t\"c:\\my tools\\run.cmd\"\t\"@@FROM\"\t\"x y\""},
        {"save to mailbox", ActionLineCodec::DeliveryLine(Kind::Mailbox), "\"MAILBOX\"\r\n"},
        {"continue delivery", ActionLineCodec::DeliveryLine(Kind::Smtp), "\"SMTP\"\r\n"},
        // Nothing inside a field is escaped.
        {"plain fields", ActionLineCodec::Line({"a\"b", ""}), "\"a\"b\"\t\"\""},
    };
    for (const Case& c : cases) {
        // The trace adds the case name to a failure, since all cases share one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, QString::fromLatin1(c.expected));
    }
}

// A priority of -1, 0 or 1 is kept and anything else becomes 0; the wait time is limited to 0
// through 600. Numbers are read from the start of the text, so " 45x" gives 45 and "abc" gives 0.
TEST(ActionLineCodec, ProgramLinesReadAsTheEditorsShowThem) {
    struct Case {
        const char* priority;
        const char* wait;
        qint32 shownPriority;
        qint32 shownWait;
    };
    // For the pair "2" and "900", the priority is unknown and shows as 0 and the wait is cut to
    // 600, while the two text members still hold "2" and "900".
    const Case cases[] = {
        {"-1", "90", -1, 90}, {"1", "0", 1, 0},     {"0", "600", 0, 600},  {"2", "900", 0, 600},
        {"5", "-5", 0, 0},    {"abc", "abc", 0, 0}, {" 1", " 45x", 1, 45}, {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.priority) + "/" + c.wait);
        const QString line = QStringLiteral("\"EXTERNAL\"\t\"%1\"\t\"%2\"\t\"c:\\bin\\x.exe\"")
                                 .arg(QLatin1String(c.priority), QLatin1String(c.wait));
        const ActionLineCodec::Program p = ActionLineCodec::ReadProgram(line);
        EXPECT_EQ(p.priority, c.shownPriority);
        EXPECT_EQ(p.waitTime, c.shownWait);
        // The raw text is kept beside the number, including the leading space of " 1".
        EXPECT_EQ(p.priorityText, QLatin1String(c.priority));
        EXPECT_EQ(p.waitText, QLatin1String(c.wait)); // the wizard shows it as written
    }
    // Saved again, a priority the editor does not know holds "0".
    const ActionLineCodec::Program odd =
        ActionLineCodec::ReadProgram("\"external\"\t\"2\"\t\"900\"\t\"x.exe\"");
    // Writing uses the corrected numbers, not the raw text, so reading and saving an odd line
    // changes it: "2" and "900" come back as "0" and "600", and the keyword becomes upper case.
    EXPECT_EQ(
        ActionLineCodec::ProgramLine(Kind::External, odd.priority, odd.waitTime, odd.path, odd.parameters),
        "\"EXTERNAL\"\t\"0\"\t\"600\"\t\"x.exe\"");
}

// The fields go by position: keyword, priority, wait time, path, and from the fifth on the
// parameters.
TEST(ActionLineCodec, PathsAndParametersOfAProgramLine) {
    const ActionLineCodec::Program p =
        ActionLineCodec::ReadProgram("FILTER\t\"0\"\t90\tc:\\corvaneroot\\bin\\filter.exe\t\"-a\"\t b ");
    EXPECT_EQ(p.path, "c:\\corvaneroot\\bin\\filter.exe"); // unquoted fields read the same
    EXPECT_EQ(p.displayName, "filter.exe");
    EXPECT_EQ(p.folder, "c:\\corvaneroot\\bin\\");
    // Quotes are removed from "-a" and the spaces around the unquoted b are trimmed.
    EXPECT_EQ(p.parameters, (QStringList{"-a", "b"}));

    const ActionLineCodec::Program bare =
        ActionLineCodec::ReadProgram("\"FILTER\"\t\"0\"\t\"90\"\t\"filter.exe\"");
    EXPECT_EQ(bare.displayName, "filter.exe");
    EXPECT_EQ(bare.folder, "");
    EXPECT_TRUE(bare.parameters.isEmpty());
}

// The folder keeps its final separator, so folder and name joined give back the path in each case.
// A path that ends in a separator has an empty name, and one without a separator has an empty
// folder.
TEST(ActionLineCodec, APathSplitsAtItsLastSeparatorOfEitherKind) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"/usr/local/bin/scan", "scan", "/usr/local/bin/"},
        {"c:\\bin\\scan.exe", "scan.exe", "c:\\bin\\"},
        {"c:\\a/b\\scan.exe", "scan.exe", "c:\\a/b\\"},
        {"c:\\a\\b/scan.exe", "scan.exe", "c:\\a\\b/"},
        {"/opt/scripts/", "", "/opt/scripts/"},
        {"scan", "scan", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ActionLineCodec::DisplayName(QLatin1String(c.path)), QLatin1String(c.name));
        EXPECT_EQ(ActionLineCodec::Folder(QLatin1String(c.path)), QLatin1String(c.folder));
    }
}

// Keywords match whatever their case and the spaces around them, inside or outside the quotes. The
// owner matters for two of them: "mailbox" counts only for mailboxes and "smtp" only for custom
// deliveries; for the other owner they are None, like an unknown word.
TEST(ActionLineCodec, KindsByKeywordAndOwner) {
    struct Case {
        const char* line;
        Kind mailboxes;
        Kind custom;
    };
    const Case cases[] = {
        {"\"REDIRECT\"\t\"a@b.com\"", Kind::Redirect, Kind::Redirect},
        {"\"Redirect\"\t\"a@b.com\"", Kind::Redirect, Kind::Redirect},
        {" redirect \t\"a@b.com\"", Kind::Redirect, Kind::Redirect},
        {"\" lredirect \"\t\"a@b.com\"", Kind::Forward, Kind::Forward},
        {"\"SmtpRelay\"\t\"r:25\"", Kind::Relay, Kind::Relay},
        {"\"external\"\t\"0\"\t\"90\"\t\"x\"", Kind::External, Kind::External},
        {"\"FILTER\"\t\"0\"\t\"90\"\t\"x\"", Kind::Filter, Kind::Filter},
        {"\"mailbox\"", Kind::Mailbox, Kind::None},
        {"\"SMTP\"", Kind::None, Kind::Smtp},
        {"\"bounce\"\t\"x\"", Kind::None, Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ActionLineCodec::KindOf(QString::fromLatin1(c.line), Owner::Mailboxes), c.mailboxes);
        EXPECT_EQ(ActionLineCodec::KindOf(QString::fromLatin1(c.line), Owner::CustomDeliveries), c.custom);
    }
}

// Only the bare domain "b.com" changes between 118 and 119. One bad target spoils the whole line,
// a wildcard domain is refused in both, and a program line needs a path that ends in a file name,
// so "c:\bin\" fails.
TEST(ActionLineCodec, WellFormedLinesAndDomainTargetsFrom119) {
    struct Case {
        const char* line;
        bool at118;
        bool at119;
    };
    const Case cases[] = {
        {"\"redirect\"\t\"a@b.com\"", true, true},
        {"\"redirect\"\t\"b.com\"", false, true},
        {"\"redirect\"", false, false},
        {"\"lredirect\"\t\"a@b.com\"\t\"not valid\"", false, false},
        {"\"redirect\"\t\"*.com\"", false, false},
        {"\"external\"\t\"0\"\t\"90\"\t\"c:\\bin\\x.exe\"", true, true},
        {"\"external\"\t\"0\"\t\"90\"", false, false},
        {"\"filter\"\t\"0\"\t\"90\"\t\"c:\\bin\\\"", false, false},
        {"\"smtprelay\"\t\"r:25\"", true, true},
        {"\"mailbox\"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromLatin1(c.line);
        // The kind is worked out first because WellFormed is told which rules to apply rather than
        // finding the kind itself.
        const Kind kind = ActionLineCodec::KindOf(line, Owner::Mailboxes);
        EXPECT_EQ(ActionLineCodec::WellFormed(line, kind, 118), c.at118);
        EXPECT_EQ(ActionLineCodec::WellFormed(line, kind, 119), c.at119);
    }
}

TEST(ActionLineCodec, TheTextKeepsItsLinesInOrderAndSkipsEmptyOnes) {
    // Five line breaks, one of them closing an empty line, leave four entries; the break at the
    // end does not add another.
    const QString text = QStringLiteral("\"EXTERNAL\"\t\"0\"\t\"90\"\t\"c:\\x.exe\"\t\"a\"\t\"b\"\r\n"
                                        "\r\n"
                                        "\"REDIRECT\"\t\"a@b.com\"\t\"c@d.com\"\r\n"
                                        "\"smtp\"\r\n"
                                        "\"MAILBOX\"\r\n");
    const QList<ActionLineCodec::TextLine> lines = ActionLineCodec::ReadText(text, Owner::Mailboxes, 125);
    // An ASSERT, since the indexes below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].kind, Kind::External);
    // Keyword, priority, wait time, path and the two parameters make six.
    EXPECT_EQ(ActionLineCodec::Fields(lines[0].line).size(), 6);
    EXPECT_EQ(lines[1].kind, Kind::Redirect);
    EXPECT_TRUE(lines[1].wellFormed);
    // The other group's keyword gets no row, and is kept as read.
    EXPECT_EQ(lines[2].kind, Kind::None);
    EXPECT_EQ(lines[2].line, "\"smtp\"");
    EXPECT_EQ(lines[3].kind, Kind::Mailbox);
    // A wizard result with or without its last CR LF gives the same lines.
    EXPECT_EQ(
        ActionLineCodec::ReadText(ActionLineCodec::WizardRelayLine("r:25"), Owner::Mailboxes, 125).size(), 1);
    EXPECT_EQ(
        ActionLineCodec::ReadText(ActionLineCodec::WizardRelayLine("r:25") + "\r\n", Owner::Mailboxes, 125)
            .size(),
        1);
}
