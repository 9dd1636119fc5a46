/*
 * Reads the upload page's HTML with gumbo and picks the first form that can carry a file, listing
 * the controls a browser would submit. It also holds the charset helpers the post uses to encode
 * values and decode the reply. readUploadForm walks the parsed tree once, tracking <base> and
 * <meta> charset on the way, and readControls builds the chosen form's entry list, with
 * selectValue choosing each select's option. Bytes are brought to UTF-8 before parsing, and the
 * form's charset is settled after the walk.
 */
#include "common/net/UploadForm.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gumbo.h>

#include <memory>

namespace net {

namespace {

const QByteArray Utf8 = "UTF-8";
const QByteArray Gb18030 = "GB18030";

QString attribute(const GumboNode* node, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
    return a ? QString::fromUtf8(a->value) : QString();
}

bool hasAttribute(const GumboNode* node, const char* name)
{
    return gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

bool isElement(const GumboNode* node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

// Visits elements depth-first in document order. The visitor returns true to descend into the
// children or false to skip them, which is how callers claim a subtree or stop early. Text and
// other non-element nodes never reach the visitor.
template <typename Visit>
void forEachElement(const GumboNode* node, const Visit& visit)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    if (!visit(node))
        return; // the visitor took this element's content itself
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        forEachElement(static_cast<const GumboNode*>(children.data[i]), visit);
}

// Concatenates all descendant text in document order, whitespace as written. Comments and other
// node kinds add nothing.
QString textOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA)
        return QString::fromUtf8(node->v.text.text);
    if (node->type != GUMBO_NODE_ELEMENT)
        return {};
    QString text;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        text += textOf(static_cast<const GumboNode*>(children.data[i]));
    return text;
}

// The charsets an upload page may name; nothing for names we do not know.
QByteArray knownCharset(QString name)
{
    // Names are compared trimmed and lowercased, so " UTF-8 " and "Utf8" both match.
    name = name.trimmed().toLower();
    if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return Utf8;
    // GB2312 and GBK pages are handled as GB18030, which covers both.
    if (name == QLatin1String("gb2312") || name == QLatin1String("gbk") || name == QLatin1String("gb18030"))
        return Gb18030;
    return {};
}

// The charset a <meta> element declares, if any.
QByteArray declaredCharset(const GumboNode* meta)
{
    if (hasAttribute(meta, "charset"))
        return knownCharset(attribute(meta, "charset"));
    if (attribute(meta, "http-equiv").compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
        return {};
    const QString content = attribute(meta, "content");
    const int at = content.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // Takes the text after "charset=" up to the next ";": "text/html; charset=GBK; x" gives "GBK",
    // which maps to GB18030.
    return at < 0 ? QByteArray() : knownCharset(content.mid(at + 8).section(QLatin1Char(';'), 0, 0));
}

// Gives the value a single select submits: the first option marked selected, otherwise the first
// option not disabled. *any is false when neither exists, and the caller then sends nothing.
QString selectValue(const GumboNode* select, bool* any)
{
    QString first;
    bool haveFirst = false;
    QString chosen;
    bool haveChosen = false;
    forEachElement(select, [&](const GumboNode* node) {
        if (!isElement(node, GUMBO_TAG_OPTION))
            return true;
        // An option without a value attribute submits its text with whitespace collapsed.
        const QString value = hasAttribute(node, "value") ? attribute(node, "value") : textOf(node).simplified();
        if (!haveFirst && !hasAttribute(node, "disabled")) {
            first = value;
            haveFirst = true;
        }
        if (!haveChosen && hasAttribute(node, "selected")) {
            chosen = value;
            haveChosen = true;
        }
        return false;
    });
    *any = haveChosen || haveFirst;
    return haveChosen ? chosen : first;
}

// hasFile and hasSubmitter are set even for unnamed controls, so a form still qualifies although
// those controls themselves are left out.
struct FormReading {
    QList<FormControl> controls;
    bool hasFile = false;
    bool hasSubmitter = false;
};

// The controls one form sends, as a browser builds its entry list: disabled and unnamed ones are
// left out, boxes only when ticked, and of the submit buttons only the one pressed (the first).
FormReading readControls(const GumboNode* form)
{
    FormReading reading;
    forEachElement(form, [&](const GumboNode* node) {
        // The form element itself is passed to the visitor first and must be descended into.
        if (node == form)
            return true;
        const GumboTag tag = node->v.element.tag;
        if (tag != GUMBO_TAG_INPUT && tag != GUMBO_TAG_TEXTAREA && tag != GUMBO_TAG_SELECT && tag != GUMBO_TAG_BUTTON)
            return true;
        // Returning false also skips a disabled select's options and a disabled button's contents.
        if (hasAttribute(node, "disabled"))
            return false;
        const QString name = attribute(node, "name");
        const QString type = attribute(node, "type").trimmed().toLower();
        // A button without a type attribute is a submit button, as in HTML.
        const bool submitter = (tag == GUMBO_TAG_INPUT && (type == QLatin1String("submit") || type == QLatin1String("image")))
            || (tag == GUMBO_TAG_BUTTON && (type.isEmpty() || type == QLatin1String("submit")));
        if (submitter) {
            // Only the first submitter counts as pressed. An unnamed first submitter still ends
            // the choice, so no later submitter is sent.
            if (!reading.hasSubmitter && !name.isEmpty()) {
                if (type == QLatin1String("image")) {
                    // An image button sends where it was clicked; its corner will do.
                    reading.controls.append({FormControl::Kind::Submitter, name + QLatin1String(".x"), QStringLiteral("0")});
                    reading.controls.append({FormControl::Kind::Submitter, name + QLatin1String(".y"), QStringLiteral("0")});
                } else {
                    reading.controls.append({FormControl::Kind::Submitter, name, attribute(node, "value")});
                }
            }
            reading.hasSubmitter = true;
            return false;
        }
        // Buttons of type reset or button send nothing.
        if (tag == GUMBO_TAG_BUTTON)
            return false;
        // A file field is recorded with an empty value; the post puts the picture in.
        if (tag == GUMBO_TAG_INPUT && type == QLatin1String("file")) {
            reading.hasFile = true;
            if (!name.isEmpty())
                reading.controls.append({FormControl::Kind::File, name, QString()});
            return false;
        }
        // From here on, a control needs a name to be sent.
        if (name.isEmpty())
            return false;
        if (tag == GUMBO_TAG_TEXTAREA) {
            QString text = textOf(node);
            reading.controls.append({FormControl::Kind::Value, name, text});
            return false;
        }
        if (tag == GUMBO_TAG_SELECT) {
            bool any = false;
            const QString value = selectValue(node, &any);
            if (any)
                reading.controls.append({FormControl::Kind::Value, name, value});
            return false;
        }
        // An unticked box sends nothing; a ticked one without a value sends "on".
        if (type == QLatin1String("checkbox") || type == QLatin1String("radio")) {
            if (hasAttribute(node, "checked"))
                reading.controls.append({FormControl::Kind::Value, name,
                                         hasAttribute(node, "value") ? attribute(node, "value") : QStringLiteral("on")});
            return false;
        }
        if (type == QLatin1String("reset") || type == QLatin1String("button"))
            return false;
        // Every other input type, hidden and text included, sends its value attribute, which is
        // empty when absent.
        reading.controls.append({FormControl::Kind::Value, name, attribute(node, "value")});
        return false;
    });
    return reading;
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

// Tries UTF-8 first and falls back to GB18030. If that codec is unavailable, the lossy UTF-8
// decoding is returned.
QString decodePage(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk(Gb18030.constData());
    return gbk.isValid() ? QString(gbk.decode(bytes)) : text;
}

QByteArray encodeFormValue(const QString& value, const QByteArray& charset)
{
    // UTF-8, an empty charset and a charset Qt cannot encode all fall back to toUtf8().
    if (charset != Utf8) {
        QStringEncoder encoder(charset.constData());
        if (encoder.isValid())
            return encoder.encode(value);
    }
    return value.toUtf8();
}

std::optional<UploadForm> readUploadForm(const QByteArray& html, const QUrl& pageUrl)
{
    // Valid UTF-8 is parsed as is. Anything else goes through decodePage and is re-encoded,
    // because gumbo reads UTF-8 input.
    const bool utf8 = isValidUtf8(html);
    const QByteArray text = utf8 ? html : decodePage(html).toUtf8();
    // The custom deleter ties the parse tree to this scope, so every return below frees it.
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, text.constData(), static_cast<size_t>(text.size())),
        [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    if (!output)
        return std::nullopt;

    QUrl base = pageUrl;
    QByteArray pageCharset;
    std::optional<UploadForm> found;
    forEachElement(output->root, [&](const GumboNode* node) {
        if (found)
            return false;
        // A later <base> replaces an earlier one, and each is resolved against the page's own URL.
        if (isElement(node, GUMBO_TAG_BASE) && hasAttribute(node, "href"))
            base = pageUrl.resolved(QUrl(attribute(node, "href")));
        // The first <meta> naming a known charset wins. Only metas before the chosen form are
        // seen, because the walk stops there.
        if (isElement(node, GUMBO_TAG_META) && pageCharset.isEmpty())
            pageCharset = declaredCharset(node);
        if (!isElement(node, GUMBO_TAG_FORM))
            return true;
        // Only a multipart post carries the file itself.
        if (attribute(node, "method").trimmed().toLower() != QLatin1String("post")
            || attribute(node, "enctype").trimmed().toLower() != QLatin1String("multipart/form-data"))
            return false;
        FormReading reading = readControls(node);
        // A multipart post without a file field or a submitter is passed over, and the search goes
        // on to the next form.
        if (!reading.hasFile || !reading.hasSubmitter)
            return false;
        UploadForm form;
        const QString action = attribute(node, "action").trimmed();
        // An empty action posts back to the base. A relative one such as "up.php" is resolved
        // against that base.
        form.action = action.isEmpty() ? base : base.resolved(QUrl(action));
        form.controls = std::move(reading.controls);
        // accept-charset may list several names separated by spaces; only the first is tried.
        form.charset = knownCharset(attribute(node, "accept-charset").section(QLatin1Char(' '), 0, 0));
        found = std::move(form);
        return false;
    });
    // The charset comes from the form's accept-charset, then the page's meta, then the encoding
    // detected above.
    if (found && found->charset.isEmpty())
        found->charset = !pageCharset.isEmpty() ? pageCharset : (utf8 ? Utf8 : Gb18030);
    // The form is sent over the web only (a page cannot point the picture at a local file or a script).
    if (found && !(found->action.isValid() && (found->action.scheme() == QLatin1String("http")
                                               || found->action.scheme() == QLatin1String("https"))))
        return std::nullopt;
    return found;
}

} // namespace net
