/*
 * Checks how files are compared with the server's copies before they are overwritten. Each case
 * supplies files as they were loaded, the answers their second readings give, and the single box
 * expected, if there is one. The readings run in order, and a failed or lost one ends the check;
 * otherwise all changes are gathered into one question. The verdict, the number of readings for
 * each file and the entry reported gone are then compared with the table.
 */
#include "console/foundation/ServerFileCheck.h"
#include "console/foundation/ServerCall.h"

#include "Script.h"

#include <gtest/gtest.h>
#include <vector>

using ServerFileCheck::Content;
using StaleEntry::Verdict;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;

namespace {

constexpr ServerResult Done = ServerResult::Done;
constexpr ServerResult Failed = ServerResult::Failed;
constexpr ServerResult Lost = ServerResult::Lost;

// One answer of a file's reading again: the facade's result and, on Done, what the server holds;
// on Failed, whether the call found what holds the file gone.
struct Read {
    ServerResult answer;
    // An absent file and an empty one are different contents: {} means the server has no such
    // file, QString() that it has one without text. Going from the first to the second counts as a
    // change.
    Content now;
    bool gone = false;
};

// A file as loaded, with the answers its readings again give in turn.
struct File {
    // Used as it stands in the box, on its own line when several files changed, so it has to read
    // as part of a sentence.
    const char* name;
    Content loaded;
    std::vector<Read> reads;
};

struct Case {
    const char* what;
    std::vector<File> files;
    // The box expected (empty: none), and how it is answered.
    const char* box;
    // Also decides which buttons the box must have: OK expects a plain notice, while Yes or No
    // expects a question.
    Answer answer;
    Verdict verdict;
    // A 0 says that the file must not be read at all because an earlier one ended the check.
    std::vector<int> calls; // readings made per file
    bool gone = false;      // the check names the entry the read found gone
};

const QString kText = QStringLiteral("\"redirect\"\t\"a@b.com\"\r\n");
// The loaded text with one line added, which is enough to count as changed.
const QString kMore = kText + QStringLiteral("\"smtp\"\r\n");

// The same wording serves a file that was altered, one that has appeared and one that was removed
// since loading.
const char* const kOneChanged =
    "The file x.tab was changed on the server since it was opened.\r\n\r\nDo you want to overwrite it with "
    "your changes?  No leaves it as it is on the server and keeps your changes here.";
const char* const kTwoChanged =
    "These were changed on the server since they were opened:\r\n\r\nThe file x.tab\r\nThe file y.tab\r\n\r\n"
    "Do you want to overwrite them with your changes?  No leaves them as they are on the server and keeps "
    "your changes here.";
// A notice with only an OK button: without a second reading there is nothing to compare, so the
// user is not offered to overwrite.
const char* const kNotRead = "The file x.tab could not be read again from the server to see whether it was "
                             "changed there since it was opened, so it was not saved.  Your changes are kept "
                             "here.";

} // namespace

TEST(ServerFileCheck, ReadsEachFileAgainAndAsksBeforeOverwritingAChange) {
    // The rows with counts {1, 0} stop at the first file. In one of them the second file has
    // changed as well, and still no question about it may follow.
    const Case cases[] = {
        {"as loaded", {{"The file x.tab", kText, {{Done, kText}}}}, "", Answer::OK, Verdict::Act, {1}},
        {"absent then and now", {{"The file x.tab", {}, {{Done, {}}}}}, "", Answer::OK, Verdict::Act, {1}},
        {"a line added, overwritten",
         {{"The file x.tab", kText, {{Done, kMore}}}},
         kOneChanged,
         Answer::Yes,
         Verdict::Act,
         {1}},
        {"a line added, kept",
         {{"The file x.tab", kText, {{Done, kMore}}}},
         kOneChanged,
         Answer::No,
         Verdict::Declined,
         {1}},
        {"absent at loading, there now",
         {{"The file x.tab", {}, {{Done, QString()}}}},
         kOneChanged,
         Answer::No,
         Verdict::Declined,
         {1}},
        {"removed meanwhile",
         {{"The file x.tab", kText, {{Done, {}}}}},
         kOneChanged,
         Answer::No,
         Verdict::Declined,
         {1}},
        {"what holds it removed meanwhile: the facade's word is the one box, nothing more read",
         {{"The file x.tab", kText, {{Failed, {}, true}}}, {"The file y.tab", kText, {{Done, kText}}}},
         "",
         Answer::OK,
         Verdict::Failed,
         {1, 0},
         true},
        {"only the second changed",
         {{"The file w.tab", kText, {{Done, kText}}}, {"The file x.tab", kText, {{Done, kMore}}}},
         kOneChanged,
         Answer::No,
         Verdict::Declined,
         {1, 1}},
        {"both changed, one question",
         {{"The file x.tab", kText, {{Done, kMore}}}, {"The file y.tab", {}, {{Done, kText}}}},
         kTwoChanged,
         Answer::Yes,
         Verdict::Act,
         {1, 1}},
        {"not read again: nothing is asked after it",
         {{"The file x.tab", kText, {{Failed, {}}}}, {"The file y.tab", kText, {{Done, kMore}}}},
         kNotRead,
         Answer::OK,
         Verdict::Failed,
         {1, 0}},
        {"the connection went: no word, nothing more read",
         {{"The file x.tab", kText, {{Lost, {}}}}, {"The file y.tab", kText, {{Done, kText}}}},
         "",
         Answer::OK,
         Verdict::Lost,
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new script for each case, so an expected box that was not shown cannot carry over into
        // the next one.
        uiseam::Script ui;
        if (*c.box) {
            auto& box = ui.message(uiseam::text(QString::fromUtf8(c.box)), c.answer).icon(Icon::Exclamation);
            if (c.answer == Answer::OK)
                box.buttons(Buttons::OK);
            else
                box.buttons(Buttons::YesNo).defaultButton(2); // keeping the server's copy is the default
        }
        std::vector<int> calls(c.files.size(), 0);
        QList<ServerFileCheck::Loaded> files;
        for (size_t i = 0; i < c.files.size(); ++i) {
            const File& f = c.files[i];
            // The counters and the file are captured by reference and outlive the check, while the
            // index is copied because it changes as the loop goes on.
            files.append({QString::fromUtf8(f.name), f.loaded, [&calls, &f, i](Content& now) {
                              // Takes the next prepared answer and counts the reading. A reading
                              // beyond the prepared ones throws through at() instead of passing
                              // unnoticed.
                              const Read& r = f.reads.at(size_t(calls[i]++));
                              // What a failed call left behind is never taken for the file.
                              now = r.answer == Done ? r.now : Content(kMore);
                              CallAnswer answer(r.answer);
                              // Setting the kind is enough to make the entry count as missing,
                              // which is what the check must hand on to its caller.
                              if (r.gone) answer.missing.kind = MissingEntry::Kind::Entry;
                              return answer;
                          }});
        }
        MissingEntry missing;
        // The entry found gone comes back through the second argument, while the verdict is still
        // Failed. The caller can thus tell this case from a plain failed reading.
        EXPECT_EQ(ServerFileCheck::BeforeWrite(files, &missing), c.verdict);
        EXPECT_EQ(bool(missing), c.gone);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(ui.done());
    }
}
