/*
 * Parses HTML with Gumbo into a tree of HtmlNode objects and writes such a tree back as text. The
 * convert functions copy what they need out of Gumbo's nodes, so the parser's output is freed
 * before either parsing method returns. Each node owns its children and points back to its parent,
 * which writing uses to tell raw text from escaped text. An element with an empty tag stands for
 * the document: it writes its children but no tags of its own.
 */
#include "HtmlNode.h"

#include <QStringView>
#include <gumbo.h>

namespace platform::browser {
namespace {

QString fromPiece(const GumboStringPiece& piece) {
    // The piece points into the parsed source and has no terminating NUL, so its length has to be
    // passed.
    return QString::fromUtf8(piece.data, qsizetype(piece.length));
}

QString tagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    // Gumbo has no name for an unknown tag, so it is cut from the source text: "<My-Tag a=1>" is
    // trimmed to "My-Tag" and then lowered to "my-tag". The trimming works on a copy of the piece.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return fromPiece(original).toLower();
}

// Declared ahead because it and convert call each other, one level of recursion for each level of
// the tree.
void convertChildren(const GumboVector& children, HtmlNode& into);

std::unique_ptr<HtmlNode> convert(const GumboNode& node) {
    switch (node.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        auto element = std::make_unique<HtmlNode>(HtmlNode::Kind::Element);
        element->setTag(tagName(node.v.element));
        for (unsigned i = 0; i < node.v.element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(node.v.element.attributes.data[i]);
            element->setAttribute(QString::fromUtf8(attribute->name), QString::fromUtf8(attribute->value));
        }
        convertChildren(node.v.element.children, *element);
        return element;
    }
    case GUMBO_NODE_COMMENT: {
        auto comment = std::make_unique<HtmlNode>(HtmlNode::Kind::Comment);
        comment->setText(QString::fromUtf8(node.v.text.text));
        return comment;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_CDATA:
    // Whitespace between tags is kept as text too, so writing the tree gives the spacing back.
    case GUMBO_NODE_WHITESPACE: {
        auto text = std::make_unique<HtmlNode>(HtmlNode::Kind::Text);
        text->setText(QString::fromUtf8(node.v.text.text));
        return text;
    }
    case GUMBO_NODE_DOCUMENT:
        break;
    }
    // A null result means nothing to add; convertChildren skips it.
    return nullptr;
}

void convertChildren(const GumboVector& children, HtmlNode& into) {
    for (unsigned i = 0; i < children.length; ++i)
        if (auto child = convert(*static_cast<const GumboNode*>(children.data[i])))
            into.append(std::move(child));
}

bool isVoid(const QString& tag) {
    static const QStringList voids = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
    return voids.contains(tag);
}

// Elements whose text is written raw: escaping it would change what it holds.
bool isRawText(const QString& tag) {
    return tag == QLatin1String("script") || tag == QLatin1String("style");
}

} // namespace

// Goes over the input once, so the ampersand of an entity just added is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Both quote characters are covered because attribute values pass through
// here as well.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString HtmlNode::attribute(const QString& name) const {
    for (const auto& [key, value] : attributes_)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    // An absent attribute and an empty one look the same here; hasAttribute tells them apart.
    return {};
}

bool HtmlNode::hasAttribute(const QString& name) const {
    for (const auto& attribute : attributes_)
        if (attribute.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A name already present in any letter case keeps its place and spelling and only gets the new
// value; a new name goes to the end in lower case.
void HtmlNode::setAttribute(const QString& name, const QString& value) {
    for (auto& attribute : attributes_)
        if (attribute.first.compare(name, Qt::CaseInsensitive) == 0) {
            attribute.second = value;
            return;
        }
    attributes_.append({name.toLower(), value});
}

void HtmlNode::removeAttribute(const QString& name) {
    attributes_.removeIf([&](const auto& a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Takes ownership of the child, which must not be null. The returned pointer stays good while this
// node holds the child, even as more children are added.
HtmlNode* HtmlNode::append(std::unique_ptr<HtmlNode> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

void HtmlNode::setInnerHtml(const QString& html) {
    // Destroys the old children, so pointers to them or to nodes below them end here.
    children_.clear();
    // Held in a local because Gumbo's nodes point into this buffer until the output is destroyed.
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    const GumboTag context = tag_.isEmpty() ? GUMBO_TAG_BODY : gumbo_tag_enum(tag_.toUtf8().constData());
    // The context decides which tags survive: "<td>x</td>" keeps its cell inside a tr, but in a
    // div only the text x is left. A tag Gumbo does not know is parsed as a div.
    options.fragment_context = context == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : context;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    // A fragment comes back as the children of a synthetic html element.
    if (output->root->type == GUMBO_NODE_ELEMENT) convertChildren(output->root->v.element.children, *this);
    gumbo_destroy_output(&options, output);
}

std::unique_ptr<HtmlNode> HtmlNode::parseDocument(const QByteArray& utf8) {
    auto document = std::make_unique<HtmlNode>(Kind::Element);
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    // The root is the html element, which Gumbo creates even for empty input. The doctype belongs
    // to Gumbo's own document node and is not carried over.
    if (auto root = convert(*output->root)) document->append(std::move(root));
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return document;
}

void HtmlNode::writeTo(QString& out, const WriteFilter* filter) const {
    switch (kind_) {
    case Kind::Text:
        // Text without a parent is escaped like ordinary text.
        if (parent_ && isRawText(parent_->tag_))
            out += text_;
        else
            out += htmlEscape(text_);
        return;
    case Kind::Comment:
        out += QLatin1String("<!--") + text_ + QLatin1String("-->");
        return;
    case Kind::Element:
        break;
    }
    if (tag_.isEmpty()) { // the document node
        writeChildren(out, filter);
        return;
    }
    // The filter gets a copy of the list, so its changes reach the output but not the node. When
    // it returns false, the element is left out with everything below it.
    QList<QPair<QString, QString>> attributes = attributes_;
    if (filter && !(*filter)(*this, attributes)) return;
    out += QLatin1Char('<') + tag_;
    for (const auto& [name, value] : attributes)
        out += QLatin1Char(' ') + name + QLatin1String("=\"") + htmlEscape(value) + QLatin1Char('"');
    out += QLatin1Char('>');
    // Void elements get no end tag, and any children they hold are not written.
    if (isVoid(tag_)) return;
    writeChildren(out, filter);
    out += QLatin1String("</") + tag_ + QLatin1Char('>');
}

void HtmlNode::writeChildren(QString& out, const WriteFilter* filter) const {
    for (const auto& child : children_)
        child->writeTo(out, filter);
}

QString HtmlNode::innerHtml() const {
    QString out;
    writeChildren(out, nullptr);
    return out;
}

QString HtmlNode::outerHtml() const {
    QString out;
    writeTo(out, nullptr);
    return out;
}

QString HtmlNode::outerHtml(const WriteFilter& filter) const {
    QString out;
    writeTo(out, &filter);
    return out;
}

HtmlNode* HtmlNode::findById(const QString& id) {
    if (kind_ != Kind::Element) return nullptr;
    // The hasAttribute test keeps an element without an id from matching an empty search text. The
    // search goes depth first, so of duplicate ids the first in document order is found.
    if (!tag_.isEmpty() && hasAttribute(QStringLiteral("id")) && this->id() == id) return this;
    for (const auto& child : children_)
        if (HtmlNode* found = child->findById(id)) return found;
    return nullptr;
}

} // namespace platform::browser
