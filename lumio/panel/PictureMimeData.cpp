/*
 * Offers a copied picture under its own MIME type with the file's untouched bytes, and under image
 * types encoded from its first frame each time one is asked for. formats() lists only the own type
 * and PNG. retrieveData also answers the toolkit's image entry and any image type the image writer
 * supports.
 */
#include "lumio/panel/PictureMimeData.h"

#include <QBuffer>
#include <QImageWriter>

namespace lumio {

namespace {
const QString QtImage = QStringLiteral("application/x-qt-image");
const QString Png = QStringLiteral("image/png");
} // namespace

PictureMimeData::PictureMimeData(const QString& type, const QByteArray& bytes, const QImage& firstFrame)
    : m_type(type), m_bytes(bytes), m_frame(firstFrame)
{
}

QStringList PictureMimeData::formats() const
{
    QStringList out = QMimeData::formats();
    if (!m_type.isEmpty())
        out << m_type;
    // A PNG file is listed once, under its own type.
    if (!m_frame.isNull() && m_type != Png)
        out << Png;
    return out;
}

bool PictureMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!m_type.isEmpty() && mimeType == m_type)
        return m_bytes;
    if (mimeType == QtImage)
        return m_frame.isNull() ? QVariant() : QVariant(m_frame);
    if (mimeType.startsWith(QLatin1String("image/")) && !m_frame.isNull()) {
        // mid(6) drops "image/", so "image/jpeg" asks the writer for "jpeg".
        const QByteArray format = mimeType.mid(6).toLatin1();
        if (QImageWriter::supportedImageFormats().contains(format)) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            if (writer.write(m_frame))
                return buffer.data();
        }
        return {};
    }
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace lumio
