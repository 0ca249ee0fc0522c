// The main window (and the connector view, for its review) reaches these windows' members through
// their interfaces; the members also stay invokable by name, as they were published.
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fPop3Conn_Wizard.h"
#include "console/mailboxes/fUser_AddMl.h"
#include "console/mailboxes/fUser_AddStd.h"
#include "console/mailboxes/fUser_GoSearch.h"
#include "console/mailboxes/fUser_List.h"
#include "console/mailboxes/fUser_Search.h"

#include <gtest/gtest.h>

// The lookup goes through each class's static meta-object, so no window is built and no server is
// needed. A member that is renamed, or is no longer a slot or invokable, fails here by name.
TEST(MainWindowMembers, TheMailboxWindowsAnswerTheMembersTheMainWindowCalls) {
    // These strings are not checked by the compiler. Normalizing turns a "const QString&" argument
    // into "QString", but a plain reference stays, which is why ChooseSearch keeps its "&".
    const std::pair<const QMetaObject*, const char*> members[] = {
        {&fUser_AddStd::staticMetaObject, "AddUser()"},
        {&fUser_AddStd::staticMetaObject, "setDomain(QString)"},
        {&fUser_AddStd::staticMetaObject, "Domain()"},
        {&fUser_AddStd::staticMetaObject, "Username()"},
        {&fUser_AddMl::staticMetaObject, "AddMailingList()"},
        {&fUser_AddMl::staticMetaObject, "setDomain(QString)"},
        {&fUser_GoSearch::staticMetaObject, "ChooseSearch(QString&)"},
        {&fUser_List::staticMetaObject, "ShowExtra(QString,bool)"},
        {&fPop3Conn_Info::staticMetaObject, "EditConnector(QString)"},
        {&fUser_Search::staticMetaObject, "ResetList()"},
        {&fUser_Search::staticMetaObject, "setSearchText(QString)"},
        {&fPop3Conn_Wizard::staticMetaObject, "GetConnector()"}};
    // indexOfMethod gives -1 for an unknown signature, so 0 already counts as found.
    for (const auto& [meta, signature] : members)
        EXPECT_GE(meta->indexOfMethod(QMetaObject::normalizedSignature(signature)), 0)
            << meta->className() << "::" << signature;
}
