// Renders every skinned window, the menu boxes and a sheet of all button faces to PNG files,
// so that the look can be reviewed without a desktop: lumio-screenshots <folder> [suffix].

#include "common/controls/UButton.h"
#include "common/controls/UsCmb.h"
#include "common/ui/MM_TS.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinnedFrame.h"
#include "lumio/editing/CategoryRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextStream>

using namespace lumio;

namespace {

// Output folder and file-name suffix, set once in main before any rendering; save joins them into
// every path.
QString g_folder;
QString g_suffix;

// What a user would typically see in a window's fields.
const QHash<QString, QString>& sampleTexts()
{
    static const QHash<QString, QString> texts{
        {"F_TJBQ/Text1", "仅支持 GIF JPG JPEG BMP 格式"},
        {"F_TJBQ/Text2", "开心"},
        {"F_BQSC/Text1", "仅支持 GIF JPG JPEG BMP格式"},
        {"F_BQSC/Text2", "大笑"},
        {"F_BQSC/Text3", "搞笑"},
        {"Form8/Text1", "/home/user/图片/表情/"},
        {"Form5/Text1", "我的收藏"},
        {"Form7/Text1", "12"},
        {"Form7/Text2", "3"},
        {"Form4/Text2", "哈哈哈"},
        {"F_FZD/Text1", "https://lumio.example/box/face/200903/smile.gif"},
        {"F_FZD/Text2", "[img]https://lumio.example/box/face/200903/smile.gif[/img][url=https://lumio.example]Lumio[/url]"},
        {"F_FZD/Text3", "<IMG src=\"https://lumio.example/box/face/200903/smile.gif\"><a href=\"https://lumio.example\" target=\"_blank\">Lumio</a>"},
        {"Snaplet.Form1/Text1", "https://example.org/img/cute.gif"},
        {"MM_TS/LLB1", "确定要删除这个表情吗？"},
        {"frmMain/Label1", "QQ表情已经有更新，点击[开始下载]开始更新"},
    };
    return texts;
}

void fillField(const skin::WindowSkin& skin, const skin::Field& field, QWidget* widget)
{
    // Key is "window name/field name", e.g. window F_BQSC and field Text2 give "F_BQSC/Text2"; a
    // field missing from the table gets an empty string.
    const QString key = QStringLiteral("%1/%2").arg(skin.name, field.name);
    const QString text = sampleTexts().value(key);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
        // Moving the cursor back to the start keeps the beginning of a long text visible rather
        // than its end.
        edit->setCursorPosition(0);
    }
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // An empty sample leaves the label's own skin text in place, so the percent check below
        // also sees skin captions.
        if (!text.isEmpty())
            label->setText(text);
        // The updater's percentages end at a fixed right edge.
        if (label->text().endsWith('%'))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->addItems({"系列", "默认分类", "搞笑", "可爱", "动物", "节日", "我的收藏"});
        // Row 1 is selected, so the highlight falls on the second entry.
        list->setCurrentRow(1);
    } else if (auto* cmb = qobject_cast<UsCmb*>(widget)) {
        // Combos narrower than 60 px get pages 1 to 5; wider ones get the category prompt and one
        // category.
        if (field.rect.width() < 60) {
            for (int page = 1; page <= 5; ++page)
                cmb->AddItem(QString::number(page));
            cmb->setText("1");
        } else {
            cmb->AddItem("请选择分类");
            cmb->AddItem("默认分类");
            cmb->setText("请选择分类");
        }
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        const QString name = QString::fromLatin1(field.name);
        // In the Opt3 group only "Opt3(1)" is checked; in every other group the option whose name
        // ends in "(0)" is checked, e.g. "Opt1(0)" on and "Opt1(1)" off.
        radio->setChecked(name.startsWith("Opt3") ? name == "Opt3(1)" : name.endsWith("(0)"));
        // Each group of options is exclusive on its own.
        radio->setAutoExclusive(false);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        // Only the field named Check1 is ticked; every other checkbox stays unchecked.
        check->setChecked(QString::fromLatin1(field.name) == "Check1");
    }
}

// Bars are drawn by the updater; here an outline and a part-filled bar stand in for them.
class BarPreview : public QWidget {
public:
    using QWidget::QWidget;
    // Filled share of the bar, 0 to 100; nothing in this tool changes it from 40.
    int percent = 40;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(0x78, 0x9E, 0x2F));
        // Shrinking by one pixel keeps the outline's right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The fill starts 3 px in and 2 px down; multiplying before dividing keeps integer
        // precision, e.g. a 106-px bar at 40 gives (100 * 40) / 100 = 40 px.
        painter.fillRect(QRect(3, 2, (width() - 6) * percent / 100, height() - 4), QColor(0x80, 0x80, 0xFF));
    }
};

