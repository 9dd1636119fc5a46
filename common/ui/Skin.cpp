/*
 * Draws the skin: it loads SVG pictures from the resource file, picks a caption style by the art
 * name's prefix, and paints captions into button faces and window backgrounds. faces builds the
 * three states of an element. When the skin lacks hover or disabled art, it falls back to the
 * normal picture or a greyed copy. background paints the window picture, then white framed boxes
 * behind text and list fields, then the captions. Pixmaps are created at the screen's pixel ratio.
 */
#include "common/ui/Skin.h"

#include "common/controls/SvgPixmap.h"

#include <QFile>
#include <QImage>
#include <QPainter>

// Q_INIT_RESOURCE must be used outside any namespace, hence this file-level helper.
static void initSkinQrc()
{
    Q_INIT_RESOURCE(skin);
}

namespace lumio {

void initSkinResources()
{
    // The comma expression runs both initialisers once, when the function-local static is first
    // initialised; later calls do nothing.
    static const bool done = (initSkinQrc(), initControlResources(), true);
    Q_UNUSED(done);
}

namespace skin {

namespace {

constexpr QRgb FrameColour = 0x98C559;

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// How the caption of each kind of picture is drawn.
struct CaptionStyle {
    QColor normal;
    QColor hover;
    QColor disabled;
    int pixelSize;
    bool bold;
    Qt::Alignment align;
    bool underlineOnHover = false;
};

// The prefix decides the style: btn-, chip-, tab-, tile- and glyph- arts, the two named arts, and
// everything else falls through to bold 13-pixel green centred.
CaptionStyle captionStyle(const QString& art)
{
    const QColor dark = rgb(0x5F7012);
    const QColor grey = rgb(0xA8A8A8);
    if (art.startsWith(u"btn-"))
        return {dark, Qt::white, grey, 12, false, Qt::AlignCenter};
    if (art.startsWith(u"chip-"))
        return {rgb(0x6E7D14), Qt::white, grey, 11, false, Qt::AlignCenter};
    if (art.startsWith(u"tab-"))
        return {rgb(Orange), rgb(Orange), grey, 11, false, Qt::AlignCenter};
    if (art.startsWith(u"tile-"))
        return {dark, rgb(0xE05A00), grey, 12, false, Qt::AlignCenter};
    if (art.startsWith(u"glyph-"))
        return {rgb(Olive), rgb(Orange), grey, 12, false, Qt::AlignLeft | Qt::AlignVCenter, true};
    if (art == u"logo")
        return {Qt::white, Qt::white, Qt::white, 12, true, Qt::AlignLeft | Qt::AlignVCenter};
    if (art == u"upload-banner")
        return {Qt::white, Qt::white, Qt::white, 13, true, Qt::AlignCenter};
    return {rgb(Green), rgb(Green), grey, 13, true, Qt::AlignCenter};
}

QPixmap blank(QSize size)
{
    const qreal ratio = skinPixelRatio();
    // At ratio 2 a 254×104 size gets 508×208 device pixels and still reports 254×104 logical
    // pixels.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A disabled look for pictures that have none of their own.
QPixmap greyed(const QPixmap& source)
{
    // Converted to ARGB32 so each scan line can be read as QRgb values.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(line[x]);
            // Moves each grey a third of the way towards white and cuts alpha to three quarters:
            // black becomes 85, grey 120 becomes 165, alpha 255 becomes 191.
            const int light = g + (255 - g) / 3;
            line[x] = qRgba(light, light, light, qAlpha(line[x]) * 3 / 4);
        }
    }
    auto result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

void drawText(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, int pixelSize,
              bool bold, Qt::Alignment align, bool underline = false)
{
    QFont f = font(pixelSize, bold);
    f.setUnderline(underline);
    painter.setFont(f);
    painter.setPen(colour);
    // TextSingleLine turns line breaks into spaces, so a caption always stays on one line.
    painter.drawText(rect, int(align) | Qt::TextSingleLine, text);
}

QPixmap withCaption(QPixmap base, const Element& element, const QColor& colour, bool underline)
{
    // base comes by value, so painting detaches it and leaves a caller's pixmap, reused for
    // several faces, without text; elements with no caption get it back untouched.
    if (!element.caption)
        return base;
    const auto style = captionStyle(QString::fromLatin1(element.art));
    QPainter painter(&base);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRect rect = element.textRect.isEmpty() ? QRect(QPoint(0, 0), element.rect.size()) : element.textRect;
    // Leaves room for the 12-pixel mark that faces draws at x 0.
    if (QString::fromLatin1(element.art).startsWith(u"glyph-"))
        rect.setLeft(15);
    drawText(painter, rect, QString::fromUtf8(element.caption), colour, style.pixelSize, style.bold, style.align,
             underline);
    return base;
}

} // namespace

QFont font(int pixelSize, bool bold)
{
    QFont f;
    // The families are tried in order, ending in the generic sans-serif.
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans-serif")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QPixmap picture(const QString& name, QSize size)
{
    initSkinResources();
    const QString path = QStringLiteral(":/skin/%1.svg").arg(name);
    // A null pixmap tells callers to fall back, as faces does.
    if (!QFile::exists(path))
        return {};
    return svgPixmap(path, size);
}

Faces faces(const Element& element)
{
    const QString art = QString::fromLatin1(element.art);
    const QSize size = element.rect.size();
    const auto style = captionStyle(art);

    if (art.startsWith(u"glyph-")) {
        // A link: the mark in front, the caption after it; pointing turns it orange.
        QPixmap base = blank(size);
        {
            QPainter painter(&base);
            // Centres the mark vertically: in a 17-pixel-high link it sits at y 2.
            painter.drawPixmap(0, (size.height() - 12) / 2, picture(art, {12, 12}));
        }
        // All three faces start from the same bare base; only the hover face is underlined, and
        // the disabled face greys the mark before its caption is drawn.
        return {withCaption(base, element, style.normal, false), withCaption(base, element, style.hover, true),
                withCaption(greyed(base), element, style.disabled, false)};
    }

    QPixmap normal = picture(art, size);
    if (normal.isNull())
        normal = blank(size);
    // Missing hover art reuses the normal picture; missing disabled art is derived with greyed.
    QPixmap hover = picture(art + QStringLiteral("-hover"), size);
    if (hover.isNull())
        hover = normal;
    QPixmap disabled = picture(art + QStringLiteral("-disabled"), size);
    if (disabled.isNull())
        disabled = greyed(normal);
    return {withCaption(normal, element, style.normal, false), withCaption(hover, element, style.hover, false),
            withCaption(disabled, element, style.disabled, false)};
}

QPixmap background(const WindowSkin& window)
{
    QPixmap result = blank(window.size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    if (window.background)
        painter.drawPixmap(0, 0, picture(QString::fromLatin1(window.background), window.size));

    for (const auto& field : window.fields) {
        QRect frame;
        switch (field.kind) {
        case FieldKind::Text:
            // Text boxes get a 3-pixel margin: a field at (188, 50) sized 69×13 is framed at (185,
            // 47) sized 75×19.
            frame = field.rect.adjusted(-3, -3, 3, 3);
            break;
        case FieldKind::Multiline:
        case FieldKind::List:
        case FieldKind::Preview:
        case FieldKind::Browser:
            frame = field.rect.adjusted(-1, -1, 1, 1);
            break;
        default:
            // Drop-down, check, radio, label and bar fields get no frame.
            continue;
        }
        // Half-pixel placement keeps the one-pixel frame sharp.
        painter.setPen(QPen(rgb(FrameColour), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }

    painter.setRenderHint(QPainter::TextAntialiasing);
    // Captions come last, so they lie above the frames.
    for (const auto& caption : window.captions)
        drawText(painter, caption.rect, QString::fromUtf8(caption.text), rgb(caption.colour), caption.pixelSize,
                 caption.bold, caption.align);
    return result;
}

QPixmap menuStrip(int index)
{
    // Only indices 0 to 4 exist in CIMG1; any other index gives a null pixmap.
    if (index < 0 || index >= 5)
        return {};
    const auto& strip = CIMG1[index];
    return picture(QString::fromLatin1(strip.art), {MenuStripWidth, strip.height});
}

QString fieldStyleSheet()
{
    // Needed first because the sheet's indicator images are ":/skin/" resources.
    initSkinResources();
    return QStringLiteral(
        "QLineEdit, QTextEdit, QPlainTextEdit { border: none; background: white; color: #869518;"
        " selection-background-color: #DBEE81; selection-color: #4A5A0C; padding: 0; }"
        "QListWidget, QListView { border: none; background: white; color: #869419; outline: 0; }"
        "QListWidget::item:selected, QListView::item:selected { background: #DBEE81; color: #4A5A0C; }"
        "QListWidget::item:hover, QListView::item:hover { background: #F3F9DA; }"
        "QRadioButton, QCheckBox { spacing: 0; background: transparent; }"
        "QRadioButton::indicator, QCheckBox::indicator { width: 13px; height: 13px; }"
        "QRadioButton::indicator:unchecked { image: url(:/skin/radio.svg); }"
        "QRadioButton::indicator:checked { image: url(:/skin/radio-on.svg); }"
        "QCheckBox::indicator:unchecked { image: url(:/skin/check.svg); }"
        "QCheckBox::indicator:checked { image: url(:/skin/check-on.svg); }"
        "QScrollBar:vertical { width: 9px; background: #F3F9DA; margin: 0; }"
        "QScrollBar::handle:vertical { background: #CADE1F; border-radius: 4px; min-height: 18px; }"
        "QScrollBar::handle:vertical:hover { background: #6CA22B; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"
        "QToolTip { color: #5F7012; background: #FBFDF0; border: 1px solid #98C559; }");
}

QRect fieldWidgetRect(const Field& field)
{
    // A 13-pixel-high text field becomes 17 high, starting 2 pixels higher.
    if (field.kind == FieldKind::Text)
        return field.rect.adjusted(0, -2, 0, 2);
    return field.rect;
}

} // namespace skin
} // namespace lumio
