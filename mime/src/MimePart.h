#pragma once

#include "PartHeaders.h"

#include <QByteArrayView>
#include <vector>

namespace cvmime10 {

// One node of a message's part tree, alive only while the message is parsed. A part's Content is
// a view into the message text the parse holds, so no level copies what it splits.
class MimePart {
public:
    // Parts nested deeper than this are not split: their content is plain content. A crafted
    // message cannot run the parse out of stack or memory with nesting.
    static constexpr int MaxLevels = 64;
    // A tree holds at most this many parts below its root, however they are spread over the
    // levels. The last part the cap allows keeps the rest of its parent's text unsplit, so a
    // message of a million tiny parts costs what ten thousand do.
    static constexpr int MaxParts = 10000;

    QByteArrayView Content() const { return content_; }
    // True for the last part the cap allows when more text followed it: its content runs on over
    // the raw delimiter lines and part headers of the rest of its parent, which are no text.
    bool isRemainder() const { return remainder_; }
    void setContent(QByteArrayView content) { content_ = content; }

    int Count() const { return int(parts_.size()); }
    PartHeaders& Headers() { return headers_; }
    const PartHeaders& Headers() const { return headers_; }

    // The sub-part at 1-based Index; outside 1..Count raises error 9.
    const MimePart& Parts(int Index) const;

    auto begin() const { return parts_.cbegin(); }
    auto end() const { return parts_.cend(); }

    // Splits Content by the boundary of this part's content type into sub-parts, and those of a
    // multipart type in turn, down to MaxLevels and up to MaxParts.
    void frProcessParts();

private:
    // `level` is this part's level, the root's 1; `partsLeft` counts down the parts the tree may
    // still make.
    void split(int level, int& partsLeft);

    std::vector<MimePart> parts_;
    PartHeaders headers_;
    QByteArrayView content_;
    bool remainder_ = false;
};

} // namespace cvmime10
