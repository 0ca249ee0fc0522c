#pragma once

// The whole console logged in to the sample server with what it keeps to send again: another
// console of the same user sharing the kept list, and logins whose offer is answered as the
// administrator would.
#include "KeptListObstruction.h"
#include "LostConnectionFixture.h"
#include "console/foundation/UnsentStore.h"

#include <QFileInfo>

namespace losttest {

const QString kMember = QStringLiteral("partner@example.org");

class KeptListTest : public UploadCutTest {
protected:
    // The permission the member partner@example.org has on staff@example.com; none when off it.
    std::optional<QString> Member() {
        std::optional<QString> permission;
        server.withState([&](twtest::ServerState& s) {
            if (const twtest::FakeMailbox* staff =
                    s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
                for (const twtest::FakeListMember& m : staff->members)
                    if (m.address == kMember) permission = m.permissions;
        });
        return permission;
    }
    // The member's permission changed to Read & Write in its dialog, the connection cut at the add:
    // the member is off the list and kept. `duringTheBox` runs while the loss warning is up, given
    // its words.
    void CutAMemberChange(const std::function<void(const QString&)>& duringTheBox = {}) {
        const Window* w = WindowNamed("MemberPermission");
        ASSERT_NE(w, nullptr);
        log.showReal = [](const QString& text) {
            return text.contains(QLatin1String("may now be missing there"));
        };
        log.look = [&](QWidget* box) {
            LeaveOpen();
            // The box's words as the console gave them (the box shows them broken for its width).
            if (duringTheBox && box) duringTheBox(log.texts.last());
        };
        ASSERT_TRUE(RunOnWindow(
            *w,
            [&](QWidget* form) {
                if (w->prepare) w->prepare(form);
                server.interruptAt(w->command, 1, FakeCorvane::Interruption::Cut);
                w->work(*this, form);
            },
            "the cut"));
        log.showReal = nullptr;
        log.look = nullptr;
        ASSERT_FALSE(Member().has_value());
    }
    // The file as another console of the same user sees it.
    UnsentUploads::Store AnotherConsole() const { return UnsentUploads::Store(UnsentUploads::FileName()); }
    // Connects again, answering the offer with `answer`; the boxes shown are in log.texts.
    void Reconnect(platform::ui::Answer answer) {
        ReconnectAnswering([answer](const QString& text) -> std::optional<BoxLog::Keep> {
            if (IsOffer(text)) return BoxLog::Keep{0, answer};
            return std::nullopt;
        });
    }
    // Connects again, answering each box `keep` gives an answer for.
    void ReconnectAnswering(std::function<std::optional<BoxLog::Keep>(const QString&)> keep) {
        log.texts.clear();
        log.keep = std::move(keep);
        Settle();
        if (window->Connected()) Main()->Disconnect();
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        log.keep = nullptr;
    }
    QString Folder() const { return QFileInfo(UnsentUploads::FileName()).absolutePath(); }

    // The question Yes asks before it writes a kept copy over a newer version on the server, or over
    // one it cannot tell older or newer.
    static bool IsNewerQuestion(const QString& text) {
        return text.startsWith(QLatin1String("The server holds a newer version of the following")) ||
               text.startsWith(QLatin1String("The server holds something other than the copy"));
    }
    static bool IsOddReply(const QString& text) {
        return text.startsWith(QLatin1String("The server returned an unknown or unexpected response"));
    }
    // A login's boxes answered as the administrator answers them: the offer `offer`, the question
    // about newer versions `newer`, and each box of an unexpected reply with the next of `odd`.
    static std::function<std::optional<BoxLog::Keep>(const QString&)>
    Answering(platform::ui::Answer offer, platform::ui::Answer newer = platform::ui::Answer::No,
              QList<platform::ui::Answer> odd = {}) {
        return [=](const QString& text) mutable -> std::optional<BoxLog::Keep> {
            if (IsOffer(text)) return BoxLog::Keep{0, offer};
            if (IsNewerQuestion(text)) return BoxLog::Keep{0, newer};
            if (IsOddReply(text) && !odd.isEmpty()) return BoxLog::Keep{0, odd.takeFirst()};
            return std::nullopt;
        };
    }
    int Shown(const std::function<bool(const QString&)>& which) const {
        return int(std::count_if(log.texts.cbegin(), log.texts.cend(), which));
    }
    // `u` as a console keeps it that last read `before` from the server.
    static UnsentUploads::Upload Over(UnsentUploads::Upload u, std::optional<QString> before) {
        u.beforeKnown = true;
        u.before = std::move(before);
        return u;
    }
    QByteArray Sent() const { return server.journal().join(); }
};

} // namespace losttest
