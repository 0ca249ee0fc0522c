/*
 * Checks the codec that turns stored lines of custom actions, quoted fields parted by tabs, into
 * the captions, details and markings of list rows. The first two tests feed single lines to a
 * codec built on a table of action kinds, which decides the keywords it knows. The last two call
 * static functions without a codec object: one rebuilds a line from edited targets, the other
 * splits and joins whole texts.
 */
#include "console/foundation/CustomActionCodec.h"
#include "console/foundation/DomainActionKinds.h"

#include <gtest/gtest.h>

namespace {

// One stored line and the row it must give. A row can be marked without being invalid: a target
// that is no address is marked but still shown, while a line lacking needed fields is both.
struct LineCase {
    const char* why;
    QString line;
    // The edition as an integer, 119 for 1.19.
    qint32 version;
    QString caption; // empty with noRow
    QString detail;
    bool marked;
    QString toolTip;
    bool invalid;
    bool noRow = false;
};

} // namespace

TEST(CustomActionCodec, EachLineBecomesTheRowOfItsKind) {
    const CustomActionCodec codec(DomainActionKinds());
    const QString bad = QStringLiteral("<Invalid Entry>");
    const LineCase cases[] = {
        {"a redirect in capitals shows its target lower-cased", "\"REDIRECT\"\t\"Joe@A.com\"", 125,
         "Redirect", "joe@a.com", false, "", false},
        {"two forward targets are joined", "\"lredirect\"\t\"a@b.com\"\t\" c@d.com \"", 125, "Forward",
         "a@b.com; c@d.com", false, "", false},
        {"a keyword alone has not enough parameters", "\"redirect\"", 125, "Redirect", bad, true,
         "Not enough parameters.", true},
        {"a target that is no address is marked but readable", "\"redirect\"\t\"not an address\"", 125,
         "Redirect", "not an address", true, "Contains invalid entries.", false},
        {"a domain target passes from 1.19 on", "\"redirect\"\t\"b.com\"", 119, "Redirect", "b.com", false,
         "", false},
        {"a domain target fails before 1.19", "\"redirect\"\t\"b.com\"", 118, "Redirect", "b.com", true,
         "Contains invalid entries.", false},
        {"mailbox", "\"mailbox\"", 125, "Save", "<none>", false, "", false},
        {"smtp", "\"smtp\"", 125, "Continue Delivery", "<none>", false, "", false},
        {"external shows the program's file name",
         "\"external\"\t\"0\"\t\"5\"\t\"C:\\bin\\scan.exe\"\t\"-x\"", 125, "Execute", "scan.exe", false, "",
         false},
        {"a path without a folder is its own name", "\"filter\"\t\"0\"\t\"5\"\t\"scan\"", 125, "Filter",
         "scan", false, "", false},
        {"a path ending in a backslash names no program", "\"external\"\t\"0\"\t\"5\"\t\"C:\\bin\\\"", 125,
         "Execute", bad, true, "Invalid executable name.", true},
        {"an external line of three fields", "\"filter\"\t\"0\"\t\"5\"", 125, "Filter", bad, true,
         "Not enough parameters.", true},
        {"a program named with \"/\" shows its file name", "\"external\"\t\"0\"\t\"5\"\t\"/usr/bin/scan\"",
         125, "Execute", "scan", false, "", false},
        {"a path ending in a slash names no program", "\"filter\"\t\"0\"\t\"5\"\t\"/usr/bin/\"", 125,
         "Filter", bad, true, "Invalid executable name.", true},
        {"a relay list shows as written, in the writers' spelling",
         "\"smtprelay\"\t\" #Relay.Example.com:25,NeedTLS=2,OutBind=192.0.2.7 \"", 125, "Relay",
         "#Relay.Example.com:25,NeedTLS=2,OutBind=192.0.2.7", false, "", false},
        {"a relay keyword alone", "smtprelay", 125, "Relay", bad, true, "Not enough parameters.", true},
        {"an unknown keyword stays, as written", "\"Bounce\"\t\"x\"", 125, "Bounce", bad, true,
         "Unknown action type.", true},
        {"an empty line makes no row", "", 125, "", "", false, "", false, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<CustomActionRow> row = codec.Row(c.line, true, c.version);
        if (c.noRow) {
            EXPECT_FALSE(row);
            continue;
        }
        ASSERT_TRUE(row);
        EXPECT_EQ(row->caption, c.caption);
        EXPECT_EQ(row->detail, c.detail);
        EXPECT_EQ(row->marked, c.marked);
        EXPECT_EQ(row->toolTip, c.toolTip);
        EXPECT_EQ(row->invalid, c.invalid);
        // The kind is negative for the unknown keyword alone. A known keyword with missing fields
        // is invalid but keeps its kind.
        EXPECT_EQ(row->kind < 0, c.caption == "Bounce");
    }
    // Without the check, a bad target is not marked: what the wizard writes is taken as it is.
    EXPECT_FALSE(codec.Row("\"redirect\"\t\"not an address\"", false, 125)->marked);
}

TEST(CustomActionCodec, TheTableIsTheCallersOwn) {
    // A table without "mailbox" (as a custom domain's) makes that line an unknown one.
    CustomActionKinds kinds = DomainActionKinds();
    // Taken out of the local copy before the codec is built from it.
    kinds.removeIf([](const CustomActionKind& k) { return k.keyword == "mailbox"; });
    const CustomActionCodec codec(kinds);
    EXPECT_EQ(codec.Row("\"mailbox\"", true, 125)->toolTip, "Unknown action type.");
    // Keywords match whatever their case and with their quotes on. One the table lacks gives a
    // null pointer, so a caller must check the result before using it.
    EXPECT_EQ(codec.KindOf("\"SMTP\"")->caption, "Continue Delivery");
    EXPECT_EQ(codec.KindOf("\"mailbox\""), nullptr);
}

TEST(CustomActionCodec, TargetsEditedInPlace) {
    using Edit = CustomActionCodec::TargetEdit;
    // A redirect keeps the typed case in the stored line and lower-cases only the shown detail;
    // the forward list below is lower-cased in both.
    const Edit one = CustomActionCodec::EditTargets("redirect", "Joe@A.com");
    EXPECT_EQ(one.tag, "\"redirect\"\t\"Joe@A.com\"");
    EXPECT_EQ(one.detail, "joe@a.com");
    // Parts between semicolons are trimmed and the blank one is dropped, so three parts give two
    // quoted fields.
    const Edit two = CustomActionCodec::EditTargets("lredirect", "A@b.com; ; c@d.com");
    EXPECT_EQ(two.tag, "\"lredirect\"\t\"a@b.com\"\t\"c@d.com\"");
    EXPECT_EQ(two.detail, "a@b.com; c@d.com");
    // Empty text asks for the row's removal, but separators and blanks alone leave the row as it
    // was.
    EXPECT_TRUE(CustomActionCodec::EditTargets("redirect", "").remove);
    EXPECT_TRUE(CustomActionCodec::EditTargets("redirect", " ; ").unchanged);
}

TEST(CustomActionCodec, TextAndLinesRoundTrip) {
    // The break at the end closes the last line instead of opening another: three breaks give
    // three lines, the blank one in the middle kept.
    EXPECT_EQ(CustomActionCodec::Lines("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(CustomActionCodec::Lines(""), QStringList{});
    EXPECT_EQ(CustomActionCodec::StoredLines("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(CustomActionCodec::StoredLines("a\r\n"), QStringList{"a"});
    EXPECT_EQ(CustomActionCodec::StoredLines(""), QStringList{});
    // Each line gets its own break, the last one too, so Lines gives back the same list.
    EXPECT_EQ(CustomActionCodec::Text({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(CustomActionCodec::Text({}), "");
}
