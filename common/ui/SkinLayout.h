#pragma once

#include <QRect>
#include <QRgb>
#include <QtCore/qnamespace.h>
#include <span>

// The places and sizes of every skin element of every window, as data. Windows look their
// controls up here by the names they carry in the code; nothing else holds skin numbers.
namespace lumio::skin {

// Palette of the skin.
inline constexpr QRgb Olive = 0x869419;    // text and lines
inline constexpr QRgb Light = 0xDBEE81;    // highlights
inline constexpr QRgb Lime = 0xCADE1F;     // inner frames
inline constexpr QRgb Green = 0x6CA22B;    // outer frames, title bands
inline constexpr QRgb Orange = 0xFA6900;   // pointed-at faces, the hover frame
inline constexpr QRgb MenuText = 0x879617; // entries of the category menu, the menu highlight's border
inline constexpr QRgb GridLine = 0xCBDE21; // the ruled grid of the character page
inline constexpr QRgb FieldText = 0x869518; // text of the windows' text boxes
inline constexpr QRgb LabelText = 0x83B836; // message and option labels

enum class ElementKind {
    UButton, // an image button with normal, pointed-at and disabled pictures
    Image,   // a clickable picture with normal and pointed-at pictures (panel images, links)
    Picture, // a picture without input (highlights, strips, panels)
};

// A pictured element. `art` names the pictures (art.svg, art-hover.svg, art-disabled.svg)
// or, for links, the glyph in front of the caption; the caption is drawn as text.
struct Element {
    const char* name;
    QRect rect;
    const char* art;
    const char* caption = nullptr;
    const char* tip = nullptr;
    ElementKind kind = ElementKind::UButton;
    bool hidden = false;       // hidden until the window shows it
    QRect textRect = {};       // where the caption goes inside the element; empty: all of it
};

// Text painted on a window's background.
struct Caption {
    QRect rect;
    const char* text;
    QRgb colour = Olive;
    int pixelSize = 12;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

enum class FieldKind {
    Text,      // one-line text box; the skin draws its frame
    Multiline, // multi-line text box with a scroll bar; the skin draws its frame
    List,      // list box; the skin draws its frame
    Preview,   // picture frame; the skin draws its frame
    Browser,   // embedded page; the skin draws its frame
    DropDown,  // a UsCmb, which draws its own frame
    Radio,     // option button without text (its caption is on the background)
    Check,     // tick box without text
    Bar,       // progress outline and fill, drawn by the window
    Label,     // text set by the window
};

// A control the window makes itself, at a place the skin knows.
struct Field {
    const char* name;
    QRect rect;
    FieldKind kind;
    const char* text = nullptr; // a label's fixed text
};

enum class Outline {
    Rectangle,   // no mask
    Shape,       // ShapeWindow with the constants a, b, c
    Panel,       // the panel's outline
    MiniToolbar, // the mini toolbar's outline
};

struct WindowSkin {
    const char* name;
    const char* title;      // the window title; the panel's "Lumio" is how the tracker knows it
    QSize size;
    const char* background; // picture name; nullptr: the elements cover the window
    Outline outline;
    int a, b, c;            // ShapeWindow constants when outline is Shape
    bool inTaskbar;
    bool draggable;
    std::span<const Element> elements;
    std::span<const Caption> captions;
    std::span<const Field> fields;

    const Element* element(const char* name) const;
    const Field* field(const char* name) const;
};

// A menu box's icon strip: entry i (1-based) of its list stands at `top` + (i - 1) × `step`
// in the box, and its icon is drawn level with it.
struct MenuStrip {
    const char* art;
    int height;
    int top;
    int step;
    int count;
};

inline constexpr int MenuStripWidth = 21;
inline constexpr QPoint MenuStripPos{3, 3};
inline constexpr int MenuEntryPixelSize = 12;

// `CIMG1(0)` … `CIMG1(4)`: system menu, content links, display modes, (unused), item menu.
extern const MenuStrip CIMG1[5];

// The main program's panel and its companions.
extern const WindowSkin Form1;   // the panel
extern const WindowSkin F_ZJM;   // the mini toolbar
extern const WindowSkin MM_TS;   // the yes/no box
extern const WindowSkin Form5;   // add-category dialog
extern const WindowSkin Form7;   // locate dialog
extern const WindowSkin Form4;   // description editor
extern const WindowSkin F_FZD;   // copy-text dialog
extern const WindowSkin F_TJBQ;  // add-emoticon window
extern const WindowSkin Form8;   // folder import window
extern const WindowSkin F_BQSC;  // upload window
extern const WindowSkin Form3;   // editing window
extern const WindowSkin XTSZ;    // settings window
extern const WindowSkin F_TCTS;  // close prompt
extern const WindowSkin F_GG;    // announcement window
extern const WindowSkin F_GY;    // about window (with the system's title bar)

namespace reaplet {
extern const WindowSkin frmMain; // the updater's window
}

namespace snaplet {
extern const WindowSkin Form1;   // add-image window of the capture component
extern const WindowSkin Form2;   // its add-category dialog
}

// Every window above, for tools that go through them all.
std::span<const WindowSkin* const> allWindows();

} // namespace lumio::skin
