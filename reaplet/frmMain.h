#pragma once
// `frmMain`: the updater's one window. At start it says whether the site has new emoticons; its
// start button runs the update with two progress bars (pages fetched, items imported).

#include "reaplet/UpdaterRules.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace lumio {
class SkinnedFrame;
class UButton;
}

namespace reaplet {

class ProgressBar;
class Updater;

class frmMain : public QWidget {
    Q_OBJECT

public:
    frmMain(const QString& appFolder, Mode mode, QWidget* parent = nullptr);

    // The start-up steps after the window shows: tick box, category fix-up, the count.
    void start();
    Updater* updater() const { return m_updater; }
    Mode mode() const { return m_mode; }

    QLabel* Label1;           // status text
    QLabel* Label4;           // page bar percentage
    QLabel* Label6;           // import bar percentage
    ProgressBar* Shape1;      // page bar (its fill is `Label2`)
    ProgressBar* Shape3;      // import bar (its fill is `Label7`)
    QCheckBox* Check1;        // automatic update (JMXZ)
    lumio::UButton* UButton1; // start
    lumio::UButton* Image1;   // minimize
    lumio::UButton* Image6;   // close mark

signals:
    // The program should end now (close mark, automatic run without news, done in mode "0").
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onCounted(int pages);
    void onStartClicked();
    void onCloseMark();
    void onCompleted();
    void end();

    lumio::SkinnedFrame* m_frame;
    Updater* m_updater;
    Mode m_mode;
    bool m_ending = false;
};

// A bar of the window: the skin's outline with a fill growing from its left edge.
class ProgressBar : public QWidget {
    Q_OBJECT

public:
    ProgressBar(QWidget* parent, QRgb fill);
    void setFillWidth(int width);
    int fillWidth() const { return m_fillWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_fill;
    int m_fillWidth = 1;
};

} // namespace reaplet
