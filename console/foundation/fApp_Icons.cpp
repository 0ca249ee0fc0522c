#include "fApp_Icons.h"

#include "platform/ui/OleColor.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

// Each key's icon name in the freedesktop icon themes, from the list the build embeds.
const QHash<QString, QString>& ThemeNames() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> out;
        QFile file(QStringLiteral(":/icons/theme-names.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QStringList pair = line.split(u' ', Qt::SkipEmptyParts);
            if (pair.size() == 2) out.insert(pair[0], pair[1]);
        }
        return out;
    }();
    return names;
}

// A symbolic picture is a shape in one colour, drawn in the text colour of the buttons (dark on a
// light theme, light on a dark one).
QImage Tinted(QImage shape) {
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), platform::ui::toQColor(platform::ui::syscolor::ButtonText));
    return shape;
}

// The picture of a key at a size: the desktop theme's icon of the key's name where the theme
// has it, else the copy the build took from the Adwaita theme, else the key's own badge; the
// copies are 48 pixels and scaled down smoothly. A symbolic name's picture is tinted.
QImage Picture(const QString& key, int pixels) {
    QImage original;
    const QString name = ThemeNames().value(key);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        original = QIcon::fromTheme(name).pixmap(pixels, pixels).toImage();
    if (original.isNull()) original = QImage(QStringLiteral(":/theme/%1.png").arg(key));
    const bool symbolic = !original.isNull() && name.endsWith(QLatin1String("-symbolic"));
    if (original.isNull()) original = QImage(QStringLiteral(":/icons/%1.png").arg(key));
    if (original.isNull()) {
        // A missing picture still takes its place, so the indexes stay the same in every list.
        original = QImage(48, 48, QImage::Format_ARGB32_Premultiplied);
        original.fill(Qt::transparent);
    }
    const QImage picture = original.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               .scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return symbolic ? Tinted(picture) : picture;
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
