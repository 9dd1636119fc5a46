#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace lumio {

// The stored property values of one control instance, in the order the control wrote them.
// Values are QPixmap, QColor, QFont, bool or QString; toJson keeps the order so that a window
// can keep its controls' designs in a file and load them back.
class PropertyBag {
public:
    void write(const QString& key, const QVariant& value);
    // The stored value, or def when the key was never written.
    QVariant read(const QString& key, const QVariant& def) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    QJsonArray toJson() const;
    static PropertyBag fromJson(const QJsonArray& json);

private:
    QList<std::pair<QString, QVariant>> m_entries;
};

} // namespace lumio
