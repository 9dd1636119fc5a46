#pragma once

#include "common/ui/SkinLayout.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <functional>

class QLabel;
class QWidget;

namespace lumio {

class UButton;
class WindowDragger;

// Dresses a top-level window in its skin: borderless at the skin's size, kept out of the
// taskbar unless the skin says otherwise, its background painted, its outline cut, dragged by
// its background, and its pictured elements placed (image buttons and clickable images as
// UButtons, plain pictures as labels). The window makes its own text boxes, lists and option
// buttons at the places `field` gives and connects the buttons' Click.
class SkinnedFrame : public QObject {
    Q_OBJECT

public:
    SkinnedFrame(QWidget* window, const skin::WindowSkin& skin);

    const skin::WindowSkin& skin() const { return m_skin; }
    QWidget* window() const { return m_window; }

    // The image button or clickable picture of that name, or nullptr.
    UButton* button(const char* name) const;
    // The plain picture of that name, or nullptr.
    QLabel* picture(const char* name) const;
    // The field of that name; fields are placed by the window itself.
    const skin::Field* field(const char* name) const;

    // Makes a widget for a field of the skin at its place with the skin's style, for windows
    // that want no more than that. The widget is a child of the window.
    QWidget* createField(const skin::Field& field);

    // Makes the window `extra` pixels taller than its skin by stretching the skin at row `at`:
    // the background above it stays, the row is drawn out, and what lies below it (the lower
    // background, the buttons) moves down. For windows whose text decides their height.
    void stretchAt(int at, int extra);

    // Dragging by the background: off, always, or when `allowed` says so.
    void setDragAllowed(std::function<bool()> allowed);
    WindowDragger* dragger() const { return m_dragger; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyOutline();
    // The skin's background at the window's height (see stretchAt).
    QPixmap grownBackground() const;

    QWidget* m_window;
    const skin::WindowSkin& m_skin;
    QPixmap m_background;
    int m_stretchAt = 0;
    int m_extraHeight = 0;
    QHash<QString, UButton*> m_buttons;
    QHash<QString, QLabel*> m_pictures;
    WindowDragger* m_dragger = nullptr;
};

} // namespace lumio
