#pragma once
// Reading a message off a picture of a window: which rows carry the message's ink, grouped into
// lines, so that a window's text area can be compared with the same text laid out without a
// height limit. Ink is the message colour (a strong green, #83B836) and its blend with a light
// background; the skin's near-white body and pale leaves are not ink.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QRect>

struct InkLine {
    int top = 0;
    int height = 0;
    int pixels = 0; // ink pixels in the line
};

inline bool isInk(QRgb p)
{
    return qGreen(p) - qBlue(p) > 60 && qRed(p) < 215;
}

// The lines of ink inside `area` of `image`, top to bottom.
inline QList<InkLine> inkLines(const QImage& image, QRect area)
{
    QList<InkLine> lines;
    bool inLine = false;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixel(x, y)) ? 1 : 0;
        if (count > 0 && !inLine)
            lines.append({y - area.top(), 0, 0});
        if (count > 0) {
            lines.last().height = y - area.top() - lines.last().top + 1;
            lines.last().pixels += count;
        }
        inLine = count > 0;
    }
    return lines;
}

// `text` in the message colour, wrapped in a label `width` pixels wide with `font`, on white and
// as tall as the text needs: what a box's text area must show.
inline QImage unclippedText(const QString& text, int width, const QFont& font)
{
    QLabel label;
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setStyleSheet(QStringLiteral("color: #83B836; background: white;"));
    label.setText(text);
    label.resize(width, label.heightForWidth(width) + 20);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

// Whether `shown` (the lines read off a window) holds every line of `full` (the text without a
// height limit) whole: as many lines, each of the same height and nearly the same ink.
inline bool sameLines(const QList<InkLine>& shown, const QList<InkLine>& full)
{
    if (shown.size() != full.size() || full.isEmpty())
        return false;
    for (qsizetype i = 0; i < full.size(); ++i) {
        if (shown[i].height < full[i].height - 1 || shown[i].pixels * 10 < full[i].pixels * 9)
            return false;
    }
    return true;
}
