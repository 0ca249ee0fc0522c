#include "KnownReplies.h"

#include "MissingEntry.h"

#include <array>

namespace KnownReplies {

namespace {

struct Row {
    const char* text;           // after the number, with its leading space
    std::array<int, 3> numbers; // base, 1.24, 1.25; 0: the edition does not know the line
    const char* message;
    Outcome outcome;
    // The line says that the entry `message` names is gone: told as every gone entry is.
    bool gone = false;
};

// clang-format off
const Row rows[] = {
    {" Bad CTRL command syntax",                {108, 108, 103}, "The server did not understand the command.", Outcome::Warning},
    {" Domain alias already exist",             {220, 205, 205}, "The domain alias already exists on the server.", Outcome::Warning},
    {" Alias already exist",                    {26, 26, 26},    "The alias already exists within the domain.", Outcome::Warning},
    {" Alias not found",                        {28, 28, 28},    "The alias does not exists within the domain.", Outcome::Warning},
    {" Bad email address",                      {33, 33, 33},    "The email address is invalid.", Outcome::Warning},
    {" Name does not respect RFC822",           {231, 216, 216}, "The domain name is invalid.", Outcome::Warning},
    {" Domain already exist",                   {109, 232, 231}, "The domain already exists on the server.", Outcome::Warning},
    {" Mailing list user already exist",        {53, 52, 52},    "The mailing list member already exists.", Outcome::Warning},
    {" Mailing list user not found",            {54, 53, 53},    "The mailing list member could not be found.", Outcome::Warning},
    {" NO CONNECTION",                          {99999, 99999, 99999}, "The connection to the server has been lost.", Outcome::ConnectionLost},
    {" User mail processing file not present",  {123, 116, 116}, "The custom actions list is not available.", Outcome::Warning},
    {" POP3 domain not handled",                {61, 59, 59},    "The domain does not exist on the server.", Outcome::Warning},
    {" POP3 link already exist",                {44, 44, 44},    "The POP3 Link already exists.", Outcome::Warning},
    {" POP3 link not found",                    {46, 46, 46},    "The POP3 Link could not be found.", Outcome::Warning},
    {" User already exist",                     {13, 13, 13},    "The mailbox already exists on the server.", Outcome::Warning},
    {" User not found",                         {12, 12, 12},    "The mailbox does not exist on the server.", Outcome::Warning},
    {" Listing directory not found",            {226, 211, 211}, "The directory could not be located on the server.", Outcome::Warning},
    {" Unable to open file",                    {19, 19, 19},    "The file could not be located on the server.", Outcome::MissingFile},
    {" External alias already exist",           {70, 67, 67},    "The external alias is already in use by another mailbox.", Outcome::Warning},
    // How servers from 1.25 on refuse a domain they already have.
    {" Already exist",                          {0, 0, 231},     "The domain already exists on the server.", Outcome::Warning},
    // How servers answer most commands on a mailbox or mailing list that is not there (removed
    // meanwhile, say): they look the account up in their TAB file of accounts.
    {" Record not found in TAB file",           {157, 157, 157}, "The mailbox or mailing list does not exist on the server.", Outcome::Warning},
    // How a 1.27 server refuses the read of a custom domain it does not have: the console asks
    // only for listed ones, so another administrator removed it meanwhile. Known from that
    // server alone; every edition takes its number.
    {" Not a custom domain",                    {120, 120, 120}, "The custom domain", Outcome::Warning, true},
    // The control client library's own line: a change of an external alias found the server
    // holding another one for the account (changed meanwhile); nothing was changed.
    {" External alias changed on the server",   {99993, 99993, 99993}, "The external alias was changed on the server meanwhile, so nothing was changed.", Outcome::Warning},
};
// clang-format on

QString lineOf(const Row& row, Edition edition) {
    const int number = row.numbers[static_cast<int>(edition)];
    return QStringLiteral("-%1").arg(number, 5, 10, QLatin1Char('0')) + QLatin1String(row.text) +
           QStringLiteral("\r\n");
}

} // namespace

bool Find(Edition edition, const QString& reply, Match* out) {
    for (const Row& row : rows) {
        if (row.numbers[static_cast<int>(edition)] != 0 && reply == lineOf(row, edition)) {
            const QString message = QString::fromLatin1(row.message);
            if (out) *out = Match{row.gone ? NoLongerExists(message) : message, row.outcome};
            return true;
        }
    }
    return false;
}

} // namespace KnownReplies
