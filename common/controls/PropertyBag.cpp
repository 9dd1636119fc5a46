/*
 * Keeps a control's property values as an ordered list of key and value pairs, and turns that list
 * into and back from a JSON array of {key, type, value} objects. write replaces an existing value
 * in place, so a key keeps the position of its first write. read, contains and write each scan the
 * list from the front. toJson chooses the type tag from the value's meta type; fromJson rebuilds
 * each value from that tag and treats any unknown tag as text.
 */
#include "common/controls/PropertyBag.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QPixmap>

namespace lumio {

void PropertyBag::write(const QString& key, const QVariant& value)
{
    // Linear search by key; an existing key is updated in place rather than appended again.
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

QVariant PropertyBag::read(const QString& key, const QVariant& def) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return def;
}

bool PropertyBag::contains(const QString& key) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return true;
    }
    return false;
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    for (const auto& entry : m_entries)
        result << entry.first;
    return result;
}

QJsonArray PropertyBag::toJson() const
{
    QJsonArray out;
    for (const auto& [key, value] : m_entries) {
        QJsonObject item{{"key", key}};
        // The tag comes from the stored meta type. Any other type, an int of 5 for instance, is
        // saved as the text "5" and is read back as a QString.
        switch (value.metaType().id()) {
        case QMetaType::QPixmap: {
            const auto pixmap = value.value<QPixmap>();
            QByteArray png;
            // A null pixmap is saved as an empty string; fromJson then skips loading and writes
            // back a null pixmap.
            if (!pixmap.isNull()) {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                pixmap.save(&buffer, "PNG");
            }
            item["type"] = "picture";
            item["value"] = QString::fromLatin1(png.toBase64());
            break;
        }
        case QMetaType::QColor:
            item["type"] = "colour";
            item["value"] = value.value<QColor>().name();
            break;
        case QMetaType::QFont:
            item["type"] = "font";
            item["value"] = value.value<QFont>().toString();
            break;
        case QMetaType::Bool:
            item["type"] = "bool";
            item["value"] = value.toBool();
            break;
        default:
            item["type"] = "text";
            item["value"] = value.toString();
            break;
        }
        out.append(item);
    }
    return out;
}

PropertyBag PropertyBag::fromJson(const QJsonArray& json)
{
    PropertyBag bag;
    // Each item goes through write, so a key repeated in the array keeps its first position and
    // takes the last value.
    for (const auto& itemValue : json) {
        const auto item = itemValue.toObject();
        const auto type = item["type"].toString();
        const auto key = item["key"].toString();
        if (type == "picture") {
            QPixmap pixmap;
            const auto png = QByteArray::fromBase64(item["value"].toString().toLatin1());
            if (!png.isEmpty())
                pixmap.loadFromData(png, "PNG");
            bag.write(key, pixmap);
        } else if (type == "colour") {
            bag.write(key, QColor(item["value"].toString()));
        } else if (type == "font") {
            QFont font;
            font.fromString(item["value"].toString());
            bag.write(key, font);
        } else if (type == "bool") {
            bag.write(key, item["value"].toBool());
        } else {
            bag.write(key, item["value"].toString());
        }
    }
    return bag;
}

} // namespace lumio
