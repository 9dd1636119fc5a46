#pragma once
// The panel's two news tickers, fed from the site's ticker file (box/gd.txt): ticker 1 at the
// bottom steps through its entries every 5 seconds, ticker 2 above the content tabs scrolls its
// entries in from the right while the character or tool tab is shown. A click opens the entry's
// address in the user's browser. The file may also ask for the announcement window.
//
// The file is fetched at most once per run and never blocks the panel: the request runs in the
// background with a timeout, at load when the computer is online, otherwise as soon as it is.

#include "common/net/TickerFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWidget;

namespace lumio {

class Tickers : public QObject {
    Q_OBJECT

public:
    static constexpr int StepMs = 5000;            // `TGDT1`
    static constexpr int ScrollMs = 50;            // `TGDT2`
    static constexpr int ScrollStep = 2;           // pixels per scroll tick
    static constexpr int ScrollEndGap = 6;         // a text is done when its right edge is this close to the left
    static constexpr int OnlineRetryMs = 3000;     // `Timer6`
    static constexpr int AnnouncementDelayMs = 30000; // `Timer5`
    static constexpr int Ticker1Length = 13;       // characters ticker 1 shows of a caption
    // A ticker file is a few lines; a slow or stuck site must not hold the request for long.
    static constexpr int DefaultTimeoutMs = 10000;
    static constexpr qint64 MaxFileBytes = 64 * 1024;

    // `strip1` is `PGDT2` (ticker 1), `strip2` is `PGDT` and `window2` the clipping window
    // `PGDT_1` of ticker 2; the labels are made inside them.
    Tickers(QWidget* strip1, QWidget* strip2, QWidget* window2, QObject* parent = nullptr);
    ~Tickers() override;

    // Panel load: fetch now when online, and start `Timer6`, which fetches later if not.
    void load();
    // Ticker 2 scrolls and its strip shows with the character and tool tabs only.
    void setScrolling(bool on);

    // The timers' work, also for tests.
    void TGDT1Tick(); // step ticker 1
    void TGDT2Tick(); // scroll ticker 2
    void Timer6Tick(); // fetch once online
    void Timer5Tick(); // the announcement, once

    // Parses and shows a ticker file's text (what a successful fetch does).
    void apply(const QString& text);

    // A click on a ticker label: opens its address.
    void open(QLabel* label);

    QLabel* LGDT1() const { return m_label1; }
    QLabel* LGDT2() const { return m_label2; }
    QString address1() const { return m_address1; }
    QString address2() const { return m_address2; }
    bool fetchStarted() const { return m_fetchStarted; }
    // The announcement flag of the file (`0` until a file asked for it).
    qint16 announcementFlag() const { return m_flag; }

    void setNetworkManager(QNetworkAccessManager* manager);
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    QTimer* TGDT1;
    QTimer* TGDT2;
    QTimer* Timer6;
    QTimer* Timer5;

signals:
    // The fetch ended; ok when a file was read and shown.
    void fetched(bool ok);
    // `Timer6` found the computer online (the tool page may load its first page now).
    void wentOnline();
    // The ticker file asked for the announcement window and its delay has passed.
    void announcementDue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fetch();
    void onFinished(QNetworkReply* reply);
    void show1(int index);
    void show2(int index);
    void setUnderline(QLabel* label, bool on);

    QPointer<QWidget> m_strip2;
    QPointer<QWidget> m_window2;
    QLabel* m_label1;
    QLabel* m_label2;
    QString m_address1, m_address2; // the labels' tags
    QList<net::TickerEntry> m_list1, m_list2;
    int m_index1 = 0, m_index2 = 0;
    qint16 m_flag = 0;
    bool m_fetchStarted = false;
    QNetworkAccessManager* m_manager = nullptr;
    int m_timeoutMs = DefaultTimeoutMs;
};

} // namespace lumio
