// Every seed of the fuzz target and every stored message goes through the fuzz entry point in
// each ordinary build, so an input that once crashed the parser cannot crash it again unseen.
// The folders are read when the program starts: a file added to either is replayed without a
// change here.
#include "../MimeTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

struct Input {
    std::string path;
    std::string name; // folder and file, as a test name may spell them
};

void collect(const char* folder, const std::string& label, std::vector<Input>* inputs) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        // Hidden files (.gitattributes and the like) are no inputs.
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string name = label + "_" + file.filename().string();
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        inputs->push_back({file.string(), name});
    }
}

std::vector<Input> inputs() {
    std::vector<Input> all;
    collect(MIME_FUZZ_CORPUS, "corpus", &all);
    collect(MIME_FIXTURES, "fixture", &all);
    return all;
}

class CorpusReplay : public ::testing::TestWithParam<Input> {};

} // namespace

// The entry point traps on anything the parser must never do, so a bad input ends this case.
TEST_P(CorpusReplay, ParsesWithoutFault) {
    QFile file(QString::fromStdString(GetParam().path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path;
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     std::size_t(bytes.size())),
              0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CorpusReplay, ::testing::ValuesIn(inputs()),
                         [](const ::testing::TestParamInfo<Input>& info) { return info.param.name; });

// Inputs too large to store, made by the test: the same replay.
TEST(CorpusReplayGenerated, ParseWithoutFault) {
    const std::pair<const char*, QByteArray> generated[] = {
        {"header-50mb-no-colon", mimetest::header50MbNoColon()},
    };
    for (const auto& [name, bytes] : generated)
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         std::size_t(bytes.size())),
                  0)
            << name;
}

// A moved, missing or emptied folder would otherwise leave nothing to replay and pass: each of
// the two folders must exist and hold at least one input.
TEST(CorpusReplayFolders, HoldInputs) {
    for (const auto& [folder, label] :
         {std::pair{MIME_FUZZ_CORPUS, "corpus"}, std::pair{MIME_FIXTURES, "fixture"}}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder << " is missing";
        std::vector<Input> found;
        collect(folder, label, &found);
        EXPECT_FALSE(found.empty()) << folder << " holds no input";
    }
}
