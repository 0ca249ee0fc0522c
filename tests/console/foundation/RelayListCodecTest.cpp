/*
 * Runs relay list texts through the codec in both directions: each text is read into a list, the
 * list is compared in a flattened notation, and the same list is then written back and compared
 * with the expected text. Tables drive most of it, one for each combination of the newer or older
 * form with a set of options. Since writing starts from the list just read, the last column shows
 * how the codec normalises its input rather than a plain copy of it. The final test covers the
 * small conversions between stored values and displayed texts.
 */
#include "console/foundation/RelayListCodec.h"

#include <gtest/gtest.h>

namespace {

using Form = RelayListCodec::Form;
using Options = RelayListCodec::Options;

// An entry as "host|port|NeedTLS|OutBind", the list as its entries joined by " ; " behind "#"
// for random order.
QString shown(const RelayList& list) {
    // Ports are inserted as text, so spellings such as "0025" or "smtp" show up here exactly as
    // the list holds them.
    QStringList entries;
    for (const RelayList::Entry& e : list.entries)
        entries << QStringLiteral("%1|%2|%3|%4").arg(e.host, e.port).arg(e.NeedTLS).arg(e.OutBind);
    return (list.random ? QStringLiteral("#") : QString()) + entries.join(QStringLiteral(" ; "));
}

// One row: the text given to Read, the list it yields in the notation of shown, and what Write
// makes of that list. The outer two differ wherever something was dropped or filled in.
struct Case {
    const char* text;
    const char* read;
    const char* written;
};

// Takes a pointer pair so that tables of different lengths can share it. The same form and options
// serve both directions, and the trace names the input text of a failing row.
void check(const Case* begin, const Case* end, Form form, const Options& options) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        const RelayList list = RelayListCodec::Read(QString::fromLatin1(c->text), form, options);
        EXPECT_EQ(shown(list), QString::fromLatin1(c->read));
        EXPECT_EQ(RelayListCodec::Write(list, form, options), QString::fromLatin1(c->written));
    }
}

} // namespace

// Entries are parted by ";" and their attributes by ",". A port that is not a number from 0 to
// 65535 falls back to 25, yet a valid one keeps its spelling, such as "0025". Entries without a
// host vanish, an unknown attribute or a NeedTLS of 3 is ignored, and of two NeedTLS the later
// wins. Attribute names match in any letter case, OutBind is put in upper case, and blanks round
// the host are kept.
TEST(RelayListCodec, NewerFormReadAndWrittenBack) {
    const Case cases[] = {
        {"", "", ""},
        {"#", "#", "#"},
        {"relay1", "relay1|25|0|", "relay1:25"},
        {"relay1:", "relay1|25|0|", "relay1:25"},
        {":2525", "", ""},
        {",NeedTLS=2", "", ""},
        {"relay1;;relay2;", "relay1|25|0| ; relay2|25|0|", "relay1:25;relay2:25"},
        {"relay1:25.5", "relay1|25|0|", "relay1:25"},
        {"relay1:-25", "relay1|25|0|", "relay1:25"},
        {"relay1:65536", "relay1|25|0|", "relay1:25"},
        {"relay1:25x", "relay1|25|0|", "relay1:25"},
        {"relay1:25:26", "relay1|25|0|", "relay1:25"},
        {"relay1:smtp", "relay1|25|0|", "relay1:25"},
        {"relay1:0", "relay1|0|0|", "relay1:0"},
        {"relay1:0025", "relay1|0025|0|", "relay1:0025"},
        {"relay1:65535", "relay1|65535|0|", "relay1:65535"},
        {"relay1:25,needtls=2,outbind=192.0.2.7", "relay1|25|2|192.0.2.7",
         "relay1:25,NeedTLS=2,OutBind=192.0.2.7"},
        {"relay1:25,OutBind=192.0.2.7,NeedTLS=1", "relay1|25|1|192.0.2.7",
         "relay1:25,NeedTLS=1,OutBind=192.0.2.7"},
        {"relay1:25,NeedTLS=0", "relay1|25|0|", "relay1:25"},
        {"relay1:25,NeedTLS=3", "relay1|25|0|", "relay1:25"},
        {"relay1:25,NeedTLS=1,NeedTLS=2", "relay1|25|2|", "relay1:25,NeedTLS=2"},
        {"relay1:25,OutBind=host.x", "relay1|25|0|HOST.X", "relay1:25,OutBind=HOST.X"},
        {"relay1:25,Other=1", "relay1|25|0|", "relay1:25"},
        {"#Relay1:25,NeedTLS=2;192.0.2.7:2525,OutBind=192.0.2.1;relay3:25",
         "#Relay1|25|2| ; 192.0.2.7|2525|0|192.0.2.1 ; relay3|25|0|",
         "#Relay1:25,NeedTLS=2;192.0.2.7:2525,OutBind=192.0.2.1;relay3:25"},
        {" relay 1 : 25", " relay 1 |25|0|", " relay 1 :25"},
        {"relay1;relay1:26", "relay1|25|0| ; relay1|26|0|", "relay1:25;relay1:26"},
    };
    check(std::begin(cases), std::end(cases), Form::Newer, Options());
}

