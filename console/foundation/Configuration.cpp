/*
 * Keeps the console's preferences in memory between two registry sections, one machine-wide and
 * one for the current user. Construction and Reload fill the members through readNumber and its
 * two wrappers; a section that does not exist is replaced by the built-in defaults. Accessors for
 * widths, icon sizes, window state and list styles bring a value into range when it is read or
 * set, since loading takes over whatever number is stored. Save and the destructor write the
 * members back, the machine-wide ones only when the callback given at construction reports an
 * administrator. Changes made in between live in the members alone, so Reload replaces them with
 * what the registry holds.
 */
#include "Configuration.h"

#include "Registry.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"

#include <QVariant>
#include <QtDebug>

#include <cmath>
#include <optional>

using platform::com::ComError;

namespace {

// The same path serves both roots; machine-wide and user values are told apart by the root that
// openSection sets.
const QString kSection = QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick");

qint32 clamp(qint32 value, qint32 low, qint32 high) {
    return value < low ? low : (value > high ? high : value);
}

// A stored value as a 32-bit number: a missing value is 0, a DWORD its number, a text holding
// a number that number (halves rounded to the even neighbour); anything else (text that is no
// number, raw bytes, an unreadable value) has no number.
std::optional<qint32> readNumber(Registry& registry, const QString& name) {
    // The value name has to be set first, because Value() takes no argument and reads whichever
    // name was set last.
    registry.setValueKey(name);
    QVariant value;
    try {
        value = registry.Value();
    } catch (const ComError&) {
        // No number, rather than 0, lets the callers leave their target as it was when the value
        // cannot be read.
        return std::nullopt;
    }
    // A missing value counts as a real 0, so it overwrites the target: a Boolean becomes false and
    // an integer 0, even where RestoreDefaults would choose something else.
    if (!value.isValid()) return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::QString: {
        const std::optional<double> number = WholeValue(value.toString().trimmed(), LocaleNumber);
        if (!number) return std::nullopt;
        // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
        const double rounded = std::nearbyint(*number);
        // The range is checked on the rounded double, before the cast, because converting a double
        // that does not fit into a 32-bit integer is undefined in C++. A value of 2147483647.4
        // rounds down and is kept, while 2147483648 is refused.
        if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
        return qint32(rounded);
    }
    default:
        return std::nullopt;
    }
}

// A Boolean is true only when stored as 1.
void readBool(Registry& registry, const QString& name, bool& target) {
    // A stored 2 or -1 therefore gives false, and the text " 1 " gives true after trimming.
    // Without a number the target keeps its earlier value.
    if (const auto number = readNumber(registry, name)) target = *number == 1;
}

// Stores the number without any range check; limits are applied later by the accessors that have
// them.
void readInt(Registry& registry, const QString& name, qint32& target) {
    if (const auto number = readNumber(registry, name)) target = *number;
}

// Every preference is saved as a DWORD; a Boolean as 1 or 0.
QVariant dword(qint32 value) {
    return QVariant(value);
}

// The variant must hold an integer, not a bool, to match the REG_DWORD type set before writing.
// This overload is an exact match for bool members, so they come here and not to the integer one.
QVariant dword(bool value) {
    return QVariant(qint32(value ? 1 : 0));
}

// Selects root and section together. It must run before KeyExists, CreateKey or any value access,
// and again when one Registry object moves on to the other root, as in LoadPreferences.
void openSection(Registry& registry, qint32 root) {
    registry.setClassKey(root);
    registry.setSectionKey(kSection);
}

} // namespace

// Loading does not consult the callback; it is asked at each save, so a change in the user's
// rights counts from the next save on.
Configuration::Configuration(std::function<bool()> userIsAdmin) : userIsAdmin_(std::move(userIsAdmin)) {
    LoadPreferences();
}

// Saves on destruction, so changes persist without an explicit Save. A destructor is noexcept by
// default and an exception leaving it would end the program, so a registry error is logged here,
// whereas Save lets it reach the caller.
Configuration::~Configuration() {
    try {
        SavePreferences();
    } catch (const ComError& e) {
        qWarning().noquote() << "The preferences could not be saved:" << e.description();
    }
}

