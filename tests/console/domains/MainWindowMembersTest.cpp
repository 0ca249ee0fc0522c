// The main window reaches these windows' members through their interfaces; the members also stay
// invokable by name, as they were published.
#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Add.h"
#include "console/domains/fDomain_List.h"

#include <gtest/gtest.h>

TEST(MainWindowMembers, TheDomainWindowsAnswerTheMembersTheMainWindowCalls) {
    const std::pair<const QMetaObject*, const char*> members[] = {
        {&fDomain_Add::staticMetaObject, "AddDomain()"},
        {&fDomain_Add::staticMetaObject, "Domain()"},
        {&fDomain_List::staticMetaObject, "ViewProperties(qint32)"},
        {&fCustDomain_Info::staticMetaObject, "EditCustom(QString)"}};
    for (const auto& [meta, signature] : members)
        EXPECT_GE(meta->indexOfMethod(QMetaObject::normalizedSignature(signature)), 0)
            << meta->className() << "::" << signature;
}
