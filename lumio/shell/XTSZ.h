#pragma once
// `XTSZ`: the settings window "系统设置". It edits the docking side, the days of the automatic
// check for new emoticons, whether the updater asks first, and starting with the session; OK
// writes them, cancel and the close mark write nothing.

#include <QDialog>

#include <functional>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace lumio {

class SkinnedFrame;
class UButton;

// The windows OK hides after a change of side; none of them in the settings-only start.
struct ShownWindows {
    QWidget* panel = nullptr;
    QWidget* toolbar = nullptr;
};

class XTSZ : public QDialog {
    Q_OBJECT

public:
    using Shown = ShownWindows;

    explicit XTSZ(const Shown& shown = {});

    // Opens the window modally; returns true when OK wrote the settings.
    static bool run(const Shown& shown = {});

    QRadioButton* Opt4[3]; // TKWZ: 0 dock right, 1 dock left, 2 standalone
    QRadioButton* Opt1[4]; // XTGX: 0 daily, 1 Mondays, 2 the 15th, 3 never
    QRadioButton* Opt0[2]; // JMXZ: 0 ask before updating, 1 update without asking
    QRadioButton* Opt3[2]; // XTQD: 1 start with the session, 0 do not
    QRadioButton* Opt5[2]; // GXLB: kept, never shown
    UButton* UButton1;     // OK
    UButton* UButton2;     // cancel
    UButton* UButton11;    // the close mark
    QLabel* DockNote;      // why docking is not offered, where it is not
    QLabel* Status;        // what the last change could not do

signals:
    // OK changed XTQD: the tray's check mark follows.
    void autoStartChosen(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm();

    SkinnedFrame* m_frame;
    Shown m_shown;
    QButtonGroup* m_groups[5];
};

} // namespace lumio
