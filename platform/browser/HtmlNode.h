#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform::browser {

// One node of a parsed HTML page: an element with its attributes and children, or a run of
// text, or a comment. The tree owns its children; a node knows its parent.
class HtmlNode {
public:
    enum class Kind { Element, Text, Comment };

    explicit HtmlNode(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // The lower-case tag name of an element; empty for text and comments.
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    // The text of a text node or a comment.
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    const QList<QPair<QString, QString>>& attributes() const { return attributes_; }
    // An attribute's value (names compare without regard to case); empty when absent.
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    QString id() const { return attribute(QStringLiteral("id")); }

    HtmlNode* parent() const { return parent_; }
    const std::vector<std::unique_ptr<HtmlNode>>& children() const { return children_; }
    HtmlNode* append(std::unique_ptr<HtmlNode> child);
    // Replaces every child with the nodes of an HTML fragment parsed in this element's context.
    void setInnerHtml(const QString& html);
    void clearChildren() { children_.clear(); }

    // The children written out as HTML; outerHtml() includes the element itself.
    QString innerHtml() const;
    QString outerHtml() const;

    // Decides how an element is written: it may change the attributes written (the node keeps
    // its own) and answers false to leave the element and everything in it out.
    using WriteFilter =
        std::function<bool(const HtmlNode& element, QList<QPair<QString, QString>>& attributes)>;
    QString outerHtml(const WriteFilter& filter) const;

    // The first element below (or at) this node whose id equals the given one exactly.
    HtmlNode* findById(const QString& id);

    // Parses a whole page; the result is the document node (an element with an empty tag).
    static std::unique_ptr<HtmlNode> parseDocument(const QByteArray& utf8);

private:
    void writeTo(QString& out, const WriteFilter* filter) const;
    void writeChildren(QString& out, const WriteFilter* filter) const;

    Kind kind_;
    QString tag_;
    QString text_;
    QList<QPair<QString, QString>> attributes_;
    HtmlNode* parent_ = nullptr;
    std::vector<std::unique_ptr<HtmlNode>> children_;
};

// Text with "&", "<", ">" and both quotes written as character references, so it shows as typed
// inside an element or an attribute value.
QString htmlEscape(const QString& text);

} // namespace platform::browser
