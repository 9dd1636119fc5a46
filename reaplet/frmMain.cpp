/*
 * Builds the updater window from its skin and drives it from the Updater's signals. The count
 * picks a status text, the start button or an automatic run starts the update, and the page and
 * item signals move the two bars. The Mode given at construction decides whether a count with no
 * news, or a finished update, ends the program. start() must run after show(), because it defers
 * the count to the event loop. Each way out (the close mark, end() or a close from outside) stops
 * the updater, and m_ending makes sure finished() is emitted once.
 */
#include "reaplet/frmMain.h"

#include "common/controls/UButton.h"
#include "common/store/Settings.h"
#include "common/store/UpdaterLock.h"
#include "common/ui/MessageBox.h"
#include "common/ui/SkinnedFrame.h"
#include "platform/Desktop.h"
#include "reaplet/Updater.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace reaplet {

namespace {

constexpr QRgb StatusColour = 0xFF662C;
constexpr QRgb PercentColour = 0x879313;
constexpr QRgb BarOutline = 0x789E2F;
constexpr QRgb PageFill = 0x8080FF;   // `Label2`
constexpr QRgb ImportFill = 0xFF8080; // `Label7`
// The fills stand 3 pixels right of and 2 below the outline's corner, 13 pixels high.
constexpr QPoint FillOffset{3, 2};
constexpr int FillHeight = 13;

const QString StatusNews = QStringLiteral("QQ表情已经有更新，点击[开始下载]开始更新");
const QString StatusNothing = QStringLiteral("暂时没有新内容更新");
const QString NoDataMessage = QStringLiteral("当前没有数据可供更新或者网络连接错误，可尝试再次连接");
const QString CloseQuestion =
    QStringLiteral("正在更新表情，中断表情更新将有可能会造成数据更新不全，确定要关闭吗？");

// Creates the skin's named field and sets its text colour as a six-digit, zero-padded hexadecimal
// stylesheet value. The skin must hold a field of that name.
QLabel* label(lumio::SkinnedFrame& frame, const char* name, QRgb colour, Qt::Alignment align)
{
    auto* made = static_cast<QLabel*>(frame.createField(*frame.field(name)));
    made->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(colour, 6, 16, QLatin1Char('0')));
    made->setAlignment(align | Qt::AlignVCenter);
    return made;
}

} // namespace

ProgressBar::ProgressBar(QWidget* parent, QRgb fill)
    : QWidget(parent), m_fill(fill)
{
}

void ProgressBar::setFillWidth(int width)
{
    // Out-of-range widths are clamped: -4 gives 0, and 300 gives BarFullWidth, which is 261 - 6 =
    // 255. update() then schedules the repaint.
    m_fillWidth = qBound(0, width, BarFullWidth);
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgb(BarOutline));
    // The outline is pulled in by one pixel at the right and bottom, since a rectangle drawn with
    // the pen covers its width plus one. The fill is painted over it at FillOffset.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(FillOffset, QSize(m_fillWidth, FillHeight)), QColor::fromRgb(m_fill));
}