// The getter writes the corrected width back to the member, so a later save stores the corrected
// number: a loaded 9000 becomes 6000 here and is saved as 6000.
qint32 Configuration::NavbarWidth() {
    navbarWidth_ = clamp(navbarWidth_, 2000, 6000);
    return navbarWidth_;
}

void Configuration::setNavbarWidth(qint32 twips) {
    navbarWidth_ = clamp(twips, 2000, 6000);
}

// Sizes other than 32 and 48 are replaced, not moved to the nearer one: 47 becomes 32. A missing
// value, read as 0, also ends up as 32.
qint32 Configuration::NavbarIconSize() {
    if (navbarIconSize_ != 32 && navbarIconSize_ != 48) navbarIconSize_ = 32;
    return navbarIconSize_;
}

void Configuration::setNavbarIconSize(qint32 pixels) {
    navbarIconSize_ = (pixels == 32 || pixels == 48) ? pixels : 32;
}

// Works like NavbarIconSize, but falls back to the larger of its two sizes, so a missing value
// gives 24.
qint32 Configuration::ToolbarIconSize() {
    if (toolbarIconSize_ != 16 && toolbarIconSize_ != 24) toolbarIconSize_ = 24;
    return toolbarIconSize_;
}

void Configuration::setToolbarIconSize(qint32 pixels) {
    toolbarIconSize_ = (pixels == 16 || pixels == 24) ? pixels : 24;
}

qint32 Configuration::WindowAppState() {
    windowAppState_ = clamp(windowAppState_, 0, 2);
    return windowAppState_;
}

void Configuration::setWindowAppState(qint32 state) {
    windowAppState_ = clamp(state, 0, 2);
}

// Defines a getter and a setter for one list style, both limited to 0 to 3; the getter also
// corrects the member. A stored 7 becomes 3, and a missing value stays 0, although RestoreDefaults
// uses 1.
#define TW_LIST_STYLE(Name, member)                                                                          \
    qint32 Configuration::Name() {                                                                           \
        member = clamp(member, 0, 3);                                                                        \
        return member;                                                                                       \
    }                                                                                                        \
    void Configuration::set##Name(qint32 style) {                                                            \
        member = clamp(style, 0, 3);                                                                         \
    }

TW_LIST_STYLE(WindowCDomainStyle, windowCDomainStyle_)
TW_LIST_STYLE(WindowDomainStyle, windowDomainStyle_)
TW_LIST_STYLE(WindowMailboxStyle, windowMailboxStyle_)
TW_LIST_STYLE(WindowSearchStyle, windowSearchStyle_)
TW_LIST_STYLE(WindowPop3ConnStyle, windowPop3ConnStyle_)
TW_LIST_STYLE(WindowUndeliverableStyle, windowUndeliverableStyle_)
#undef TW_LIST_STYLE

void Configuration::Reload() {
    LoadPreferences();
}

// Changes members only; the registry follows at the next save. RestoreUI counts only together with
// RestoreUser, and the two first-run flags are left alone in every case.
void Configuration::RestoreDefaults(bool RestoreUser, bool RestoreMachine, bool RestoreUI) {
    if (RestoreUser) {
        alwaysRefresh_ = false;
        displayDomains_ = false;
        displayExtraDomain_ = true;
        displayExtraMailbox_ = false;
        displaySearchCount_ = true;
        importBetaSettings_ = true;
        if (RestoreUI) {
            navbarIconSize_ = 32;
            navbarWidth_ = 2235;
            navbarVisible_ = true;
            showDescriptionBar_ = true;
            showGridLines_ = false;
            showStatusBar_ = true;
            toolbarIconSize_ = 24;
            windowAppHeight_ = 0;
            windowAppLeft_ = 0;
            windowAppState_ = 1;
            windowAppTop_ = 0;
            windowAppWidth_ = 0;
            windowCDomainStyle_ = 1;
            windowDomainStyle_ = 1;
            windowMailboxStyle_ = 1;
            windowPop3ConnStyle_ = 1;
            windowSearchStyle_ = 1;
            windowUndeliverableStyle_ = 1;
        }
    }
    if (RestoreMachine) {
        forceLowerCase_ = true;
        updateContent_ = true;
        updateProduct_ = true;
    }
}

