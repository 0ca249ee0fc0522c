#include "fApp_Icons.h"

#include "platform/ui/OleColor.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

// The picture of a key at a size: the 48-pixel original scaled down smoothly.
QImage Picture(const QString& key, int pixels) {
    QImage original(QStringLiteral(":/icons/%1.png").arg(key));
    if (original.isNull()) {
        // A missing picture still takes its place, so the indexes stay the same in every list.
        original = QImage(48, 48, QImage::Format_ARGB32_Premultiplied);
        original.fill(Qt::transparent);
    }
    return original.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The same picture without transparency: drawn onto the face colour of buttons.
QImage Flattened(const QImage& picture) {
    QImage flat(picture.size(), QImage::Format_RGB888);
    flat.fill(platform::ui::toQColor(platform::ui::syscolor::ButtonFace));
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

} // namespace

fApp_Icons& fApp_Icons::instance() {
    static fApp_Icons store;
    return store;
}

const QStringList& fApp_Icons::Keys() {
    static const QStringList keys = {
        "ARROWBACK",     "ARROWFORWARD",    "BUGREPORT",        "CLEAR",           "CONNECT",
        "CUSTOMACTION",  "CUSTOMACTIONS",   "CUSTOMDOMAIN",     "CUSTOMMAILBOX",   "DELETE",
        "DISCONNECT",    "DOCUMENT",        "DOCUMENTVARNHOLT", "DOCUMENTREVIEW",  "DOCUMENTYELLOW",
        "DOMAIN",        "DOMAINDISABLED",  "EXECCOMMAND",      "EXECFILTER",      "EXPORTLIST",
        "FORWARD",       "HELPDOCUMENT",    "HELPLAUNCH",       "HELPSEARCH",      "HOME",
        "HOMECONNECTED", "IMPORT",          "MAILBOX",          "MAILBOXDISABLED", "MAILBOXSEARCH",
        "MAILINGLIST",   "MAILINGLISTUSER", "MESSAGE",          "OPTIONS",         "PASSWORD",
        "POP3CONNECTOR", "POP3LINK",        "PROPERTIES",       "REDIRECT",        "REFRESH",
        "RELAY",         "SAVEMAILBOX",     "SECURITYNOCONFIG", "SECURITYOFF",     "SECURITYON",
        "SERVERLIST",    "UNDELIVERABLE",   "UPDATE",           "USERVARIABLE",    "CORVANE",
    };
    return keys;
}

fApp_Icons::fApp_Icons() {
    for (int i = 0; i < 4; ++i) {
        lists_[i] = std::make_unique<platform::comctl::ImageList>(kSizes[i]);
        lists_[i + 4] = std::make_unique<platform::comctl::ImageList>(kSizes[i]);
    }
    for (const QString& key : Keys()) {
        for (int i = 0; i < 4; ++i) {
            const QImage picture = Picture(key, kSizes[i]);
            lists_[i]->add(key, QPixmap::fromImage(Flattened(picture)));
            lists_[i + 4]->add(key, QPixmap::fromImage(picture));
        }
    }
}

platform::comctl::ImageList* fApp_Icons::list(int pixels, bool alpha) {
    for (int i = 0; i < 4; ++i)
        if (kSizes[i] == pixels) return lists_[alpha ? i + 4 : i].get();
    return nullptr;
}
