#include "common/controls/UButton.h"

#include "common/controls/PropertyBag.h"
#include "common/controls/SvgPixmap.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

namespace lumio {

namespace {

// The pointer shared by every image button: a pointing hand whose finger tip is the hot spot.
const QCursor& buttonPointer()
{
    static const QCursor cursor = [] {
        const auto pixmap = svgPixmap(QStringLiteral(":/skin/controls/pointer.svg"), QSize(32, 32));
        return pixmap.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(pixmap, 12, 4);
    }();
    return cursor;
}

QSize logicalSize(const QPixmap& pixmap)
{
    return pixmap.deviceIndependentSize().toSize();
}

} // namespace

UButton::UButton(QWidget* parent)
    : QWidget(parent)
    , m_pic1(new QLabel(this))
{
    m_pic1->setObjectName(QStringLiteral("pic1"));
    m_pic1->move(0, 0);
    m_pic1->setMouseTracking(true);
    m_pic1->setCursor(buttonPointer());
    m_pic1->installEventFilter(this);
}

QPixmap UButton::picture()
{
    drawpic();
    return m_picture;
}

void UButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    // The face is replaced whatever the enabled state; drawpic puts the right one back later.
    m_pic1->setPixmap(picture);
    showAtItsSize(picture);
}

QPixmap UButton::pictureHover() const
{
    return m_pictureHover;
}

void UButton::setPictureHover(const QPixmap& picture)
{
    m_pictureHover = picture;
}

QPixmap UButton::pictureEnabled()
{
    drawpic();
    return m_pictureEnabled;
}

void UButton::setPictureEnabled(const QPixmap& picture)
{
    m_pictureEnabled = picture;
    drawpic();
}

bool UButton::enabledState()
{
    drawpic();
    return isEnabled();
}

void UButton::drawpic()
{
    // The test is on Picture in both states: a button without a resting picture keeps
    // whatever size the host gave it.
    if (m_picture.isNull()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_pic1->resize(size());
        return;
    }
    const QPixmap& face = isEnabled() ? m_picture : m_pictureEnabled;
    m_pic1->setPixmap(face);
    showAtItsSize(face);
}

void UButton::drawpic2()
{
    if (m_pictureHover.isNull())
        return;
    m_pic1->setPixmap(m_pictureHover);
    showAtItsSize(m_pictureHover);
}

void UButton::showAtItsSize(const QPixmap& face)
{
    // An empty picture leaves the surface at its size, as a picture box without a picture does.
    if (!face.isNull())
        m_pic1->resize(logicalSize(face));
    // Fixed, so that a host's resize snaps back at once, shown or not.
    setFixedSize(m_pic1->size());
}

void UButton::writeProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("Picture"), m_picture);
    bag.write(QStringLiteral("PictureHover"), m_pictureHover);
    bag.write(QStringLiteral("Enabled"), isEnabled());
    bag.write(QStringLiteral("PictureEnabled"), m_pictureEnabled);
}

void UButton::readProperties(const PropertyBag& bag)
{
    m_picture = bag.read(QStringLiteral("Picture"), QPixmap()).value<QPixmap>();
    m_pictureHover = bag.read(QStringLiteral("PictureHover"), QPixmap()).value<QPixmap>();
    m_pictureEnabled = bag.read(QStringLiteral("PictureEnabled"), QPixmap()).value<QPixmap>();
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    drawpic();
}

bool UButton::insideFace(QPointF pos) const
{
    // Edges count as inside: a pointer on the last column or row plus one still hovers.
    return pos.x() >= 0 && pos.x() <= m_pic1->width() && pos.y() >= 0 && pos.y() <= m_pic1->height();
}

void UButton::hoverMove(QPointF pos, Qt::MouseButtons held)
{
    if (held != Qt::NoButton || !isEnabled())
        return;
    m_pic1->setPixmap(insideFace(pos) ? m_pictureHover : m_picture);
}

bool UButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pic1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        hoverMove(move->position(), move->buttons());
        break;
    }
    case QEvent::Leave:
        // Qt reports leaving the face instead of a move outside it, so no pointer grab is
        // needed to restore the resting face.
        hoverMove(QPointF(-1, -1), QGuiApplication::mouseButtons());
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled())
            m_pressed = true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && m_pressed) {
            m_pressed = false;
            if (insideFace(release->position())) {
                // The resting face comes back even though the pointer is still over it.
                drawpic();
                emit Click();
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void UButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_pressed = false;
        drawpic();
    }
    QWidget::changeEvent(event);
}

void UButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A host cannot give a button another size than its picture.
    drawpic();
}

} // namespace lumio
