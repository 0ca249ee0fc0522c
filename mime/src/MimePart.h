#pragma once

#include "Headers.h"

#include <QByteArrayView>
#include <memory>
#include <vector>

namespace cvmime10 {

// One node of a message's part tree, alive only while the message is parsed. A part's Content is
// a view into the message text the parse holds, so no level copies what it splits.
class MimePart {
public:
    // Parts nested deeper than this are not split: their content is plain content. A crafted
    // message cannot run the parse out of stack or memory with nesting.
    static constexpr int MaxLevels = 64;

    MimePart();

    QByteArrayView Content() const { return m_content; }
    void setContent(QByteArrayView content) { m_content = content; }

    int Count() const { return int(m_parts.size()); }
    cvmime10::Headers& Headers() const { return *m_headers; }

    // The sub-part at 1-based Index; outside 1..Count raises error 9.
    const MimePart& Parts(int Index) const;

    auto begin() const { return m_parts.cbegin(); }
    auto end() const { return m_parts.cend(); }

    // Splits Content by the boundary of this part's content type into sub-parts, and those of
    // a multipart type in turn, down to MaxLevels. `level` is this part's level, the root's 1.
    void frProcessParts(int level = 1);

private:
    std::vector<std::unique_ptr<MimePart>> m_parts;
    std::unique_ptr<cvmime10::Headers> m_headers;
    QByteArrayView m_content;
};

} // namespace cvmime10
