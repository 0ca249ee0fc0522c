/*
 * Builds the status lines the fake server's handlers answer with. knownReply reduces the edition
 * text to one number with editionNumber, finds the failure's row in a fixed table and formats the
 * number that edition uses. The table and the Known enum have to be kept in step by hand. The two
 * success lines are the same in each edition and need no lookup.
 */
#include "ReplyCatalog.h"

namespace twtest {

namespace {

// One failure with its number in each of three edition ranges. The text starts with the space that
// parts it from the number, because knownReply adds none.
struct Row {
    Known which;
    const char* text;
    int upTo123;
    int v124;
    int from125;
};

const Row rows[] = {
    {Known::BadSyntax, " Bad CTRL command syntax", 108, 108, 103},
    {Known::DomainAliasExists, " Domain alias already exist", 220, 205, 205},
    {Known::AliasExists, " Alias already exist", 26, 26, 26},
    {Known::AliasNotFound, " Alias not found", 28, 28, 28},
    {Known::BadEmailAddress, " Bad email address", 33, 33, 33},
    {Known::BadName, " Name does not respect RFC822", 231, 216, 216},
    {Known::DomainExists, " Domain already exist", 109, 232, 231},
    {Known::MlUserExists, " Mailing list user already exist", 53, 52, 52},
    {Known::MlUserNotFound, " Mailing list user not found", 54, 53, 53},
    {Known::MProcMissing, " User mail processing file not present", 123, 116, 116},
    {Known::Pop3DomainNotHandled, " POP3 domain not handled", 61, 59, 59},
    {Known::Pop3LinkExists, " POP3 link already exist", 44, 44, 44},
    {Known::Pop3LinkNotFound, " POP3 link not found", 46, 46, 46},
    {Known::UserExists, " User already exist", 13, 13, 13},
    {Known::UserNotFound, " User not found", 12, 12, 12},
    {Known::DirectoryNotFound, " Listing directory not found", 226, 211, 211},
    {Known::CannotOpenFile, " Unable to open file", 19, 19, 19},
    {Known::ExternalAliasExists, " External alias already exist", 70, 67, 67},
    {Known::DomainNotFound, " Domain not found", 107, 230, 230},
    {Known::ExternalAliasNotFound, " External alias not found", 71, 68, 68},
    {Known::AlreadyExist, " Already exist", 109, 232, 231},
    {Known::RecordNotFound, " Record not found in TAB file", 157, 157, 157},
    {Known::NotAMailingList, " User is not a mailing list", 50, 50, 50},
    {Known::DomainAliasNotFound, " Domain alias not found", 221, 206, 206},
    {Known::BadTagAddress, " Bad tag ( From: , etc ... ) address", 132, 132, 132},
    {Known::RelativePathSyntax, " Error in relative path syntax", 214, 214, 214},
    {Known::CannotMoveFile, " Unable to move file", 164, 164, 164},
    {Known::NotACustomDomain, " Not a custom domain", 120, 120, 120},
    {Known::CannotCreateFile, " Unable to create file", 10, 10, 10},
};

} // namespace

// For "1.25a" the digits stop before the "a", so the result is 1 * 100 + 25 = 125. "2" has no dot
// and gives 200. The minor part is not padded: "1.3" gives 103, not 130.
int editionNumber(const QString& edition) {
    const int dot = edition.indexOf(QLatin1Char('.'));
    bool okMajor = false;
    bool okMinor = false;
    const int major = edition.left(dot).toInt(&okMajor);
    QString minorText = dot < 0 ? QString() : edition.mid(dot + 1);
    qsizetype digits = 0;
    while (digits < minorText.size() && minorText.at(digits).isDigit())
        ++digits;
    const int minor = minorText.left(digits).toInt(&okMinor);
    if (!okMajor) return 125;
    return major * 100 + (okMinor ? minor : 0);
}

// DomainExists for "1.24" picks 232, which is padded to five digits: "-00232 Domain already exist"
// and CR LF.
QByteArray knownReply(Known which, const QString& edition) {
    const int v = editionNumber(edition);
    for (const Row& r : rows) {
        if (r.which != which) continue;
        const int number = v <= 123 ? r.upTo123 : v == 124 ? r.v124 : r.from125;
        return QByteArray("-") + QByteArray::number(number).rightJustified(5, '0') + r.text + "\r\n";
    }
    // Reached when a Known value has no row. The empty result is no status line at all, so a new
    // enumerator needs its row.
    return {};
}

QByteArray okReply() {
    return QByteArrayLiteral("+00000 OK\r\n");
}

QByteArray listOkReply() {
    return QByteArrayLiteral("+00100 OK\r\n");
}

} // namespace twtest