void Configuration::Save() {
    SavePreferences();
}

void Configuration::LoadPreferences() {
    // Both flags are cleared first because readBool leaves its target alone when a value is
    // unreadable; on a Reload an earlier true would otherwise survive.
    appFirstRun_ = false;
    appFirstRunUser_ = false;
    bool machineMissing = false;
    bool userMissing = false;
    Registry registry;

    openSection(registry, Registry::HKEY_LOCAL_MACHINE);
    if (registry.KeyExists()) {
        readBool(registry, QStringLiteral("AppFirstRun"), appFirstRun_);
        readBool(registry, QStringLiteral("ForceLower"), forceLowerCase_);
        readBool(registry, QStringLiteral("UpdateProduct"), updateProduct_);
        readBool(registry, QStringLiteral("UpdateContent"), updateContent_);
    } else {
        appFirstRun_ = true;
        machineMissing = true;
    }

    openSection(registry, Registry::HKEY_CURRENT_USER);
    if (registry.KeyExists()) {
        readBool(registry, QStringLiteral("AlwaysRefresh"), alwaysRefresh_);
        readBool(registry, QStringLiteral("AppFirstRunUser"), appFirstRunUser_);
        readBool(registry, QStringLiteral("DisplayDomains"), displayDomains_);
        readBool(registry, QStringLiteral("DisplayExtraDomain"), displayExtraDomain_);
        readBool(registry, QStringLiteral("DisplayExtraMailbox"), displayExtraMailbox_);
        readBool(registry, QStringLiteral("DisplaySearchCount"), displaySearchCount_);
        // Stored as 1 (true) or 2 (false); a missing or unreadable value means true.
        const auto importBeta = readNumber(registry, QStringLiteral("ImportBetaSettings"));
        // False needs a number of its own, 2, because 0 is what a missing value reads as and that
        // has to mean true. This is why readBool is not used here. Unlike the other preferences,
        // an unreadable value sets true instead of keeping the earlier one.
        importBetaSettings_ = !importBeta || *importBeta == 0 || *importBeta == 1;
        readInt(registry, QStringLiteral("NavbarIconSize"), navbarIconSize_);
        readInt(registry, QStringLiteral("NavbarWidth"), navbarWidth_);
        readBool(registry, QStringLiteral("NavbarVisible"), navbarVisible_);
        readBool(registry, QStringLiteral("ShowDescriptionBar"), showDescriptionBar_);
        readBool(registry, QStringLiteral("ShowGridLines"), showGridLines_);
        readBool(registry, QStringLiteral("ShowStatusBar"), showStatusBar_);
        readInt(registry, QStringLiteral("ToolbarIconSize"), toolbarIconSize_);
        readInt(registry, QStringLiteral("WindowAppHeight"), windowAppHeight_);
        readInt(registry, QStringLiteral("WindowAppLeft"), windowAppLeft_);
        readInt(registry, QStringLiteral("WindowAppState"), windowAppState_);
        readInt(registry, QStringLiteral("WindowAppTop"), windowAppTop_);
        readInt(registry, QStringLiteral("WindowAppWidth"), windowAppWidth_);
        readInt(registry, QStringLiteral("WindowCDomainStyle"), windowCDomainStyle_);
        readInt(registry, QStringLiteral("WindowDomainStyle"), windowDomainStyle_);
        readInt(registry, QStringLiteral("WindowMailboxStyle"), windowMailboxStyle_);
        readInt(registry, QStringLiteral("WindowSearchStyle"), windowSearchStyle_);
        readInt(registry, QStringLiteral("WindowPop3ConnStyle"), windowPop3ConnStyle_);
        readInt(registry, QStringLiteral("WindowUndeliverableStyle"), windowUndeliverableStyle_);
    } else {
        appFirstRunUser_ = true;
        userMissing = true;
    }

    // A missing width was read as 0. Without this line the getter would raise it to its lower
    // limit of 2000 instead of the default 2235.
    if (navbarWidth_ == 0) navbarWidth_ = 2235;
    // Runs after both sections were read, so defaults replace only the group whose section is
    // missing. With just the machine section absent, the call is (false, true, true) and the
    // user's interface settings stay as loaded, despite the last argument.
    if (machineMissing || userMissing) RestoreDefaults(userMissing, machineMissing, true);
}

