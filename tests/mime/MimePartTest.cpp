/*
 * Parses a two-level multipart body and checks what each level exposes. The root gets its content
 * type and content by hand, and one call of frProcessParts() splits both levels: the nested
 * multipart needs no call of its own.
 */
#include "MimePart.h"
#include "MimeTestUtil.h"

using cvmime10::MimePart;
using cvmime10::PartHeaders;
using mimetest::crlf;
using mimetest::errorOf;
namespace err = platform::com::err;

TEST(MimePart, SplitsLevelByLevelIntoViewsOfTheBody) {
    const QByteArray body = crlf({"preamble", "--B", "Content-Type: multipart/alternative; boundary=A", "",
                                  "--A", "Content-Type: text/plain", "", "x", "--A--", "", "--B",
                                  "X-Part: two", "Content-ID: <two>", "", "y", "--B--", "epilogue"});
    MimePart root;
    root.Headers().Add(PartHeaders::ContentType, "multipart/mixed; boundary=B");
    root.setContent(body);
    root.frProcessParts();

    ASSERT_EQ(root.Count(), 2);
    const MimePart& alternative = root.Parts(1);
    ASSERT_EQ(alternative.Count(), 1);
    // The CR LF before a delimiter line belongs to the delimiter.
    EXPECT_EQ(alternative.Parts(1).Content().toByteArray(), "x");
    EXPECT_EQ(root.Parts(2).Content().toByteArray(), "y");
    EXPECT_EQ(root.Parts(2).Headers().value(PartHeaders::ContentID).toByteArray(), "<two>");
    // Contents are views into the one body, not copies.
    EXPECT_GE(root.Parts(2).Content().data(), body.constData());
    EXPECT_LT(root.Parts(2).Content().data(), body.constData() + body.size());

    // The loop visits direct parts only: the alternative adds 1 + 1 and the second part 0 + 1,
    // which makes 3.
    int walked = 0;
    for (const MimePart& sub : root)
        walked += sub.Count() + 1;
    EXPECT_EQ(walked, 3);
    // Parts() counts from 1, so 0 and 3 are the nearest indexes outside.
    EXPECT_EQ(errorOf([&] { root.Parts(0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { root.Parts(3); }), err::SubscriptOutOfRange);
}
