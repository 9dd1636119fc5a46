#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace lumio {

class PropertyBag;

// Image button: its face is a picture, another one while the pointer is over it and a
// third while it is disabled. Its size always follows the picture it shows.
class UButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture)
    Q_PROPERTY(QPixmap PictureHover READ pictureHover WRITE setPictureHover)
    Q_PROPERTY(QPixmap PictureEnabled READ pictureEnabled WRITE setPictureEnabled)
    Q_PROPERTY(bool Enabled READ enabledState WRITE setEnabled)

public:
    explicit UButton(QWidget* parent = nullptr);

    // The resting face. Reading it puts the button back into its resting face.
    QPixmap picture();
    void setPicture(const QPixmap& picture);
    // The face while the pointer is over the button.
    QPixmap pictureHover() const;
    void setPictureHover(const QPixmap& picture);
    // The face while the button is disabled (the name is historical). Reading it puts the
    // button back into its resting face.
    QPixmap pictureEnabled();
    void setPictureEnabled(const QPixmap& picture);
    // QWidget::setEnabled switches the input and shows the matching face; this reader, like
    // the picture readers, also restores the resting face.
    bool enabledState();

    // Shows the resting face: `Picture`, or `PictureEnabled` while disabled.
    void drawpic();
    // Shows `PictureHover` at its own size; kept for hosts that want a hovered look on demand.
    void drawpic2();

    // Stored properties, in the order "Picture", "PictureHover", "Enabled", "PictureEnabled".
    void writeProperties(PropertyBag& bag) const;
    void readProperties(const PropertyBag& bag);

signals:
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showAtItsSize(const QPixmap& face);
    bool insideFace(QPointF pos) const;
    void hoverMove(QPointF pos, Qt::MouseButtons held);

    QLabel* m_pic1;  // `pic1`: the surface that shows the current face
    QPixmap m_picture;
    QPixmap m_pictureHover;
    QPixmap m_pictureEnabled;
    bool m_pressed = false;
};

} // namespace lumio
