#pragma once
// `F_ZJM`: the mini toolbar, a narrow strip of five image buttons that stands beside the chat
// window in place of the panel after the panel has been left alone for a minute.

#include <QWidget>

namespace lumio {

class SkinnedFrame;
class UButton;

class F_ZJM : public QWidget {
    Q_OBJECT

public:
    explicit F_ZJM(QWidget* parent = nullptr);

    UButton* UButton1; // opens the maker's web site
    UButton* UButton2; // back to the panel on its first tab
    UButton* UButton3; // back to the panel on its second tab
    UButton* UButton4; // back to the panel on its third tab
    UButton* UButton5; // settings

signals:
    // The panel should select this tab (0, 1 or 2) as if it was clicked.
    void tabRequested(int tab);
    // The settings window should open.
    void settingsRequested();

private:
    // The panel comes back in place of the toolbar, on `tab`, beside the last chat window.
    void backToPanel(int tab);

    SkinnedFrame* m_frame;
};

} // namespace lumio
