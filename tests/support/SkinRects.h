#pragma once
// Where a control of a skinned window stands, for the tests that aim the pointer at it.

#include "common/ui/SkinLayout.h"

#include <QRect>

// The rectangle of an element or a field of the window's skin; empty when the skin has neither.
inline QRect elementRect(const lumio::skin::WindowSkin& window, const char* name)
{
    if (const lumio::skin::Element* e = window.element(name))
        return e->rect;
    if (const lumio::skin::Field* f = window.field(name))
        return f->rect;
    return {};
}
