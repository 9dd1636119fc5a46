#pragma once
// `F_TCTS`: the close prompt of the panel's close button. It asks whether closing puts the panel
// away to the tray or quits, and can remember the answer so that it is not asked again.

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace lumio {

class SkinnedFrame;
class UButton;

class F_TCTS : public QDialog {
    Q_OBJECT

public:
    enum class Choice {
        Cancelled,      // nothing written, the panel stays
        MinimiseToTray, // "最小化托盘": the caller hides the panel
        Exit,           // "退出": the caller ends the program
    };

    explicit F_TCTS(QWidget* owner = nullptr);

    // Shows the prompt modally, centred on its owner, and returns what OK or cancel decided.
    // The settings the choice writes (TCTS, TCXX) and PanelHidden are already set then.
    static Choice ask(QWidget* owner);
    // What the prompt decided, once it is closed.
    Choice choice() const { return m_choice; }

    QRadioButton* Opt1[2]; // 0 "最小化托盘", 1 "退出"
    QCheckBox* ChK1;       // "下次不再提醒"
    UButton* UButton1;     // OK
    UButton* UButton2;     // cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm();

    SkinnedFrame* m_frame;
    Choice m_choice = Choice::Cancelled;
};

} // namespace lumio
