#pragma once

#include "common/controls/UsCmbLayout.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

class QComboBox;
class QLabel;

namespace lumio {

class PropertyBag;

// Flat drop-down list: a list-only combo box whose own border and arrow are hidden behind a
// one-pixel frame and a picture button. Choosing an item, by hand or by setting `Text` or
// `ListIndex` to one of the items, raises `Click`.
class UsCmb : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString ListIndex READ listIndex WRITE setListIndex)
    Q_PROPERTY(QString ListCount READ listCount WRITE setListCount)
    Q_PROPERTY(QPixmap ButtonIcon READ buttonIcon WRITE setButtonIcon)
    Q_PROPERTY(bool Locked READ locked WRITE setLocked)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool RightToLeft READ rightToLeft WRITE setRightToLeft)

public:
    // Shown before a host loads its items; dropped on load because the list is still empty.
    static inline const QString PlaceholderText = QStringLiteral("ABC");

    explicit UsCmb(QWidget* parent = nullptr, UsCmbVariant variant = UsCmbVariant::Standard);

    // The selected item's text, empty when nothing is selected. Setting a text that is one
    // of the items selects it and raises Click; any other text changes nothing.
    QString text() const;
    void setText(const QString& text);
    // The selected index as decimal text, "-1" when none. Setting it to an item's index
    // selects that item and raises Click.
    QString listIndex() const;
    void setListIndex(const QString& index);
    // The number of items as decimal text; setting it has no effect.
    QString listCount() const;
    void setListCount(const QString& count);

    QPixmap buttonIcon() const;
    void setButtonIcon(const QPixmap& icon);
    bool locked() const;
    void setLocked(bool locked);
    QColor foreColor() const;
    void setForeColor(const QColor& colour);
    QColor backColor() const;
    void setBackColor(const QColor& colour);
    bool rightToLeft() const;
    void setRightToLeft(bool rightToLeft);
    // QWidget::setFont and setEnabled work too; both lay the control out again.

    void AddItem(const QString& item);
    void Clear();
    void Refresh();
    void RemoveItem(qint16 index);

    // Opens the list when it is closed and closes it when it is open, as the arrow does.
    void toggleList();
    bool isListOpen() const;

    // Stored properties, in the order "Text", "ForeColor", "Font", "ButtonIcon", "Enabled",
    // "RightToLeft", "BackColor", "Locked"; each read value goes through its setter.
    void writeProperties(PropertyBag& bag) const;
    void readProperties(const PropertyBag& bag);

    QComboBox* comboBox() const { return m_combo1; }

signals:
    void Click();
    // The combo box reported a change of its text.
    void Change();
    // Declared for hosts written against the full interface; never raised.
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void Resize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();
    void applyColours();

    UsCmbVariant m_variant;
    QLabel* m_pic2;      // `Pic2`: the arrow button
    QWidget* m_pic1;     // `Pic1`: viewport that clips the combo box
    QComboBox* m_combo1; // `Combo1`: holds the items and the selection
    QRect m_sh1;         // `Sh1`: the frame, drawn by paintEvent
    QString m_text;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    bool m_locked = false;
    bool m_rightToLeft = false;
};

} // namespace lumio
