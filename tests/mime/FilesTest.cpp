/*
 * Checks how a file's Base64 text becomes data on demand and how the collection looks files up by
 * key. The helper builds files still in encoded form; the first read of the data, or DecodeAll on
 * the collection, decodes them and sets the real length. The key test works on one collection
 * throughout, so its counts depend on the adds and removes before them.
 */
#include "Files.h"
#include "MimeTestUtil.h"

using cvmime10::File;
using cvmime10::Files;
using mimetest::errorOf;
namespace err = platform::com::err;

namespace {

std::shared_ptr<File> waiting(const QByteArray& base64) {
    auto f = std::make_shared<File>();
    f->setFileDataEnc(base64);
    f->setFileLengthEnc(int(base64.size()));
    // -1 stands for a length not known until the text is decoded.
    f->setFileLength(-1);
    f->setDecoded(false);
    return f;
}

} // namespace

TEST(Files, WaitingFileDecodesOnFirstRead) {
    const auto f = waiting("SGVs\r\nbG8=\r\n");
    EXPECT_FALSE(f->Decoded());
    EXPECT_EQ(f->FileLength(), -1);
    // Line breaks count here: 4 + 2 + 4 + 2 characters, against 5 decoded bytes.
    EXPECT_EQ(f->FileLengthEnc(), 12);

    EXPECT_EQ(f->FileData(), "Hello");
    EXPECT_TRUE(f->Decoded());
    EXPECT_EQ(f->FileLength(), 5);
    EXPECT_EQ(f->FileLengthEnc(), 12);
    EXPECT_TRUE(f->FileDataEnc().isEmpty()); // the encoded text is dropped once decoded

    f->setFileDataEnc("QUJD"); // not decoded again
    EXPECT_EQ(f->FileData(), "Hello");
}

TEST(Files, UndecodableTextReadsErrDecode) {
    const auto f = waiting("QUJDQ");
    EXPECT_EQ(f->FileData(), "_ERRDECODE");
    // Five characters do not form whole groups of four, so the marker text becomes the data and
    // its 10 characters the length.
    EXPECT_EQ(f->FileLength(), 10);
    EXPECT_TRUE(f->Decoded());
}

TEST(Files, DecodeAllDecodesOnlyWaitingFiles) {
    Files files;
    auto plain = std::make_shared<File>();
    // Valid Base64 on purpose: a mistaken decode would show as "ABC".
    plain->setFileData("QUJD"); // already decoded: its data stay as they are
    plain->setFileLength(4);
    const auto a = waiting("QUJD");
    const auto b = waiting("QQ==");
    files.Add(a, "a");
    files.Add(plain, "plain");
    files.Add(b, "b");
    files.DecodeAll();
    EXPECT_EQ(a->FileData(), "ABC");
    EXPECT_EQ(b->FileData(), "A");
    EXPECT_EQ(plain->FileData(), "QUJD");
    EXPECT_EQ(plain->FileLength(), 4);
}

TEST(Files, KeysIgnoreCaseAndMissingKeysRaise) {
    Files files;
    auto f = std::make_shared<File>();
    f->setFileName("report.pdf");
    files.Add(f, "report.pdf");
    EXPECT_EQ(files.Item("REPORT.PDF"), f);

    QString key = "Report.PDF";
    EXPECT_TRUE(files.Contains(key));
    // Contains rewrites its argument to the stored spelling.
    EXPECT_EQ(key, "report.pdf");

    EXPECT_EQ(errorOf([&] { files.Item("other"); }), err::InvalidCall);
    EXPECT_EQ(errorOf([&] { files.Add(std::make_shared<File>(), "Report.pdf"); }), err::KeyAlreadyAssociated);
    // The refused duplicate left nothing behind.
    EXPECT_EQ(files.Count(), 1);

    // Without a key a file is counted and enumerated but not found.
    const auto anonymous = std::make_shared<File>();
    files.Add(anonymous, "");
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(files.NewEnum().last(), anonymous);
    QString empty;
    EXPECT_FALSE(files.Contains(empty));
    EXPECT_EQ(errorOf([&] { files.Item(""); }), err::InvalidCall);

    const auto later = std::make_shared<File>();
    files.Add(later, "B.txt");
    EXPECT_EQ(errorOf([&] { files.Remove("other"); }), err::InvalidCall);
    // Moves the keyless file from second place to first and "B.txt" from third to second.
    files.Remove("REPORT.pdf");
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(files.Item("b.TXT"), later); // the files after a removed one are still found
    EXPECT_EQ(files.NewEnum().first(), anonymous);
    files.Clear();
    EXPECT_EQ(files.Count(), 0);
}
