// The library as a component: the console creates the root object by class name, which loads
// libcvcomm121.so beside the program, and reaches everything through the published interfaces.
#include "ServerFixture.h"
#include "cvcomm121/cvcomm121.h"
#include "platform/com/ComponentLoader.h"

using namespace cvcomm121;

namespace {

class ComponentTest : public ServerFixture {};

// Turns the outcome of a creation into a number that can be compared: the ComError's own number
// when one is raised, 0 when the object came up. The object itself is dropped at once.
int CreateError(const QString& className) {
    try {
        platform::com::CreateObject(className);
    } catch (const platform::com::ComError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST_F(ComponentTest, TheRootObjectIsCreatedByClassNameAndWorks) {
    const auto created = platform::com::CreateObjectAs<IZARivovi>("cvcomm121.ZARivovi");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Port(), 6017);
    EXPECT_TRUE(created->UseMD5());
    EXPECT_EQ(created->PortStatus(), 0);
    EXPECT_EQ(created->Domains()->Count(), 0);

    // The domain exists only in the server at this point; the client learns of it through
    // RefreshList below.
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain("a.com"); });
    Settings(*created);
    created->Connect();
    ASSERT_EQ(created->Response(), "");
    created->Domains()->RefreshList();
    ASSERT_EQ(created->Domains()->Count(), 1);
    EXPECT_EQ(created->Domains()->Item("a.com")->DomainName(), "a.com");
    created->Disconnect();
    // Disconnect leaves the address empty, so a later Connect needs Settings again.
    EXPECT_EQ(created->Address(), "");
}

TEST_F(ComponentTest, OnlyTheRootObjectIsCreatableAndAMissingLibraryIsACleanError) {
    for (const char* name :
         {"cvcomm121.Domains", "cvcomm121.Commands", "cvcomm121.User", "cvcomm121.UserSearch"})
        EXPECT_EQ(CreateError(name), platform::com::err::CannotCreateObject) << name;
    // An unknown library gives the same number as a class that may not be created, so a caller
    // cannot tell the two apart by it.
    EXPECT_EQ(CreateError("cvcomm999.ZARivovi"), platform::com::err::CannotCreateObject);
    EXPECT_EQ(CreateError("cvcomm121.zarivovi"), 0);
}
