#include "UserAliases.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;
using modCVComm::ToKeyForm;

namespace {

// Fields of a list line: the alias's domain, the alias name, the target. The target is cut
// before its first "@" when the line names the mailbox by its full address. The lines of one
// mailbox's list mostly repeat the domain and the target: a line that repeats the one before
// shares its key forms.
class AliasReader {
public:
    explicit AliasReader(bool targetIsAddress) : targetIsAddress_(targetIsAddress) {}

    // An alias read before is taken again when the line lists it as it was: its fields are all
    // it holds.
    std::shared_ptr<UserAlias> operator()(QStringView line, const std::shared_ptr<UserAlias>& spare) {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 3) return nullptr;
        const QStringView domain = objectmodel::ListedText(fields[0]);
        const QStringView alias = objectmodel::ListedText(fields[1]);
        QStringView target = objectmodel::ListedText(fields[2]);
        if (targetIsAddress_) {
            const qsizetype at = target.indexOf(u'@');
            if (at >= 0) target = target.first(at);
        }
        if (spare && modCVComm::IsKeyFormOf(spare->Alias(), alias) &&
            modCVComm::IsKeyFormOf(spare->Domain(), domain) &&
            modCVComm::IsKeyFormOf(spare->UserName(), target))
            return spare;
        // The alias's name and its key share one block.
        const QString& domainKey = domain_.KeyOf(domain);
        QString aliasKey, key;
        objectmodel::TextsInOneBlock({{alias, &aliasKey, true}, {alias, &key, true, domain_.AtKey()}});
        return std::make_shared<UserAlias>(std::move(key), domainKey, std::move(aliasKey),
                                           target_.KeyOf(target));
    }

private:
    // The key form of the last name seen, kept while the lines repeat it.
    struct Repeated {
        QString name;
        QString key;
        QString atKey; // "@" and the key, once asked for
        const QString& KeyOf(QStringView text) {
            if (name.isNull() || text != name) {
                name = text.toString();
                key = ToKeyForm(name);
                atKey = QString();
            }
            return key;
        }
        const QString& AtKey() {
            if (atKey.isNull()) atKey = u'@' + key;
            return atKey;
        }
    };

    bool targetIsAddress_;
    Repeated domain_;
    Repeated target_;
};

} // namespace

QString UserAliases::AccountAddress() const {
    // Handed to Commands in key form, which it takes off again: the line carries the plain
    // address, and a name that itself begins with "{" survives the trip.
    return ToKeyForm(FromKeyForm(userName()) + u'@' + FromKeyForm(domain()));
}

void UserAliases::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    // First the aliases of the mailbox's own domain that name it by its bare name...
    const QString own = cmd->AliasList(domain(), QStringLiteral("*"), userName());
    if (!ReadList(own, AliasReader(false), false)) return;
    // ...then those of any domain that name it by its full address. An alias both passes list
    // is kept once, as the first pass read it.
    const QString byAddress = cmd->AliasList(QStringLiteral("*"), QStringLiteral("*"), AccountAddress());
    ReadList(byAddress, AliasReader(true));
}

std::shared_ptr<IUserAlias> UserAliases::Add(const QString& sUserAlias) {
    ResetResponse();
    const QString text = sUserAlias;
    QString alias, aliasDomain, target;
    const qsizetype at = text.indexOf(u'@');
    if (at < 0) {
        // An alias in the mailbox's own domain, naming the mailbox by its bare name.
        alias = objectmodel::CallerKeyForm(text);
        aliasDomain = domain();
        target = userName();
    } else {
        // An alias in another domain, naming the mailbox by its full address.
        alias = objectmodel::CallerKeyForm(text.left(at));
        aliasDomain = objectmodel::CallerKeyForm(text.mid(at + 1));
        target = AccountAddress();
    }
    const auto cmd = commands();
    const QString reply = cmd->AliasAdd(aliasDomain, target, alias);
    return FinishAdd(reply, [&] { return std::make_shared<UserAlias>(aliasDomain, alias, target); });
}

void UserAliases::Remove(QString& IndexKey) {
    ResetResponse();
    // The whole key is one name here: callers pass the key as the collection built it.
    ToKey(IndexKey);
    const QString key = IndexKey;
    const auto alias = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(cmd->AliasDel(alias->Domain(), alias->Alias()), key);
}

} // namespace cvcomm121