QImage masked(QWidget* window)
{
    const QPixmap shot = window->grab();
    // Starting transparent means pixels outside the window mask stay see-through in the PNG.
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(shot.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With no mask the whole shot is drawn, since clipping to an empty region would paint nothing.
    if (!window->mask().isEmpty())
        painter.setClipRegion(window->mask());
    painter.drawPixmap(0, 0, shot);
    return image;
}

bool save(const QImage& image, const QString& name)
{
    // For example, folder "shots", name "Form1" and suffix "-b" give shots/Form1-b.png.
    const QString path = QDir(g_folder).filePath(name + g_suffix + ".png");
    const bool ok = image.save(path);
    // A failed write is reported but does not stop the run; callers ignore the result.
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

// One window as a user would see it at rest.
QWidget* dress(const skin::WindowSkin& skin)
{
    // The caller owns the returned top-level widget and must delete it.
    auto* window = new QWidget;
    auto* frame = new SkinnedFrame(window, skin);
    for (const auto& field : skin.fields) {
        QWidget* widget;
        // Bar fields get a preview placed at the field's rect; all other kinds are built by the
        // frame.
        if (field.kind == skin::FieldKind::Bar)
            widget = new BarPreview(window), widget->setGeometry(field.rect);
        else
            widget = frame->createField(field);
        fillField(skin, field, widget);
    }
    // Only the panel window gets a caption on its ticker picture.
    if (skin.name == QStringLiteral("Form1")) {
        // ticker 1 with a caption, as the panel shows it once the ticker file is read
        auto* ticker = new QLabel(QStringLiteral("欢迎使用 Lumio 表情"), frame->picture("PGDT2"));
        ticker->setStyleSheet("color: #FF6633; background: transparent;");
        ticker->setFont(skin::font(12));
        // The geometry is relative to the PGDT2 picture, the label's parent.
        ticker->setGeometry(14, 1, 128, 17);
    }
    window->show();
    return window;
}

void renderWindows()
{
    // Each window is dressed, saved and deleted before the next, so only one is alive at a time.
    for (const auto* skin : skin::allWindows()) {
        QWidget* window = dress(*skin);
        save(masked(window), QString::fromLatin1(skin->name));
        delete window;
    }
    // the notice form of the yes/no box
    MM_TS notice;
    notice.LLB1->setText("表情已经复制到剪贴板");
    // Switches the box to its notice form after its text is set and before it is shown and
    // grabbed.
    notice.makeNotice();
    notice.show();
    save(masked(&notice), "MM_TS-notice");
    // the yes/no box grown to its longest question
    MM_TS longQuestion;
    longQuestion.LLB1->setText(editing::DeleteCategoryQuestion);
    longQuestion.show();
    save(masked(&longQuestion), "MM_TS-long");
    // the done panel of the add window
    QWidget* add = dress(skin::F_TJBQ);
    // Raising puts the done panel above the fields that were created after it, so it covers them
    // in the shot.
    auto* done = add->findChild<QWidget*>("Pict1");
    done->show();
    done->raise();
    save(masked(add), "F_TJBQ-done");
    delete add;
}

// The menu boxes of the panel, each with its icon strip and its entries, over the panel.
void renderMenus()
{
    struct Menu {
        const char* name;
        // top is the first entry's y, step the spacing between entries, extra the space below the
        // last; strip selects the icon strip.
        int width, strip, left, top, step, extra;
        QStringList entries;
    };
    const QList<Menu> menus{
        {"system", 100, 0, 30, 8, 18, 0, QString("使用帮助,系统设置,更新QQ表情,检查更新,关于我们,访问官网,意见建议,赞助(谢谢)").split(',')},
        {"links", 87, 1, 29, 6, 18, 0, QString("QQ头像,QQ网名,QQ皮肤,QQ技巧,QQ安全,QQ贺卡,QQ空间,QQ非主流").split(',')},
        {"modes", 88, 2, 30, 8, 16, 4, QString("右侧,左侧,独立运行").split(',')},
        {"item", 93, 4, 30, 8, 18, 1, QString("前移,后移,移动到,准确定位,复制,复制到,删除,重命名").split(',')},
    };
    QWidget* panel = dress(skin::Form1);
    int x = 8;
    int y = 80;
    for (const auto& menu : menus) {
        auto* box = new QWidget(panel);
        box->setAutoFillBackground(true);
        box->setStyleSheet("background: white;");
        // For example, system: 8 + 8 * 18 + 0 = 152 px high; modes: 8 + 3 * 16 + 4 = 60 px.
        const int height = menu.top + menu.entries.size() * menu.step + menu.extra;
        box->setGeometry(x, y, menu.width, height);
        auto* frame = new QLabel(box);
        frame->setGeometry(0, 0, menu.width, height);
        frame->setStyleSheet("border: 1px solid #6CA22B; background: transparent;");
        auto* inner = new QLabel(box);
        // The inner border sits 2 px inside the 1-px outer frame.
        inner->setGeometry(2, 2, menu.width - 3, height - 3);
        inner->setStyleSheet("border: 2px solid #CADE1F; background: transparent;");
        auto* strip = new QLabel(box);
        strip->setPixmap(skin::menuStrip(menu.strip));
        strip->move(skin::MenuStripPos);
        strip->adjustSize();
        for (int i = 0; i < menu.entries.size(); ++i) {
            auto* entry = new QLabel(menu.entries[i], box);
            entry->setFont(skin::font(skin::MenuEntryPixelSize));
            // The first entry is drawn with the highlight background and border; the rest are
            // plain.
            entry->setStyleSheet(i == 0 ? "color: #879617; background: #DBEE81; border: 1px solid #879617;"
                                        : "color: #879617; background: transparent;");
            entry->adjustSize();
            entry->move(menu.left, menu.top + i * menu.step);
        }
        box->show();
        // two by two, so that no box hides another
        x += 130;
        // x runs 8, then 138, then 268, which is over 200, so it wraps to 8 and y moves to 250;
        // four menus give two rows of two.
        if (x > 200) {
            x = 8;
            y += 170;
        }
    }
    save(masked(panel), "Form1-menus");
    delete panel;
}

// Every element's three pictures side by side, window by window.
void renderButtonSheet()
{
    const int rowHeight = 62;
    int rows = 0;
    // The first pass counts rows so the sheet can be sized before drawing; Picture elements are
    // skipped in both passes so the counts match.
    for (const auto* skin : skin::allWindows())
        for (const auto& e : skin->elements)
            if (e.kind != skin::ElementKind::Picture)
                ++rows;
    const qreal ratio = qApp->devicePixelRatio();
    // The image is allocated in device pixels and tagged with the ratio, so drawing uses logical
    // coordinates; e.g. 10 rows at ratio 2 give 1120 × 1260 pixels.
    QImage sheet(QSize(560, rows * rowHeight + 10) * ratio, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(0xF7, 0xFA, 0xEE));
    QPainter painter(&sheet);
    painter.setFont(skin::font(11));
    int y = 6;
    for (const auto* skin : skin::allWindows()) {
        for (const auto& e : skin->elements) {
            if (e.kind == skin::ElementKind::Picture)
                continue;
            const auto faces = skin::faces(e);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            painter.drawText(QRect(6, y, 150, rowHeight - 6), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("%1 %2").arg(skin->name, e.name));
            int fx = 160;
            for (const auto* face : {&faces.normal, &faces.hover, &faces.disabled}) {
                // Each face is centred vertically in the row's 56 usable pixels; the three faces
                // sit at x 160, 290 and 420.
                painter.drawPixmap(fx, y + (rowHeight - 6 - e.rect.height()) / 2, *face);
                fx += 130;
            }
            y += rowHeight;
        }
    }
    // The painter is ended before saving so that all drawing is in the image.
    painter.end();
    save(sheet, "buttons");
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform cannot raise windows or set masks; the masks are applied to the
    // pictures here, so its complaints are noise.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Only messages with this prefix are dropped; every other message still goes to stderr.
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            QTextStream(stderr) << message << "\n";
        // Fatal messages still end the program, as they would without a custom handler.
        if (type == QtFatalMsg)
            abort();
    });
    QApplication app(argc, argv);
    // Skin resources are loaded before any window is dressed.
    initSkinResources();
    const QStringList args = app.arguments();
    // With no arguments the folder defaults to "screenshots" and the suffix is empty.
    g_folder = args.value(1, QStringLiteral("screenshots"));
    g_suffix = args.value(2);
    // mkpath creates missing parent folders and also succeeds if the folder already exists.
    QDir().mkpath(g_folder);
    renderWindows();
    renderMenus();
    renderButtonSheet();
    // Returns 0 even when some files failed to save.
    return 0;
}