frmMain::frmMain(const QString& appFolder, Mode mode, QWidget* parent)
    : QWidget(parent)
    , m_frame(new lumio::SkinnedFrame(this, lumio::skin::reaplet::frmMain))
    , m_updater(new Updater(appFolder, this))
    , m_mode(mode)
{
    setWindowTitle(store::UpdaterCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Label1 = label(*m_frame, "Label1", StatusColour, Qt::AlignLeft);
    Label4 = label(*m_frame, "Label4", PercentColour, Qt::AlignRight);
    Label6 = label(*m_frame, "Label6", PercentColour, Qt::AlignRight);
    Shape1 = new ProgressBar(this, PageFill);
    Shape1->setGeometry(m_frame->field("Shape1")->rect);
    Shape3 = new ProgressBar(this, ImportFill);
    Shape3->setGeometry(m_frame->field("Shape3")->rect);
    Check1 = static_cast<QCheckBox*>(m_frame->createField(*m_frame->field("Check1")));
    UButton1 = m_frame->button("UButton1");
    Image1 = m_frame->button("Image1");
    Image6 = m_frame->button("Image6");

    connect(UButton1, &lumio::UButton::Click, this, &frmMain::onStartClicked);
    connect(Image1, &lumio::UButton::Click, this, &QWidget::showMinimized);
    connect(Image6, &lumio::UButton::Click, this, &frmMain::onCloseMark);
    connect(m_frame->button("Img(0)"), &lumio::UButton::Click, this,
            [] { platform::desktop().openUrl(store::FaceSite()); });
    connect(m_frame->button("Img(1)"), &lumio::UButton::Click, this,
            [] { platform::desktop().openUrl(store::SiteBase()); });
    connect(Check1, &QCheckBox::clicked, this, [](bool on) { setAutomaticUpdateChosen(on); });

    connect(m_updater, &Updater::counted, this, &frmMain::onCounted);
    connect(m_updater, &Updater::nothingNew, this, [this] {
        // An automatic run ends quietly here. Otherwise the user is told, and the start button can
        // be tried again.
        if (m_mode == Mode::Automatic)
            return end();
        lumio::messages::information(this, NoDataMessage);
        UButton1->setEnabled(true);
    });
    connect(m_updater, &Updater::pageStarted, this, [this](int page, int pages) {
        Shape1->setFillWidth(pageFill(page, pages));
        Label4->setText(pageLabel(page, pages));
    });
    connect(m_updater, &Updater::itemHandled, this, [this](int index, int count) {
        const ImportStep step = importStep(index, count);
        // Steps that change nothing, as with a single item, leave both the bar and the label as
        // they are.
        if (!step.changes)
            return;
        Shape3->setFillWidth(step.fill);
        Label6->setText(step.label);
    });
    connect(m_updater, &Updater::completed, this, &frmMain::onCompleted);
    // After a stop the button is enabled again, so that a new update can be started.
    connect(m_updater, &Updater::stopped, this, [this] { UButton1->setEnabled(true); });

    // Centres the window on the primary screen's available area. With no screen the window keeps
    // its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::start()
{
    Label1->clear();
    Label6->setText(QStringLiteral("0%"));
    // The import bar starts with a fill one pixel wide, not an empty one.
    Shape3->setFillWidth(1);
    Check1->setChecked(automaticUpdateChosen());
    // The window paints before the library and the site are asked.
    QTimer::singleShot(0, this, [this] {
        // Categories are fixed up before CountNewItems. Its counted or nothingNew signal then
        // drives the window.
        m_updater->fixUpCategories();
        m_updater->CountNewItems();
    });
}

void frmMain::onCounted(int pages)
{
    // Any positive count is news. Zero or less falls through to the other branch.
    if (pages > 0) {
        Label1->setText(StatusNews);
        // An automatic run starts at once, through the same guarded path as the button.
        if (m_mode == Mode::Automatic)
            onStartClicked();
        return;
    }
    if (m_mode == Mode::Automatic)
        return end();
    Label1->setText(StatusNothing);
}

void frmMain::onStartClicked()
{
    // A second start while an update runs, whether from a click or an automatic run, does nothing.
    if (m_updater->UpdateRunning())
        return;
    Label1->hide();
    // The button stays disabled until completed, stopped or nothingNew enables it again.
    UButton1->setEnabled(false);
    m_updater->StartUpdate();
}

void frmMain::onCompleted()
{
    UButton1->setEnabled(true);
    const UpdateOutcome& outcome = m_updater->outcome();
    // Only a complete update sets the import label to CompleteLabel. Otherwise the label keeps the
    // last step it reached.
    if (outcome.complete())
        Label6->setText(CompleteLabel);
    lumio::messages::information(this, completionMessage(outcome));
    // In mode "0" the program ends once the message call has returned.
    if (m_mode == Mode::CloseWhenDone)
        end();
}

void frmMain::onCloseMark()
{
    // With no update running, the close mark ends the program at once.
    if (m_updater->UpdateRunning()) {
        // The question is the interruption: nothing more is fetched or imported while it is open.
        m_updater->pause();
        if (lumio::messages::question(this, CloseQuestion) != QMessageBox::Yes)
            return m_updater->resume();
        m_updater->stop();
        UButton1->setEnabled(true);
    }
    end();
}

void frmMain::end()
{
    // m_ending is set before close(), so the closeEvent that close() runs does not emit finished()
    // a second time.
    m_ending = true;
    close();
    emit finished();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Closed from the taskbar or the window manager: the update stops after the page it is on.
    m_updater->stop();
    event->accept();
    // Only a close from outside emits here. end() emits after its own close() has returned.
    if (!m_ending) {
        m_ending = true;
        emit finished();
    }
}

} // namespace reaplet
