#include "lumio/shell/F_GY.h"

#include "common/store/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/Skin.h"
#include "lumio/store/Program.h"
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>

namespace lumio {

namespace {

QLabel* makeLabel(QWidget* parent, const char* field, int pixelSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(field));
    label->setGeometry(skin::F_GY.field(field)->rect);
    label->setFont(skin::font(pixelSize));
    // The colour is written as six zero-padded hex digits, so 0x008000 gives "#008000" rather than
    // "#8000".
    label->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(skin::Olive, 6, 16, QLatin1Char('0')));
    return label;
}

// The attribution the licence of the default pictures asks for: the work, its makers, the licence
// and that the pictures were changed.
const QString LicenceText = QStringLiteral(
    "默认表情图片：<a href=\"https://github.com/jdecked/twemoji\">Twemoji</a>，© 2014–2021 Twitter，"
    "© 2022– Jason Sofonia &amp; Justine De Caires，"
    "<a href=\"https://creativecommons.org/licenses/by/4.0/\">CC-BY 4.0</a>；已转为位图并加了动画。");

} // namespace

F_GY::F_GY(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    initSkinResources();
    makeFixedDialog(this);
    setModal(true);
    setWindowTitle(QString::fromUtf8(skin::F_GY.title));
    setWindowIcon(QIcon(program().AppFolder + QStringLiteral("Images/tb.ico")));
    setFixedSize(skin::F_GY.size);
    // Painted at 0,0 on every paint; the labels lie over it with transparent backgrounds.
    m_background = skin::background(skin::F_GY);

    Version = makeLabel(this, "Version", 12);
    Version->setText(QStringLiteral("版本 %1").arg(QCoreApplication::applicationVersion()));
    Licence = makeLabel(this, "Licence", 11);
    Licence->setWordWrap(true);
    Licence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Licence->setTextFormat(Qt::RichText);
    Licence->setText(LicenceText);
    // The licence's links are pages of others, not of our site: straight to the browser.
    connect(Licence, &QLabel::linkActivated, this, [](const QString& link) { platform::desktop().openUrl(link); });

    auto* line = new QWidget(this);
    line->setGeometry(skin::F_GY.field("CopyrightLine")->rect);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    Label1 = makeLabel(line, "CopyrightLine", 12);
    Label1->setText(QStringLiteral("版权所有 © 2026 Lumio"));
    Label2 = makeLabel(line, "CopyrightLine", 12);
    const QString site = store::SiteBase();
    Label2->setTextFormat(Qt::RichText);
    // The address is escaped before it enters the rich text, and it serves as both the link target
    // and the shown text.
    Label2->setText(QStringLiteral("<a href=\"%1\" style=\"color: #0000FF;\">%1</a>").arg(site.toHtmlEscaped()));
    Label2->setCursor(Qt::PointingHandCursor);
    // The captured site is emitted; the clicked link's text is ignored.
    connect(Label2, &QLabel::linkActivated, this, [this, site] { emit siteRequested(site); });
    Label3 = makeLabel(line, "CopyrightLine", 12);
    Label3->setText(QStringLiteral("保留所有权利"));
    row->addStretch();
    row->addWidget(Label1);
    row->addWidget(Label2);
    row->addWidget(Label3);
    row->addStretch();
}

void F_GY::run(QWidget* owner, const std::function<void(const QString&)>& openSite)
{
    F_GY window(owner);
    if (openSite)
        connect(&window, &F_GY::siteRequested, &window, openSite);
    // exec() blocks until the dialog closes; the window lives on this stack frame, so the
    // connection ends with it.
    window.exec();
}

void F_GY::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void F_GY::showEvent(QShowEvent* event)
{
    centreOnOwner(this);
    QDialog::showEvent(event);
}

} // namespace lumio
