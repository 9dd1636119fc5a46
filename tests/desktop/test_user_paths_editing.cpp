// The editing window as a person uses it: the real Lumio program, standalone on a real X server
// with openbox; the window is opened from the panel's edit button and driven with the pointer
// moved in small steps, real button presses, Ctrl held on the keyboard and keys: a category
// chosen, a selection deleted, a move, the pages, back and rename, categories added, moved and
// deleted. What happened is read where the user or the library sees it: the library file, the
// picture files, the windows X lists.

#include "LumioRun.h"
#include "SkinRects.h"
#include "TextInk.h"
#include "XUser.h"

#include "common/store/Settings.h"
#include "common/ui/Skin.h"
#include "common/ui/SkinLayout.h"
#include "lumio/editing/CategoryRules.h"
#include "lumio/editing/EditSelection.h"
#include "lumio/panel/MenuLayout.h"
#include "lumio/panel/PanelGrid.h"

#include <QFile>
#include <QScreen>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

// X headers after Qt's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace lumio;

namespace {

// The category the tests arrange: 60 pictures described 编辑1 … 编辑60, each its own picture file,
// all sharing one thumbnail file.
const QString TestCategory = QStringLiteral("编辑测试");
constexpr int TestPictures = 60;
const QString EditTitle = QStringLiteral("编辑表情");

// Ctrl held down on the X keyboard while it lives.
class CtrlHeld {
public:
    CtrlHeld() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display) {
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Control_L), True, CurrentTime);
            XSync(m_display, False);
        }
    }
    ~CtrlHeld()
    {
        if (m_display) {
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Control_L), False, CurrentTime);
            XSync(m_display, False);
            XCloseDisplay(m_display);
        }
    }
    CtrlHeld(const CtrlHeld&) = delete;
    CtrlHeld& operator=(const CtrlHeld&) = delete;

private:
    Display* m_display;
};

} // namespace

class TestUserPathsEditing : public QObject {
    Q_OBJECT

    LumioRun m_run;
    QString m_folder;
    XUser m_user;
    XUser::Window m_editor;

