#pragma once

#include <QByteArray>
#include <QList>

namespace twtest {

// What the fake server sends for one command (or as its greeting), and how: in one piece or in
// chunks split at the given offsets, optionally closing the connection right behind the last byte.
// An empty reply without close is silence.
struct Reply {
    QByteArray bytes;
    QList<qsizetype> splitAt; // offsets where a new chunk begins
    bool closeAfter = false;

    static Reply text(QByteArray b) { return Reply{std::move(b), {}, false}; }
    static Reply silence() { return Reply{}; }
    // The connection is closed without a word.
    static Reply closeOnly() { return Reply{{}, {}, true}; }

    Reply& split(QList<qsizetype> offsets) {
        splitAt = std::move(offsets);
        return *this;
    }
    Reply& splitEvery(qsizetype n) {
        splitAt.clear();
        for (qsizetype at = n; n > 0 && at < bytes.size(); at += n)
            splitAt.append(at);
        return *this;
    }
    Reply& thenClose() {
        closeAfter = true;
        return *this;
    }

    QList<QByteArray> chunks() const {
        QList<QByteArray> out;
        qsizetype from = 0;
        for (qsizetype at : splitAt) {
            if (at <= from || at >= bytes.size()) continue;
            out.append(bytes.mid(from, at - from));
            from = at;
        }
        if (from < bytes.size()) out.append(bytes.mid(from));
        return out;
    }
};

} // namespace twtest
