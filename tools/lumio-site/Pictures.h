#pragma once
// Picture bytes: recognising what an upload holds, and writing the demo's pictures.

#include <QImage>
#include <QList>
#include <string>

namespace site {

enum class PictureKind { None, Gif, Jpeg, Bmp };

// By the first bytes, whatever the file is called.
PictureKind sniffPicture(const std::string& bytes);
const char* extensionOf(PictureKind kind);  // "gif", "jpg", "bmp"

// An animated GIF89a that loops for ever; every frame is reduced to the first frame's palette
// of at most 128 colours. delayCs is the time per frame in hundredths of a second.
QByteArray encodeGif(const QList<QImage>& frames, int delayCs);

} // namespace site