    QVariant value(const char* sql, const QVariantList& binds = {}) const { return m_run.value(sql, binds); }
    QStringList column(const char* sql, const QString& bind = {}) const
    {
        QStringList out;
        SQLite::Database d = m_run.db();
        SQLite::Statement q(d, sql);
        if (!bind.isNull())
            q.bind(1, bind.toStdString());
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString());
        return out;
    }
    QStringList categoryOrder() const { return column("SELECT SM FROM TX WHERE FL=? ORDER BY XH", TestCategory); }
    QStringList categories() const { return column("SELECT MC FROM FL ORDER BY XH"); }
    // Positions of the test category run 1..n.
    bool dense() const
    {
        return column("SELECT XH FROM TX WHERE FL=? ORDER BY XH", TestCategory) ==
               [this] {
                   QStringList n;
                   for (int i = 1; i <= categoryOrder().size(); ++i)
                       n << QString::number(i);
                   return n;
               }();
    }
    QString fileOf(int picture) const { return m_folder + QStringLiteral("FACE/edit/p%1.gif").arg(picture); }

    QPoint at(QPoint windowPos) const { return m_editor.rect.topLeft() + windowPos; }
    QPoint button(const char* name) const { return at(elementRect(skin::Form3, name).center()); }
    QPoint cell(int n) const { return at(PanelGrid::cellRect(n, editing::EditGridOrigin).center()); }
    // Chooses the last category of the list: a click on its first entry, then End.
    void chooseLastCategory()
    {
        const QRect list = elementRect(skin::Form3, "List1");
        m_user.click(at(list.topLeft() + QPoint(30, 9)));
        m_user.key("End");
        XUser::rest(300);
    }
    // Answers the yes/no box with its yes button.
    bool answerYes()
    {
        const auto box = m_user.waitForWindow(m_run.yesNoBox());
        if (!box)
            return false;
        m_user.click(LumioRun::yesNoButton(*box, "UButton1"));
        return m_user.waitUntilGone(m_run.yesNoBox());
    }

    // Renames the picture in cell `n` of the page shown with the rename button.
    void renameCell(int n, const QString& text)
    {
        m_user.click(cell(n));
        m_user.click(button("UButton5"));
        const auto dialog = m_user.waitForWindow(m_run.window(QStringLiteral("修改表情说明"), skin::Form4.size));
        QVERIFY(dialog);
        m_user.click(dialog->rect.topLeft() + elementRect(skin::Form4, "Text2").center());
        m_user.key("a", {"Control_L"});
        m_user.type(text);
        m_user.click(dialog->rect.topLeft() + elementRect(skin::Form4, "Picture4").center());
        QVERIFY(m_run.acknowledgeNotice(m_user));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.ok());
        QString why;
        QVERIFY2(m_run.prepare(&why), qPrintable(why));
        m_folder = m_run.folder();
        QVERIFY(m_run.addPictures(TestCategory, LumioRun::numbered(QStringLiteral("编辑%1"), TestPictures), "edit"));
        store::IniWrite("set", "TKWZ", "2"); // standalone: the panel shows at once
        QVERIFY(m_run.start());
    }
    void cleanup() { LumioRun::saveScreenOnFailure("user_paths_editing"); }

    void opensFromThePanelsEditButton()
    {
        const qint64 pid = m_run.pid();
        const auto panel = m_user.waitForWindow(
            [pid](const XUser::Window& w) { return w.pid == pid && w.title == "Lumio" && w.rect.size() == skin::Form1.size; },
            10000);
        QVERIFY(panel);
        m_user.click(panel->rect.topLeft() + elementRect(skin::Form1, "Image15").center());
        const auto editor = m_user.waitForWindow(m_run.window(EditTitle, skin::Form3.size));
        QVERIFY(editor);
        m_editor = *editor;
        // Centred on the screen, and one window only.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY((m_editor.rect.center() - screen.center()).manhattanLength() < 4);
        int shown = 0;
        for (const XUser::Window& w : m_user.windows())
            shown += w.pid == pid && w.title == EditTitle && w.viewable;
        QCOMPARE(shown, 1);
    }

    void deletesACtrlSelection()
    {
        chooseLastCategory();
        m_user.click(cell(1));
        {
            const CtrlHeld ctrl;
            m_user.click(cell(3));
            m_user.click(cell(5));
        }
        m_user.click(button("UButton6"));
        QVERIFY(answerYes());
        // 编辑2, 编辑4 and 编辑6 are gone with their picture files; the shared thumbnail stays.
        QTRY_COMPARE(categoryOrder().size(), TestPictures - 3);
        QCOMPARE(categoryOrder().mid(0, 5), QStringList({"编辑1", "编辑3", "编辑5", "编辑7", "编辑8"}));
        QVERIFY(dense());
        for (int gone : {2, 4, 6})
            QVERIFY2(!QFile::exists(fileOf(gone)), qPrintable(fileOf(gone)));
        QVERIFY(QFile::exists(fileOf(1)));
        const QString thumb = value("SELECT LJ FROM TX WHERE FL=? LIMIT 1", {TestCategory}).toString();
        QVERIFY(QFile::exists(m_folder + QString(thumb).replace('\\', '/')));
    }

    void deleteKeyAfterAnArrowKey()
    {
        m_user.click(cell(0));
        m_user.key("Right");
        m_user.key("Delete");
        QVERIFY(answerYes());
        QTRY_COMPARE(categoryOrder().mid(0, 3), QStringList({"编辑1", "编辑5", "编辑7"}));
        QVERIFY(dense());
    }

    void movesWithTheItemMenu()
    {
        const QPoint click = PanelGrid::cellRect(0, editing::EditGridOrigin).center();
        m_user.click(at(click), 3);
        const MenuSpec spec = editItemMenuSpec();
        const int entries = int(editItemMenuTable().size());
        const QSize size(spec.width, spec.vertical.top + entries * spec.vertical.step + spec.vertical.extra);
        const QPoint box = itemMenuPosition(click, size, skin::Form3.size);
        // 后移, the second entry.
        m_user.click(at(box + QPoint(spec.vertical.left + 12, spec.vertical.top + spec.vertical.step + 7)));
        QTRY_COMPARE(categoryOrder().mid(0, 3), QStringList({"编辑5", "编辑1", "编辑7"}));
        QVERIFY(dense());
    }

    void pagesBackAndRename()
    {
        // The next page, a rename there; back to the first page, a rename there.
        const QStringList before = categoryOrder();
        QVERIFY(before.size() > 54);
        m_user.click(button("UButton12"));
        renameCell(0, QStringLiteral("second"));
        QTRY_COMPARE(categoryOrder().at(54), QStringLiteral("second"));
        m_user.click(button("Image3"));
        renameCell(0, QStringLiteral("first"));
        QTRY_COMPARE(categoryOrder().at(0), QStringLiteral("first"));
        QCOMPARE(categoryOrder().mid(1, 53), before.mid(1, 53));
    }

    void addsMovesAndDeletesACategory()
    {
        const QStringList before = categories();
        m_user.click(button("UButton1"));
        const auto dialog = m_user.waitForWindow(m_run.window(QStringLiteral("添加分类"), skin::Form5.size));
        QVERIFY(dialog);
        m_user.click(dialog->rect.topLeft() + elementRect(skin::Form5, "Text1").center());
        m_user.type(QStringLiteral("NewCat"));
        m_user.click(dialog->rect.topLeft() + elementRect(skin::Form5, "Image1").center());
        QTRY_COMPARE(categories(), QStringList(before) << "NewCat");

        chooseLastCategory();
        m_user.click(button("UButton8"));
        QStringList moved = before;
        moved.insert(moved.size() - 1, QStringLiteral("NewCat"));
        QTRY_COMPARE(categories(), moved);

        m_user.click(button("UButton2"));
        QVERIFY(answerYes());
        QTRY_COMPARE(categories(), before);
        QCOMPARE(column("SELECT XH FROM FL ORDER BY XH").last().toInt(), before.size());
    }

    // The question before a category goes shows its whole text: its text area on the screen
    // holds every line the text has when laid out without a height limit. Asked to minimise it,
    // as a taskbar or the window menu does, it stays on the screen: hidden, it would still hold
    // the program. No keeps the category.
    void deleteCategoryQuestionShowsWholeAndStays()
    {
        const QStringList before = categories();
        chooseLastCategory();
        m_user.click(button("UButton2"));
        const auto box = m_user.waitForWindow(m_run.yesNoBox());
        QVERIFY2(box, "no question");
        XUser::rest(300); // drawn
        const QRect label = elementRect(skin::MM_TS, "LLB1");
        const int textBottom = LumioRun::yesNoButton(*box, "UButton1").y() - box->rect.top() -
                               elementRect(skin::MM_TS, "UButton1").height() / 2;
        const QImage shot = m_user.grab(QRect(box->rect.topLeft() + label.topLeft(),
                                              QSize(label.width(), textBottom - label.top())));
        const QImage whole = unclippedText(editing::DeleteCategoryQuestion, label.width(), skin::font(12));
        const auto shown = inkLines(shot, shot.rect());
        const auto full = inkLines(whole, whole.rect());
        QVERIFY2(sameLines(shown, full), qPrintable(QStringLiteral("%1 lines shown, %2 in the text, the last with %3 of %4 "
                                                                   "ink pixels")
                                                        .arg(shown.size())
                                                        .arg(full.size())
                                                        .arg(shown.isEmpty() ? 0 : shown.last().pixels)
                                                        .arg(full.isEmpty() ? 0 : full.last().pixels)));

        QVERIFY2(!m_user.asksToMinimise(box->id), "the box asks its window manager for a minimise button");
        m_user.minimise(box->id);
        XUser::rest(1000);
        const auto still = m_user.waitForWindow(m_run.yesNoBox(), 2000);
        QVERIFY2(still, "the question was minimised and left the program blocked");
        m_user.click(LumioRun::yesNoButton(*still, "UButton2"));
        QVERIFY(m_user.waitUntilGone(m_run.yesNoBox()));
        QCOMPARE(categories(), before);
    }

    // A notice takes Enter and Space, its one button, as well as a click.
    void noticesTakeEnterAndSpace()
    {
        m_user.click(button("UButton1"));
        const auto dialog = m_user.waitForWindow(m_run.window(QStringLiteral("添加分类"), skin::Form5.size));
        QVERIFY(dialog);
        for (const char* key : {"Return", "space"}) {
            m_user.click(dialog->rect.topLeft() + elementRect(skin::Form5, "Image1").center()); // OK with no name
            QVERIFY2(m_user.waitForWindow(m_run.yesNoBox()), "no notice");
            XUser::rest(200);
            m_user.key(key);
            QVERIFY2(m_user.waitUntilGone(m_run.yesNoBox(), 3000), key);
            QVERIFY(m_user.waitForWindow(m_run.window(QStringLiteral("添加分类"), skin::Form5.size), 0));
        }
        m_user.click(dialog->rect.topLeft() + elementRect(skin::Form5, "Image2").center());
        QVERIFY(m_user.waitUntilGone(m_run.window(QStringLiteral("添加分类"), skin::Form5.size)));
    }

    // The add-category dialog opens with the cursor in its name box: Enter confirms, Escape
    // cancels, each closing the dialog.
    void addCategoryDialogTakesEnterAndEscape()
    {
        const auto dialogWindow = m_run.window(QStringLiteral("添加分类"), skin::Form5.size);
        const QStringList before = categories();
        m_user.click(button("UButton1"));
        QVERIFY(m_user.waitForWindow(dialogWindow));
        m_user.type(QStringLiteral("EnterCat"));
        m_user.key("Return");
        QVERIFY(m_user.waitUntilGone(dialogWindow));
        QTRY_COMPARE(categories(), QStringList(before) << "EnterCat");

        m_user.click(button("UButton1"));
        QVERIFY(m_user.waitForWindow(dialogWindow));
        m_user.type(QStringLiteral("EscapeCat"));
        m_user.key("Escape");
        QVERIFY(m_user.waitUntilGone(dialogWindow));
        XUser::rest(300);
        QCOMPARE(categories(), QStringList(before) << "EnterCat");
        // The editing window is still open: the Escape was the dialog's.
        QVERIFY(m_user.waitForWindow(m_run.window(EditTitle, skin::Form3.size), 0));
    }

    void closes()
    {
        m_user.click(button("UButton11"));
        QVERIFY(m_user.waitUntilGone(m_run.window(EditTitle, skin::Form3.size)));
    }
};

QTEST_MAIN(TestUserPathsEditing)
#include "test_user_paths_editing.moc"