// Here "," parts the entries, so there is no room for attributes, and ";" is ordinary text. Ports
// are taken as they stand: "smtp" and "25;x" survive. A missing colon gives 25, whereas a colon
// with nothing behind it gives an empty port, which is written back as "relay1:".
TEST(RelayListCodec, OlderFormReadAndWrittenBack) {
    const Case plain[] = {
        {"#Relay1:26,relay2", "#Relay1|26|0| ; relay2|25|0|", "#Relay1:26,relay2:25"},
        {"relay1:smtp", "relay1|smtp|0|", "relay1:smtp"},
        {"relay1,,relay2", "relay1|25|0| ; relay2|25|0|", "relay1:25,relay2:25"},
        {"relay1:", "relay1||0|", "relay1:"},
        {":26,a", "a|25|0|", "a:25"},
        {"relay1:25;x", "relay1|25;x|0|", "relay1:25;x"},
    };
    check(std::begin(plain), std::end(plain), Form::Older, Options());

    // Lower-casing is an option of its own; the same input kept its capital R in the table above.
    Options lower;
    lower.lowerCaseHosts = true;
    const Case lowered[] = {{"#Relay1:26,relay2", "#relay1|26|0| ; relay2|25|0|", "#relay1:26,relay2:25"}};
    check(std::begin(lowered), std::end(lowered), Form::Older, lower);
}

TEST(RelayListCodec, TheForwardingDialogsVariant) {
    // One-character entries and repeated hosts are skipped; the older form's ports are checked.
    Options forwarding;
    forwarding.skipShortEntries = true;
    forwarding.skipRepeatedHosts = true;
    // The first of several equal hosts wins along with its port, so "relay1:25;relay1:26" keeps
    // 25. Without the option both entries stay, as the newer form's table shows.
    const Case newer[] = {
        {"a;relay1", "relay1|25|0|", "relay1:25"},
        {"relay1:25;relay1:26", "relay1|25|0|", "relay1:25"},
        // Hosts are row keys, which ignore letter case.
        {"Relay1;relay1", "Relay1|25|0|", "Relay1:25"},
        {"#relay1:25,NeedTLS=2;relay2", "#relay1|25|2| ; relay2|25|0|", "#relay1:25,NeedTLS=2;relay2:25"},
    };
    check(std::begin(newer), std::end(newer), Form::Newer, forwarding);

    // Added to the options already set, so the skipping still applies. In
    // "#a,relay1:smtp,relay2:,relay1:26" the "a" is too short, "smtp" and the empty port become
    // 25, and the second relay1 is dropped.
    forwarding.checkOlderPorts = true;
    const Case older[] = {
        {"#", "#", "#"},
        {"#a,relay1:smtp,relay2:,relay1:26", "#relay1|25|0| ; relay2|25|0|", "#relay1:25,relay2:25"},
        {"relay1:0025", "relay1|0025|0|", "relay1:0025"},
    };
    check(std::begin(older), std::end(older), Form::Older, forwarding);
}

TEST(RelayListCodec, TheDefaultGatewaysVariant) {
    // No random mark (a "#" stays part of the host) and ":25" left out.
    Options gateways;
    gateways.randomMark = false;
    gateways.skipRepeatedHosts = true;
    gateways.omitDefaultPort = true;
    // The port is left out by its text, not by its number: "25" disappears on writing, while "025"
    // is kept although it means the same port.
    const Case cases[] = {
        {"gw1:2525,NeedTLS=2;gw2:", "gw1|2525|2| ; gw2|25|0|", "gw1:2525,NeedTLS=2;gw2"},
        {"#gw1:25", "#gw1|25|0|", "#gw1"},
        {"gw1:025,OutBind=192.0.2.1", "gw1|025|0|192.0.2.1", "gw1:025,OutBind=192.0.2.1"},
    };
    check(std::begin(cases), std::end(cases), Form::Newer, gateways);
}

TEST(RelayListCodec, PortTextsAndColumnTexts) {
    // Digits alone count, and the limit is on the number and not on the length, so leading zeros
    // do no harm even in a text of 14 characters.
    for (const char* good : {"0", "25", "0025", "65535", "00000000065535"})
        EXPECT_TRUE(RelayListCodec::IsPortText(QLatin1String(good))) << good;
    for (const char* bad : {"", " 25", "25 ", "+25", "-1", "65536", "2.5", "2e3", "smtp", "25:26", "0x19"})
        EXPECT_FALSE(RelayListCodec::IsPortText(QLatin1String(bad))) << bad;

    const std::pair<qint32, const char*> connections[] = {
        {0, "Unencrypted"}, {1, "Autodetect"}, {2, "Require TLS"}};
    // Each caption has to lead back to its number, since both directions are used on the same
    // text.
    for (const auto& [value, caption] : connections) {
        EXPECT_EQ(RelayListCodec::ConnectionText(value), caption);
        EXPECT_EQ(RelayListCodec::NeedTLSOf(caption), value);
    }
    // A text that is none of the captions counts as 0, the unencrypted setting, and raises no
    // error.
    EXPECT_EQ(RelayListCodec::NeedTLSOf("anything"), 0);
    EXPECT_EQ(RelayListCodec::OutboundText(""), "(default)");
    EXPECT_EQ(RelayListCodec::OutboundText("192.0.2.1"), "192.0.2.1");
    EXPECT_EQ(RelayListCodec::OutBindOf("(default)"), "");
    EXPECT_EQ(RelayListCodec::OutBindOf("192.0.2.1"), "192.0.2.1");
}
