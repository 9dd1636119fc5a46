#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QTimer;

namespace lumio {

class SkinnedFrame;
class UButton;

// `ConfirmAnswer`: the answer of the last yes/no box, "YES" or "NO". A question is answered "YES"
// only by its yes button: closed any other way (Escape, the window manager, its timer) it counts
// as "NO", so that a dismissed question never lets an operation go ahead. A notice closed without
// its button leaves the answer as it was.
extern QString ConfirmAnswer;

// `MM_TS`: the program's own skinned message box, used as a yes/no question and as a
// one-button notice that may close itself after 2 seconds. Modal, centred on its owner,
// not in the taskbar, as tall as its message needs. A notice's button also answers Enter and
// Space.
class MM_TS : public QDialog {
    Q_OBJECT

public:
    static constexpr int SelfCloseMs = 2000;

    explicit MM_TS(QWidget* owner = nullptr);

    // Turns the box into a notice: the second button hidden, the first one centred.
    void makeNotice();

    // Asks a question and returns "YES" when the yes button closed the box, else "NO";
    // `ConfirmAnswer` holds the same afterwards.
    static QString ask(QWidget* owner, const QString& text);
    // Shows a notice; with selfClose the box closes by itself after 2 seconds.
    static void notify(QWidget* owner, const QString& text, bool selfClose = false);

    // Tests answer boxes here instead of on screen. The responder gets each box, already
    // filled in, and decides what happens to it (click a button, wait for its timer). An
    // empty responder restores modal boxes.
    using Responder = std::function<void(MM_TS& box)>;
    static void setResponder(Responder responder);

    QLabel* LLB1;       // the message
    UButton* UButton1;  // yes (the notice's only button)
    UButton* UButton2;  // no
    QTimer* Timer1;     // closes a notice after 2 seconds

    // Whether the yes button closed the box (the only way a question gets a yes).
    bool answeredYes() const { return m_answeredYes; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int run();
    // Makes the box as tall as its message needs: the skin's box holds two lines.
    void fitText();

    SkinnedFrame* m_frame;
    bool m_answeredYes = false;
    bool m_notice = false;
};

} // namespace lumio
