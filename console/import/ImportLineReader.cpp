#include "ImportLineReader.h"

#include "platform/codepage/CodePage.h"

#include <algorithm>

namespace {

constexpr qint64 kChunk = 256 * 1024;

} // namespace

bool ImportLineReader::Open(const QString& path) {
    Close();
    lineNumber_ = 0;
    bytesRead_ = 0;
    size_ = 0;
    error_ = false;
    errorString_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = true;
        errorString_ = file_.errorString();
        return false;
    }
    size_ = file_.size();
    eof_ = false;
    return true;
}

void ImportLineReader::Close() {
    if (file_.isOpen()) file_.close();
    buffer_.clear();
    pos_ = 0;
    eof_ = true;
}

bool ImportLineReader::Fill() {
    if (pos_ < buffer_.size()) return true;
    buffer_.clear();
    pos_ = 0;
    if (eof_) return false;
    buffer_.resize(kChunk);
    const qint64 got = file_.read(buffer_.data(), kChunk);
    if (got < 0) {
        error_ = true;
        errorString_ = file_.errorString();
        eof_ = true;
        buffer_.clear();
        return false;
    }
    buffer_.resize(got);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    if (bytesRead_ == 0) {
        // An editor may put a UTF-8 byte order mark before the first line; it is no part of the
        // line, but its bytes are counted as read.
        const qsizetype mark = buffer_.size() - platform::codepage::withoutByteOrderMark(buffer_).size();
        pos_ += mark;
        bytesRead_ += mark;
        if (pos_ == buffer_.size()) return Fill();
    }
    return true;
}

bool ImportLineReader::AtEnd() {
    return error_ || !Fill();
}

bool ImportLineReader::ReadLine(QString& line) {
    line.clear();
    if (error_ || !Fill()) return false;
    // The line's bytes are gathered across buffer refills; most lines lie within one buffer and
    // are decoded straight from it.
    QByteArray pending;
    bool lineEnded = false;
    while (!lineEnded) {
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype end = pos_;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        const qsizetype taken = end - pos_;
        if (end < size) {
            if (pending.isEmpty())
                line = platform::codepage::fromAnsi(QByteArrayView(data + pos_, taken));
            else
                pending.append(data + pos_, taken);
            bytesRead_ += taken + 1;
            const bool cr = data[end] == '\r';
            pos_ = end + 1;
            // A CR may be followed by the LF of the same line end, possibly in the next chunk.
            if (cr && Fill() && buffer_.at(pos_) == '\n') {
                ++pos_;
                ++bytesRead_;
            }
            lineEnded = true;
        } else {
            pending.append(data + pos_, taken);
            bytesRead_ += taken;
            pos_ = end;
            if (!Fill()) {
                if (error_) return false;
                lineEnded = true; // the last line has no end
            }
        }
    }
    if (!pending.isEmpty()) line = platform::codepage::fromAnsi(pending);
    ++lineNumber_;
    return true;
}

int ImportLineReader::Percent() const {
    if (size_ <= 0) return 0;
    const qint64 percent = bytesRead_ * 100 / size_;
    return int(std::min<qint64>(percent, 100));
}
