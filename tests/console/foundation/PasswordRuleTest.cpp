#include "console/foundation/PasswordRule.h"

#include <gtest/gtest.h>
#include <utility>

// Every window checks a password it sends or keeps by one rule, on the text trimmed.
TEST(PasswordRule, RefusesABlankPasswordAndOneWithASpaceInside) {
    using PasswordRule::Fault;
    const std::pair<const char*, Fault> cases[] = {
        {"secret", Fault::None}, {"  secret\t", Fault::None}, {"", Fault::Blank},       {"   ", Fault::Blank},
        {"\t\n", Fault::Blank},  {"a b", Fault::Spaced},      {" a b ", Fault::Spaced}, {"a\tb", Fault::None},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_EQ(PasswordRule::Check(QString::fromLatin1(text)), fault) << '"' << text << '"';
    EXPECT_EQ(PasswordRule::Text(Fault::Blank), "Blank passwords are not allowed.");
    EXPECT_EQ(PasswordRule::Text(Fault::Spaced), "Invalid password.");
    EXPECT_EQ(PasswordRule::Text(Fault::None), "");
}
