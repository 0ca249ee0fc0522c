#include "CustomActionStore.h"

#include "CustomActionCodec.h"
#include "CustomActionList.h"
#include "PartialSave.h"
#include "ServerCall.h"

#include "platform/ui/FormGuard.h"

ServerResult CustomActionStore::Result(Outcome outcome) {
    switch (outcome) {
    case Outcome::Unchanged:
    case Outcome::Stored:
        return ServerResult::Done;
    case Outcome::Unsent:
    case Outcome::Cut:
        return ServerResult::Lost;
    case Outcome::Declined:
    case Outcome::Unchecked:
    case Outcome::Gone:
    case Outcome::Refused:
        break;
    }
    return ServerResult::Failed;
}

CustomActionStore::Outcome CustomActionStore::Written(ServerResult result) {
    if (result == ServerResult::Done) return Outcome::Stored;
    return result == ServerResult::Lost ? Outcome::Cut : Outcome::Refused;
}

CustomActionStore::CustomActionStore(QWidget& owner, CustomActionList& actions)
    : owner_(owner), actions_(actions) {}

void CustomActionStore::Loaded(ServerFileCheck::Content content, const QStringList& lines) {
    loaded_ = std::move(content);
    actions_.setStoredLines(lines);
}

CustomActionStore::Outcome CustomActionStore::Store(PartialSave& save, const Target& target) {
    if (!actions_.Changed()) return Outcome::Unchanged;
    return Write(save, target);
}

CustomActionStore::Outcome CustomActionStore::Write(PartialSave& save, const Target& target) {
    const QStringList lines = actions_.Lines();
    const platform::ui::FormGuard guard(&owner_);
    save.Plan(target.change);
    // Another administrator may have changed it since it was loaded: read it again first, and
    // keep the reading for a removal.
    ServerFileCheck::Content now;
    ServerFileCheck::Loaded file = target.file;
    file.content = loaded_;
    file.reread = [&now, reread = target.file.reread](ServerFileCheck::Content& content) {
        const CallAnswer answer = reread(content);
        now = content;
        return answer;
    };
    MissingEntry gone;
    const StaleEntry::Verdict verdict = ServerFileCheck::BeforeWrite({file}, &gone);
    // Not sent: the record names the change among those not saved.
    if (!guard || verdict == StaleEntry::Verdict::Lost) return Outcome::Unsent;
    if (verdict != StaleEntry::Verdict::Act) {
        // Nothing is written; the rows stay as the administrator left them.
        save.Kept(target.change);
        if (gone) return Outcome::Gone;
        return verdict == StaleEntry::Verdict::Declined ? Outcome::Declined : Outcome::Unchecked;
    }
    const bool removes = lines.isEmpty() && target.remove;
    const QString text = CustomActionCodec::Text(lines);
    const ServerResult result =
        save.Send(target.change, [&] { return removes ? target.remove(now) : target.write(text); });
    // A second OK after a later failure does not write them again.
    if (result == ServerResult::Done && guard) {
        actions_.MarkStored(lines);
        loaded_ = removes ? ServerFileCheck::Content() : ServerFileCheck::Content(text);
    }
    return Written(result);
}
