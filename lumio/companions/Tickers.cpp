/*
 * Runs two tickers from one file fetched from the site. Ticker 1 swaps its label's caption on
 * every TGDT1 tick. Ticker 2 slides its label left across window2 on every TGDT2 tick and brings
 * in the next entry once the label has run out. The file is requested at most once per run, either
 * at load or when Timer6 first finds the machine online. The parsed lists, the flag and an
 * optional announcement timer replace any earlier state. An event filter on both labels underlines
 * them on hover and opens the current entry's address on a left click.
 */
#include "lumio/companions/Tickers.h"

#include "common/store/Settings.h"
#include "common/ui/Skin.h"
#include "lumio/companions/LinkTables.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lumio {

namespace {
const QColor Ticker1Colour = QColor::fromRgb(0xFF6633);
const QColor Ticker2Colour = QColor::fromRgb(0x9FBE57);
constexpr int TextPixels = 12;
constexpr QPoint Ticker1Place{0, 4};
const QString TickerFilePath = QStringLiteral("box/gd.txt");

// The first `length` characters, never cutting a surrogate pair in two.
QString cut(const QString& text, int length)
{
    // Worked example: with length 5 and a high surrogate at index 4, only 4 characters are kept,
    // so no half pair is shown.
    if (text.size() <= length)
        return text;
    int n = length;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QLabel* makeLabel(QWidget* parent, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setFont(skin::font(TextPixels));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextFormat(Qt::PlainText);
    label->setMouseTracking(true);
    return label;
}
} // namespace

Tickers::Tickers(QWidget* strip1, QWidget* strip2, QWidget* window2, QObject* parent)
    : QObject(parent)
    , m_strip2(strip2)
    , m_window2(window2)
{
    m_label1 = makeLabel(strip1, Ticker1Colour);
    m_label1->move(Ticker1Place);
    m_label2 = makeLabel(window2, Ticker2Colour);
    // Ticker 2 starts just past the window's right edge, out of sight.
    m_label2->move(window2 ? window2->width() : 0, 0);
    // Hover and click handling for both labels goes through eventFilter below.
    for (QLabel* label : {m_label1, m_label2})
        label->installEventFilter(this);

    TGDT1 = new QTimer(this);
    TGDT1->setInterval(StepMs);
    connect(TGDT1, &QTimer::timeout, this, &Tickers::TGDT1Tick);
    TGDT2 = new QTimer(this);
    TGDT2->setInterval(ScrollMs);
    connect(TGDT2, &QTimer::timeout, this, &Tickers::TGDT2Tick);
    Timer6 = new QTimer(this);
    Timer6->setInterval(OnlineRetryMs);
    connect(Timer6, &QTimer::timeout, this, &Tickers::Timer6Tick);
    Timer5 = new QTimer(this);
    Timer5->setInterval(AnnouncementDelayMs);
    connect(Timer5, &QTimer::timeout, this, &Tickers::Timer5Tick);
}

Tickers::~Tickers() = default;

void Tickers::setNetworkManager(QNetworkAccessManager* manager)
{
    m_manager = manager;
}

// ---- the file ----------------------------------------------------------------------------------

void Tickers::load()
{
    // TGDT1 starts even before any entries exist; its tick returns at once on an empty list.
    // Timer6 keeps polling until the machine is online.
    TGDT1->start();
    Timer6->start();
    if (IsOnline() && !m_fetchStarted)
        fetch();
}

void Tickers::Timer6Tick()
{
    // Timer6 stops at the first online tick, so wentOnline is emitted at most once.
    if (!IsOnline())
        return;
    Timer6->stop();
    emit wentOnline();
    // Read at most once per run: a fetch at load, even a failed one, is the one.
    if (!m_fetchStarted)
        fetch();
}

void Tickers::fetch()
{
    // The flag is set before the request so a later Timer6 tick never starts a second fetch, even
    // if this one fails.
    m_fetchStarted = true;
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(store::SiteBase() + TickerFilePath));
    request.setTransferTimeout(m_timeoutMs);
    // Redirects are followed unless they lower security, for example from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_manager->get(request);
    // The reply is the connection's context, so this handler goes away with it. An abort ends in
    // finished with an error, which reports fetched(false).
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // A ticker file is a few lines: anything much bigger is not one.
        if (received > MaxFileBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void Tickers::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only an error-free 200 is accepted; any other outcome leaves the lists as they were.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        // The tickers stay empty for this run.
        emit fetched(false);
        return;
    }
    apply(store::decodeLegacyText(reply->readAll()));
    emit fetched(true);
}

