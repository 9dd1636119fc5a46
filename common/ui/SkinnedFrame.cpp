/*
 * Builds a window's skin from its WindowSkin data. The constructor sets flags, size, font, style
 * sheet, background and outline, then makes a UButton or a mouse-transparent QLabel for each
 * element and files it by name for button() and picture(). Fields are made only when a window
 * calls createField. The background is painted from an event filter on the window, and stretchAt
 * regrows it and moves children down when the window must be taller than its skin. m_skin is held
 * by reference, so the WindowSkin must outlive the frame.
 */
#include "common/ui/SkinnedFrame.h"

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ShapeWindow.h"
#include "common/ui/Skin.h"
#include "common/ui/WindowDrag.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace lumio {

SkinnedFrame::SkinnedFrame(QWidget* window, const skin::WindowSkin& skin)
    : QObject(window)
    , m_window(window)
    , m_skin(skin)
{
    initSkinResources();

    // Only the window-type bits are cleared; other flags stay. A taskbar window stays a Dialog if
    // it was one and otherwise becomes a Window; every other window becomes a Tool window.
    Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowType_Mask;
    if (skin.inTaskbar)
        flags |= (window->windowType() == Qt::Dialog ? Qt::Dialog : Qt::Window);
    else
        flags |= Qt::Tool;
    window->setWindowFlags(flags | Qt::FramelessWindowHint);
    // The program's dialogs (the windows of the taskbar excepted) are never minimised.
    if (!skin.inTaskbar && qobject_cast<QDialog*>(window))
        makeFixedDialog(window);
    window->setWindowTitle(QString::fromUtf8(skin.title));
    window->setFixedSize(skin.size);
    window->setFont(skin::font(12));
    window->setStyleSheet(skin::fieldStyleSheet());

    // The background is taken before the filter is installed, so the first paint already has it.
    m_background = skin::background(skin);
    window->installEventFilter(this);
    applyOutline();

    for (const auto& element : skin.elements) {
        const QString name = QString::fromLatin1(element.name);
        QWidget* made = nullptr;
        // Only Picture becomes a label; UButton and Image elements both become UButtons.
        if (element.kind == skin::ElementKind::Picture) {
            auto* label = new QLabel(window);
            label->setPixmap(skin::faces(element).normal);
            label->setGeometry(element.rect);
            // Presses on a picture belong to the background: they drag the window.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_pictures.insert(name, label);
            made = label;
        } else {
            auto* button = new UButton(window);
            const auto faces = skin::faces(element);
            button->setPicture(faces.normal);
            button->setPictureHover(faces.hover);
            button->setPictureEnabled(faces.disabled);
            // The button is moved, not resized; element.rect's size is not applied to it.
            button->move(element.rect.topLeft());
            m_buttons.insert(name, button);
            made = button;
        }
        made->setObjectName(name);
        if (element.tip)
            made->setToolTip(QString::fromUtf8(element.tip));
        // Hidden elements are still made, so a window can find them through button() or picture()
        // and show them later.
        made->setVisible(!element.hidden);
    }

    // A skin that is not draggable gets no dragger unless setDragAllowed is called.
    if (skin.draggable)
        m_dragger = new WindowDragger(window);
}

UButton* SkinnedFrame::button(const char* name) const
{
    // QHash::value gives nullptr for a name that is not there.
    return m_buttons.value(QString::fromLatin1(name));
}

QLabel* SkinnedFrame::picture(const char* name) const
{
    return m_pictures.value(QString::fromLatin1(name));
}

const skin::Field* SkinnedFrame::field(const char* name) const
{
    return m_skin.field(name);
}

QWidget* SkinnedFrame::createField(const skin::Field& field)
{
    QWidget* widget = nullptr;
    // Each FieldKind sets widget, so it is never null below.
    switch (field.kind) {
    case skin::FieldKind::Text:
        widget = new QLineEdit(m_window);
        break;
    case skin::FieldKind::Multiline: {
        auto* edit = new QPlainTextEdit(m_window);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAnywhere);
        widget = edit;
        break;
    }
    case skin::FieldKind::List:
        widget = new QListWidget(m_window);
        break;
    case skin::FieldKind::DropDown: {
        auto* cmb = new UsCmb(m_window);
        cmb->setForeColor(QColor::fromRgb(skin::FieldText));
        cmb->setFont(skin::font(12));
        widget = cmb;
        break;
    }
    case skin::FieldKind::Radio:
        widget = new QRadioButton(m_window);
        break;
    case skin::FieldKind::Check:
        widget = new QCheckBox(m_window);
        break;
    case skin::FieldKind::Label: {
        auto* label = new QLabel(m_window);
        // The colour is written as six zero-padded hex digits, so 0x83B836 becomes "83b836".
        label->setStyleSheet(QStringLiteral("color: #%1; background: transparent;")
                                 .arg(skin::LabelText, 6, 16, QLatin1Char('0')));
        // Only labels taller than 24 pixels wrap: a 40-pixel message wraps, a 20-pixel option
        // caption stays on one line.
        label->setWordWrap(field.rect.height() > 24);
        if (field.text)
            label->setText(QString::fromUtf8(field.text));
        widget = label;
        break;
    }
    case skin::FieldKind::Preview:
    case skin::FieldKind::Browser:
    case skin::FieldKind::Bar:
        widget = new QWidget(m_window);
        break;
    }
    widget->setObjectName(QString::fromLatin1(field.name));
    widget->setFont(skin::font(12));
    widget->setGeometry(skin::fieldWidgetRect(field));
    return widget;
}

