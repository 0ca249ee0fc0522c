// The library as the console meets it: libcvmime10.so loaded by class name from the program's
// folder, used through its published interfaces only.
#include "cvmime10/cvmime10.h"
#include "platform/com/ComponentLoader.h"

#include "MimeTestUtil.h"

using mimetest::errorOf;
namespace err = platform::com::err;

TEST(Component, CreatesMessageByClassName) {
    const auto m = platform::com::CreateObjectAs<cvmime10::IMessage>("cvmime10.Message");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Headers()->Count(), 0);
    m->ParseMessage(mimetest::fixture("mixed-nested-duplicate-names.eml"));
    EXPECT_EQ(m->Headers()->Item("Subject")->Value(), "Report");
    EXPECT_EQ(m->BodyPlain(), "See attached.");
    QString key = "[1] REPORT.PDF";
    ASSERT_TRUE(m->Files()->Contains(key));
    EXPECT_EQ(m->Files()->Item(key)->FileData(), "Hello, world");

    // Errors raised inside the component reach the caller as ComError.
    const auto other = platform::com::CreateObjectAs<cvmime10::IMessage>("cvmime10.Message");
    EXPECT_NE(other, m);
    EXPECT_EQ(errorOf([&] { other->ParseMessage("no empty line"); }), err::InvalidCall);
    EXPECT_EQ(errorOf([&] { other->Headers()->Item("x"); }), err::InvalidCall);
}

TEST(Component, OnlyMessageIsCreatable) {
    for (const char* name : {"cvmime10.Headers", "cvmime10.Header", "cvmime10.Files", "cvmime10.File",
                             "cvmime10.MimePart", "cvmime10.Base64"})
        EXPECT_EQ(errorOf([&] { platform::com::CreateObject(name); }), err::CannotCreateObject) << name;
}
