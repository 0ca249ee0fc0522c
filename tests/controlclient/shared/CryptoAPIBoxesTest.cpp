/*
 * Checks that messages raised by CryptoAPI reach the user as boxes once
 * ShowCryptoAPIMessagesInBoxes has installed its handler. Each test first scripts the box it
 * expects, then makes the failing call, and ui.done() confirms that the scripted box was used up.
 */
#include "controlclient/shared/CryptoAPIBoxes.h"
#include "controlclient/shared/CryptoAPI.h"

#include "Script.h"

#include <crypto++/cryptlib.h>
#include <gtest/gtest.h>

#include <cerrno>

using cvcomm121::CryptoAPI;
using uiseam::Icon;
using uiseam::text;

namespace {

class CryptoAPIBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { cvcomm121::ShowCryptoAPIMessagesInBoxes(); }
    // Handler and factory belong to the class, not to an object, so they would carry over into
    // later tests.
    void TearDown() override {
        CryptoAPI::SetMessageHandler(nullptr);
        CryptoAPI::SetRandomSourceFactory(nullptr);
    }
};

} // namespace

TEST_F(CryptoAPIBoxesTest, AMissingRandomSourceIsShownOnceInABox) {
    CryptoAPI::SetRandomSourceFactory([] {
        // The box text ends in this errno value: ENOENT is 2.
        errno = ENOENT;
        return std::unique_ptr<CryptoPP::RandomNumberGenerator>();
    });
    uiseam::Script ui;
    ui.message(text("Error creating DEFAULT key container - 2"))
        .title(text("Cannot access CryptoAPI"))
        .icon(Icon::None);
    CryptoAPI crypto;
    EXPECT_EQ(crypto.CreateRandom(8, true, true), QString());
    EXPECT_EQ(crypto.CreateSaltData(4), QString()) << "and no second box";
    EXPECT_EQ(crypto.CVEncrypt(QStringLiteral("abc")), QStringLiteral("040706")) << "needs no random source";
    EXPECT_TRUE(ui.done());
}

TEST_F(CryptoAPIBoxesTest, TheClassIconsBecomeTheBoxIcons) {
    uiseam::Script ui;
    ui.message(text("Data string is corrupted.  Cannot be Decrypted."))
        .title(text("Data corrupted"))
        .icon(Icon::Critical);
    CryptoAPI crypto;
    EXPECT_EQ(crypto.ConvertStringFromHex(QStringLiteral("ABC")), QString());
    EXPECT_TRUE(ui.done());
}
