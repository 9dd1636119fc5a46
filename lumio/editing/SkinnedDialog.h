#pragma once
// The common frame of the arranging dialogs: a modal, skinned window centred on its owner that
// refuses input with one-button notices and runs its changes against the library.

#include "common/ui/SkinLayout.h"

#include <QDialog>
#include <functional>

namespace SQLite { class Database; }

namespace lumio {

class SkinnedFrame;

class SkinnedDialog : public QDialog {
    Q_OBJECT

public:
    SkinnedDialog(QWidget* owner, const skin::WindowSkin& skin);

    SkinnedFrame* frame() const { return m_frame; }

    // Runs work as one operation on the library of this program (program().LibraryPath); false,
    // without running it, when the library cannot be opened.
    static bool withLibrary(const std::function<void(SQLite::Database&)>& work);

protected:
    // The yes/no box as a notice: its second button hidden, the first centred, modal.
    void notice(const QString& text);
    void showEvent(QShowEvent* event) override;

private:
    SkinnedFrame* m_frame;
};

} // namespace lumio
