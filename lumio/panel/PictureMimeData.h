#pragma once
// A picture on the clipboard, offered so that it reaches the chat unchanged on every desktop.

#include <QImage>
#include <QMimeData>

namespace lumio {

// Its own type (image/gif, image/jpeg, image/bmp) answers with the file's bytes, image/png and the
// other image types with the first frame encoded in that type. The toolkit's own image entry is
// answered (imageData() works) but not listed: listed, a Wayland session encodes the first frame
// for every image type a receiver asks, the picture's own included, and an animated GIF reaches
// the chat as a still BMP.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    // `type` empty: bytes of no type the chat knows; only the first frame is offered.
    PictureMimeData(const QString& type, const QByteArray& bytes, const QImage& firstFrame);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_type;
    QByteArray m_bytes;
    QImage m_frame;
};

} // namespace lumio
