#pragma once
// Choices a person makes in the program's windows, for the user-path tests: a control of a skinned
// window aimed at, a path typed into the desktop's file chooser, the last entry of a drop-down list.

#include "LumioRun.h"
#include "SkinRects.h"
#include "XUser.h"

#include "common/store/Settings.h"

#include <optional>

// The centre of a skin element (or field) of a window on the screen.
inline QPoint skinPoint(const XUser::Window& w, const lumio::skin::WindowSkin& skin, const char* name)
{
    return w.rect.topLeft() + elementRect(skin, name).center();
}

// Answers the desktop's file chooser captioned `title` by typing `path` into its name field.
inline bool answerFileChooser(XUser& user, const LumioRun& run, const QString& title, const QString& path)
{
    if (!user.waitForWindow(run.window(title), 10000))
        return false;
    XUser::rest(500); // the chooser puts the focus into its name field once it is shown
    user.type(path);
    XUser::rest(300);
    user.key("Return");
    return user.waitUntilGone(run.window(title), 5000);
}

// Opens the drop-down list at `at` and chooses its last entry on the keyboard.
inline void chooseLastEntry(XUser& user, QPoint at)
{
    user.click(at);
    XUser::rest(300);
    user.key("End");
    user.key("Return");
    XUser::rest(200);
}

// Starts the program standalone (its panel shown at once) and opens the editing window with the
// panel's edit button; the editing window, or nothing when a step failed.
inline std::optional<XUser::Window> startWithEditingWindow(XUser& user, LumioRun& run)
{
    store::IniWrite("set", "TKWZ", "2");
    if (!run.start())
        return std::nullopt;
    const qint64 pid = run.pid();
    const auto panel = user.waitForWindow(
        [pid](const XUser::Window& w) {
            return w.pid == pid && w.title == "Lumio" && w.rect.size() == lumio::skin::Form1.size;
        },
        10000);
    if (!panel)
        return std::nullopt;
    user.click(skinPoint(*panel, lumio::skin::Form1, "Image15"));
    return user.waitForWindow(run.window(QStringLiteral("编辑表情"), lumio::skin::Form3.size));
}
