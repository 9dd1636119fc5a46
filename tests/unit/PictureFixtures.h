#pragma once
// Picture files for the intake tests and the import benchmark. The toolkit reads GIFs but cannot
// write them, so GIFs (still and animated) are written here, in a fixed 256-colour palette.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vector>

namespace picture_fixtures {

// Palette index of a colour: 3 bits red, 3 green, 2 blue (pure red, green, blue, black and
// white come out exact).
inline int paletteIndex(QRgb c) { return (qRed(c) >> 5) << 5 | (qGreen(c) >> 5) << 2 | (qBlue(c) >> 6); }

// A GIF of one or more frames of the same size; more than one frame makes an endless animation.
inline QByteArray gifBytes(const std::vector<QImage>& frames, int delayCs = 10)
{
    QByteArray out("GIF89a");
    const QSize size = frames.front().size();
    auto u16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    u16(size.width());
    u16(size.height());
    out.append(char(0xF7)); // global palette of 256 entries
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 256; ++i) {
        out.append(char(((i >> 5) & 7) * 255 / 7));
        out.append(char(((i >> 2) & 7) * 255 / 7));
        out.append(char((i & 3) * 255 / 3));
    }
    if (frames.size() > 1)
        out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19));
    for (const QImage& frame : frames) {
        out.append(QByteArray("\x21\xF9\x04\x04", 4));
        u16(delayCs);
        out.append('\0');
        out.append('\0');
        out.append(',');
        u16(0);
        u16(0);
        u16(size.width());
        u16(size.height());
        out.append('\0');
        out.append(char(8)); // LZW minimum code size
        // Codes of 9 bits only: a clear code before the table would need a tenth bit.
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 9;
            while (count >= 8) {
                data.append(char(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        const QImage img = frame.convertToFormat(QImage::Format_RGB32);
        int sinceClear = 0;
        put(256);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (sinceClear == 250) {
                    put(256);
                    sinceClear = 0;
                }
                put(paletteIndex(img.pixel(x, y)));
                ++sinceClear;
            }
        }
        put(257);
        if (count > 0)
            data.append(char(bits & 0xFF));
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
    }
    out.append(';');
    return out;
}

inline QImage filled(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A picture file of the given format ("GIF" by the writer above, others by the toolkit).
inline bool writePicture(const QString& path, const QImage& image, const char* format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (qstrcmp(format, "GIF") != 0)
        return image.save(path, format);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(gifBytes({image})) > 0;
}

inline QByteArray pictureBytes(const QImage& image, const char* format)
{
    if (qstrcmp(format, "GIF") == 0)
        return gifBytes({image});
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return data;
}

} // namespace picture_fixtures
