/*
 * Recognises uploaded picture bytes by their signatures, and encodes frames as a GIF without a
 * general LZW compressor. encodeGif takes a 128-entry palette from the first frame and writes the
 * header, a loop extension for animations and one block per frame. It emits one byte per pixel by
 * clearing the code table often enough that the code width never grows.
 */
#include "tools/lumio-site/Pictures.h"

#include <QHash>

namespace site {

PictureKind sniffPicture(const std::string& bytes)
{
    // rfind starting at position 0 works as a prefix test.
    if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0)
        return PictureKind::Gif;
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return PictureKind::Jpeg;
    // "BM" alone is too weak: the header's file size must be plausible too.
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        // Bytes 2 to 5 hold the header's file size, little-endian. Example: a 5000-byte upload
        // claiming 5000 passes, but one claiming 100000 does not, since the allowed slack is 1024
        // bytes.
        const auto size = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8
            | static_cast<unsigned char>(bytes[4]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[5])) << 24;
        if (size >= 26 && size <= bytes.size() + 1024)
            return PictureKind::Bmp;
    }
    return PictureKind::None;
}

const char* extensionOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Gif: return "gif";
    case PictureKind::Jpeg: return "jpg";
    case PictureKind::Bmp: return "bmp";
    case PictureKind::None: break;
    }
    return "";
}

namespace {

constexpr int MinCodeSize = 7;  // 128 colours
constexpr int ClearCode = 1 << MinCodeSize;
constexpr int EndCode = ClearCode + 1;
// Each literal after a clear grows the decoder's table by one; clearing well before it reaches
// 256 entries keeps every code 8 bits wide, so the stream needs no bit packing.
constexpr int LiteralsPerClear = 100;

void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void putSubBlocks(QByteArray& out, const QByteArray& data)
{
    // Writes length-prefixed chunks of at most 255 bytes, then a zero terminator, so 600 bytes
    // become chunks of 255, 255 and 90.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const auto length = std::min<qsizetype>(255, data.size() - at);
        out.append(char(length));
        out.append(data.mid(at, length));
    }
    out.append(char(0));
}

} // namespace

QByteArray encodeGif(const QList<QImage>& frames, int delayCs)
{
    if (frames.isEmpty())
        return {};
    const QImage first = frames.first().convertToFormat(QImage::Format_RGB32);
    const int width = first.width();
    const int height = first.height();

    // Palette: the colours of the first frame in order of appearance.
    QList<QRgb> palette;
    QHash<QRgb, int> index;
    for (int y = 0; y < height; ++y) {
        // Only the first 128 distinct colours in raster order get entries. Alpha is forced to
        // opaque so that colours compare by RGB alone.
        for (int x = 0; x < width && palette.size() < ClearCode; ++x) {
            const QRgb c = first.pixel(x, y) | 0xFF000000;
            if (!index.contains(c)) {
                index.insert(c, int(palette.size()));
                palette << c;
            }
        }
    }
    // Unused entries are padded with black, because the header fixes the table size.
    while (palette.size() < ClearCode)
        palette << qRgb(0, 0, 0);

    QByteArray out("GIF89a");
    putWord(out, width);
    putWord(out, height);
    out.append(char(0xF0 | (MinCodeSize - 1)));  // global colour table of 2^MinCodeSize entries
    // Background colour index 0, followed by no pixel aspect ratio.
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (frames.size() > 1) {
        // The application extension makes viewers loop, and the word 0 that follows asks for
        // endless looping.
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        putWord(out, 0);
        out.append(char(0));
    }
    for (const QImage& source : frames) {
        // Later frames are scaled to the first frame's size, so every frame descriptor can use the
        // same width and height.
        const QImage frame = source.convertToFormat(QImage::Format_RGB32).scaled(width, height);
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04));  // leave the frame in place
        putWord(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, width);
        putWord(out, height);
        out.append(char(0));
        out.append(char(MinCodeSize));
        QByteArray codes;
        // Starts at the limit so every frame opens with a clear code. With a 7-bit minimum code
        // size the table holds 130 codes after a clear, and codes stay 8 bits wide until 256
        // entries, so 100 literals stay well within that.
        int sinceClear = LiteralsPerClear;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (sinceClear == LiteralsPerClear) {
                    codes.append(char(ClearCode));
                    sinceClear = 0;
                }
                // Colours the first frame lacks fall back to its first colour.
                codes.append(char(index.value(frame.pixel(x, y) | 0xFF000000, 0)));
                ++sinceClear;
            }
        }
        // The end code, 129, also fits in a single byte.
        codes.append(char(EndCode));
        putSubBlocks(out, codes);
    }
    out.append(char(0x3B));
    return out;
}

} // namespace site