void SkinnedFrame::setDragAllowed(std::function<bool()> allowed)
{
    // Calling this on a skin that was not draggable turns dragging on.
    if (!m_dragger)
        m_dragger = new WindowDragger(m_window);
    m_dragger->setAllowed(std::move(allowed));
}

void SkinnedFrame::stretchAt(int at, int extra)
{
    // A negative extra counts as 0, which brings the window back to its skin height.
    extra = std::max(0, extra);
    // The move is relative to the stretch already applied. Example: at 100 with extra 30 moves
    // children at y ≥ 100 down 30; a second call with extra 50 moves children at y ≥ 130 down a
    // further 20. A repeat with the same extra does nothing.
    const int delta = extra - m_extraHeight;
    if (delta == 0)
        return;
    for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows are skipped; only widgets inside the window move.
        if (!child->isWindow() && child->y() >= at + m_extraHeight)
            child->move(child->x(), child->y() + delta);
    }
    m_stretchAt = at;
    m_extraHeight = extra;
    m_window->setFixedSize(m_skin.size + QSize(0, extra));
    m_background = grownBackground();
    m_window->update();
}

QPixmap SkinnedFrame::grownBackground() const
{
    const QPixmap base = skin::background(m_skin);
    // With no stretch, or no background picture, the skin's picture is used unchanged.
    if (m_extraHeight == 0 || base.isNull())
        return base;
    const qreal ratio = base.devicePixelRatio();
    const int width = m_skin.size.width();
    const int below = m_skin.size.height() - m_stretchAt;
    // The pixmap is sized in device pixels, and the ratio is set so the painter works in window
    // pixels.
    QPixmap grown(QSize(width, m_skin.size.height() + m_extraHeight) * ratio);
    grown.setDevicePixelRatio(ratio);
    grown.fill(Qt::transparent);
    QPainter painter(&grown);
    // Source rectangles are in the picture's own pixels.
    const auto source = [ratio](int x, int y, int w, int h) { return QRectF(x * ratio, y * ratio, w * ratio, h * ratio); };
    // Three strips are drawn. Example: skin height 200, at 150, extra 40: rows 0–149 are copied,
    // row 149 is drawn out over rows 150–189, and rows 150–199 land at 190–239.
    painter.drawPixmap(QRectF(0, 0, width, m_stretchAt), base, source(0, 0, width, m_stretchAt));
    painter.drawPixmap(QRectF(0, m_stretchAt, width, m_extraHeight), base, source(0, m_stretchAt - 1, width, 1));
    painter.drawPixmap(QRectF(0, m_stretchAt + m_extraHeight, width, below), base, source(0, m_stretchAt, width, below));
    return grown;
}

void SkinnedFrame::applyOutline()
{
    switch (m_skin.outline) {
    case skin::Outline::Rectangle:
        break;
    case skin::Outline::Shape:
        // The ShapeWindow temporary is destroyed at the end of this statement, so its effect on
        // the window comes from constructing it.
        ShapeWindow(m_window, m_skin.a, m_skin.b, m_skin.c);
        break;
    case skin::Outline::Panel:
        lumio::applyOutline(m_window, panelOutline(m_skin.size));
        break;
    case skin::Outline::MiniToolbar:
        lumio::applyOutline(m_window, miniToolbarOutline(m_skin.size));
        break;
    }
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The filter paints first and returns false, so the window's own paint handler still runs and
    // draws over the background.
    if (watched == m_window && event->type() == QEvent::Paint && !m_background.isNull()) {
        QPainter painter(m_window);
        painter.drawPixmap(0, 0, m_background);
    } else if (watched == m_window && event->type() == QEvent::ScreenChangeInternal) {
        // A screen with another pixel ratio: draw the background again at that sharpness.
        m_background = grownBackground();
    }
    // No event is ever consumed here.
    return false;
}

} // namespace lumio