void Tickers::apply(const QString& text)
{
    const net::TickerFile file = net::parseTickerFile(text);
    m_list1 = file.ticker1;
    m_list2 = file.ticker2;
    // The flag falls back to 0 when the file carries none.
    m_flag = static_cast<qint16>(file.announcementFlag.value_or(0));
    if (!m_list1.isEmpty()) {
        m_index1 = 0;
        show1(0);
    }
    if (!m_list2.isEmpty()) {
        m_index2 = 0;
        show2(0);
        // It scrolls in from the right edge.
        m_label2->move(m_window2 ? m_window2->width() : 0, m_label2->y());
    }
    if (file.asksForAnnouncement())
        Timer5->start();
}

void Tickers::Timer5Tick()
{
    Timer5->stop();
    emit announcementDue();
}

// ---- the two tickers ---------------------------------------------------------------------------

void Tickers::show1(int index)
{
    // The index must be valid for m_list1; both callers pass 0 or a wrapped index.
    const net::TickerEntry& e = m_list1.at(index);
    m_label1->setText(cut(e.caption, Ticker1Length));
    m_label1->adjustSize();
    // An entry without an address keeps the one shown before.
    if (e.address)
        m_address1 = *e.address;
}

void Tickers::show2(int index)
{
    const net::TickerEntry& e = m_list2.at(index);
    m_label2->setText(e.caption);
    m_label2->adjustSize();
    // Centres the label vertically. Worked example: window 20 high and label 14 high give y = 3.
    const int strip = m_window2 ? m_window2->height() : m_label2->height();
    m_label2->move(m_label2->x(), (strip - m_label2->height()) / 2);
    if (e.address)
        m_address2 = *e.address;
}

void Tickers::TGDT1Tick()
{
    if (m_list1.isEmpty())
        return;
    // Wraps to the start. Worked example: with 3 entries, index 2 is followed by 0.
    m_index1 = m_index1 < m_list1.size() - 1 ? m_index1 + 1 : 0;
    show1(m_index1);
}

void Tickers::TGDT2Tick()
{
    if (m_list2.isEmpty())
        return;
    // The label moves ScrollStep pixels left until its right edge is at or below ScrollEndGap. The
    // next entry then starts ScrollEndGap pixels inside the right edge.
    if (m_label2->x() + m_label2->width() > ScrollEndGap) {
        m_label2->move(m_label2->x() - ScrollStep, m_label2->y());
        return;
    }
    m_index2 = m_index2 < m_list2.size() - 1 ? m_index2 + 1 : 0;
    show2(m_index2);
    m_label2->move((m_window2 ? m_window2->width() : 0) - ScrollEndGap, m_label2->y());
}

void Tickers::setScrolling(bool on)
{
    // Either pointer may have gone null if its widget was destroyed; that widget is skipped.
    for (QWidget* w : {m_strip2.data(), m_window2.data()}) {
        if (!w)
            continue;
        w->setVisible(on);
        // Over the chips and the search box that tab 0 shows there.
        if (on)
            w->raise();
    }
    if (on)
        TGDT2->start();
    else
        TGDT2->stop();
}

// ---- pointing and clicking ---------------------------------------------------------------------

void Tickers::setUnderline(QLabel* label, bool on)
{
    QFont f = label->font();
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    label->setFont(f);
}

void Tickers::open(QLabel* label)
{
    // The underline is cleared before the address is handed to the desktop.
    setUnderline(label, false);
    const QUrl url = webAddress(label == m_label1 ? m_address1 : m_address2);
    // The address comes from the site: only a web page is opened, never a file or another scheme.
    if (url.isValid())
        platform::desktop().openUrl(url.toString());
}

bool Tickers::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Events on any other watched object pass through unchanged.
    if (label && (label == m_label1 || label == m_label2)) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            setUnderline(label, true);
            break;
        case QEvent::Leave:
            setUnderline(label, false);
            break;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // A release counts only for the left button inside the label, so pressing and then
            // dragging off the label opens nothing.
            if (e->button() == Qt::LeftButton && label->rect().contains(e->position().toPoint()))
                open(label);
            return true;
        }
        // Presses are swallowed as well as releases, so neither reaches the label's parent.
        case QEvent::MouseButtonPress:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumio
