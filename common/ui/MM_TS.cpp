/*
 * A skinned modal box that either asks yes or no or, after makeNotice, shows a one-button notice.
 * The yes button records the answer on the box and in ConfirmAnswer, while no, Escape and the
 * timer reject it. ask and notify build the box on the stack, fill the label and call run. run
 * uses exec unless a responder is installed; then it opens the box, hands it over and spins the
 * event loop until the box is hidden.
 */
#include "common/ui/MM_TS.h"

#include "common/controls/UButton.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinnedFrame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace lumio {

QString ConfirmAnswer;

namespace {

MM_TS::Responder& responder()
{
    // Empty until setResponder stores one; while it is empty, run falls back to exec.
    static MM_TS::Responder instance;
    return instance;
}

} // namespace

MM_TS::MM_TS(QWidget* owner)
    : QDialog(owner)
    , m_frame(new SkinnedFrame(this, skin::MM_TS))
{
    setModal(true);
    // ask and notify own the box as a local variable, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    LLB1 = static_cast<QLabel*>(m_frame->createField(*skin::MM_TS.field("LLB1")));
    LLB1->setWordWrap(true);
    LLB1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UButton1 = m_frame->button("UButton1");
    UButton2 = m_frame->button("UButton2");

    Timer1 = new QTimer(this);
    Timer1->setInterval(SelfCloseMs);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(UButton1, &UButton::Click, this, [this] {
        m_answeredYes = true;
        ConfirmAnswer = QStringLiteral("YES");
        accept();
    });
    connect(UButton2, &UButton::Click, this, [this] {
        ConfirmAnswer = QStringLiteral("NO");
        reject();
    });
    // The timer closes the box without an answer: a notice keeps the previous one, a question
    // takes it as a no (see ask).
    connect(Timer1, &QTimer::timeout, this, &QDialog::reject);
}

void MM_TS::makeNotice()
{
    m_notice = true;
    UButton2->hide();
    // Centres the button: in a 254-wide box a 59-wide button goes to x 97.
    UButton1->move((width() - UButton1->width()) / 2, UButton1->y());
}

void MM_TS::fitText()
{
    const QRect label = skin::MM_TS.field("LLB1")->rect;
    // Only grows: if the 212×40 label needs 70 pixels, extra is 30 and the frame is stretched at y
    // 60, just below the label; a shorter message gives 0.
    const int extra = std::max(0, LLB1->heightForWidth(label.width()) - label.height());
    m_frame->stretchAt(label.bottom() + 1, extra);
    LLB1->resize(label.width(), label.height() + extra);
}

void MM_TS::showEvent(QShowEvent* event)
{
    fitText();
    centreOnOwner(this);
    QDialog::showEvent(event);
}

void MM_TS::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Keypad Enter carries KeypadModifier, so that bit is masked out; other keys and other
    // modifiers go on to QDialog.
    if (m_notice && press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit UButton1->Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

int MM_TS::run()
{
    if (responder()) {
        open();
        responder()(*this);
        // WaitForMoreEvents sleeps until something happens, such as a queued click or the
        // self-close timer.
        while (isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return result();
    }
    return exec();
}

QString MM_TS::ask(QWidget* owner, const QString& text)
{
    MM_TS box(owner);
    box.LLB1->setText(text);
    box.run();
    // Only the yes button says yes: Escape, the window manager's close and the timer all reject
    // the box without setting an answer, and the one left from an earlier box must not stand in.
    ConfirmAnswer = box.answeredYes() ? QStringLiteral("YES") : QStringLiteral("NO");
    return ConfirmAnswer;
}

void MM_TS::notify(QWidget* owner, const QString& text, bool selfClose)
{
    MM_TS box(owner);
    box.LLB1->setText(text);
    box.makeNotice();
    if (selfClose)
        box.Timer1->start();
    box.run();
}

void MM_TS::setResponder(Responder newResponder)
{
    responder() = std::move(newResponder);
}

} // namespace lumio