void Configuration::SavePreferences() {
    // A failed machine-wide write must not cost the user's own preferences: the user's values
    // are written all the same, and the machine-wide failure is raised afterwards.
    std::optional<ComError> machineFailure;
    // An empty std::function is tested first, since calling one throws; without a callback the
    // machine-wide values are not written.
    if (userIsAdmin_ && userIsAdmin_()) {
        try {
            Registry registry;
            openSection(registry, Registry::HKEY_LOCAL_MACHINE);
            if (!registry.KeyExists()) registry.CreateKey();
            registry.setValueType(Registry::REG_DWORD);
            // One change of the store for the whole section.
            registry.setValues({
                {QStringLiteral("AppFirstRun"), dword(appFirstRun_)},
                {QStringLiteral("ForceLower"), dword(forceLowerCase_)},
                {QStringLiteral("UpdateContent"), dword(updateContent_)},
                {QStringLiteral("UpdateProduct"), dword(updateProduct_)},
            });
        } catch (const ComError& e) {
            // The error is copied because the caught object ends with this handler, while it is
            // needed after the user's values are written.
            machineFailure = e;
        }
    }

    Registry registry;
    openSection(registry, Registry::HKEY_CURRENT_USER);
    // The section must exist before values are written; on a user's first save it does not yet.
    if (!registry.KeyExists()) registry.CreateKey();
    registry.setValueType(Registry::REG_DWORD);
    // Members are written directly, not through the accessors, so an out-of-range number that was
    // loaded but never fetched by its getter goes back unchanged.
    registry.setValues({
        {QStringLiteral("AlwaysRefresh"), dword(alwaysRefresh_)},
        {QStringLiteral("AppFirstRunUser"), dword(appFirstRunUser_)},
        {QStringLiteral("DisplayDomains"), dword(displayDomains_)},
        {QStringLiteral("DisplayExtraDomain"), dword(displayExtraDomain_)},
        {QStringLiteral("DisplayExtraMailbox"), dword(displayExtraMailbox_)},
        {QStringLiteral("DisplaySearchCount"), dword(displaySearchCount_)},
        {QStringLiteral("NavbarIconSize"), dword(navbarIconSize_)},
        {QStringLiteral("NavbarWidth"), dword(navbarWidth_)},
        {QStringLiteral("NavbarVisible"), dword(navbarVisible_)},
        {QStringLiteral("ShowDescriptionBar"), dword(showDescriptionBar_)},
        {QStringLiteral("ShowGridLines"), dword(showGridLines_)},
        {QStringLiteral("ShowStatusBar"), dword(showStatusBar_)},
        {QStringLiteral("ToolbarIconSize"), dword(toolbarIconSize_)},
        {QStringLiteral("WindowAppHeight"), dword(windowAppHeight_)},
        {QStringLiteral("WindowAppLeft"), dword(windowAppLeft_)},
        {QStringLiteral("WindowAppState"), dword(windowAppState_)},
        {QStringLiteral("WindowAppTop"), dword(windowAppTop_)},
        {QStringLiteral("WindowAppWidth"), dword(windowAppWidth_)},
        {QStringLiteral("WindowCDomainStyle"), dword(windowCDomainStyle_)},
        {QStringLiteral("WindowDomainStyle"), dword(windowDomainStyle_)},
        {QStringLiteral("WindowMailboxStyle"), dword(windowMailboxStyle_)},
        {QStringLiteral("WindowSearchStyle"), dword(windowSearchStyle_)},
        {QStringLiteral("WindowPop3ConnStyle"), dword(windowPop3ConnStyle_)},
        {QStringLiteral("WindowUndeliverableStyle"), dword(windowUndeliverableStyle_)},
        {QStringLiteral("ImportBetaSettings"), dword(qint32(importBetaSettings_ ? 1 : 2))},
    });

    // Reached only if the user's section was written; an error raised there leaves the function
    // first and is the one the caller sees.
    if (machineFailure) throw *machineFailure;
}
