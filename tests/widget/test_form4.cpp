// The description editor on a real library with real picture files: what the openers fill in,
// the preview's place, texts stored as typed, series renames and the editing window's batch.

#include "DialogTestLibrary.h"
#include "lumio/editing/DialogRules.h"
#include "lumio/editing/Form4.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

using namespace lumio;
using namespace dialog_test;
using ordering_fixture::idOf;
using ordering_fixture::rows;
using ordering_fixture::state;

namespace {

// Writes a real picture of that size for the row labelled `label` and points its YTLJ at it.
void givePicture(const QString& label, QSize size, const QString& stored)
{
    const QString path = QDir::cleanPath(program().AppFolder + QString(stored).replace('\\', '/'));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "PNG"));
    SQLite::Statement q(store::LibraryConnection(), "UPDATE TX SET YTLJ=? WHERE SM=?");
    q.bind(1, stored.toStdString());
    q.bind(2, label.toStdString());
    QCOMPARE(q.exec(), 1);
}

// What the dialog showed when it opened.
struct Shown {
    QString tag, text;
    bool batch = false;
    bool picture = false;
    QRect place;
};

// Runs `open` with the dialog driven from inside: records what it shows, then types each of
// `texts` in turn and confirms it (a refused text leaves the dialog open for the next).
template <typename Open>
bool runDialog(Open open, const QStringList& texts, Shown& shown)
{
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Form4*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = {dialog->tag, dialog->Text2->text(), dialog->LLB1->isVisible(), dialog->AniGIF1->isVisible(),
                 dialog->AniGIF1->geometry()};
        for (const QString& text : texts) {
            dialog->Text2->setText(text);
            click(dialog->Picture4);
        }
    });
    return open();
}

} // namespace

class TestForm4 : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void init() { makeLibrary(m_tmp); }
    void cleanup() { store::shutdownLibrary(); }

    void panelRenamesOnePicture()
    {
        givePicture("k2", QSize(400, 300), "FACE\\200903\\k2.png");
        editing::PanelCell cell;
        cell.tag = QString::number(idOf("k2"));
        cell.description = "k2";
        const QString typed = "it's 50% \"ok\"";
        Shown shown;
        Notices notices;
        QVERIFY(runDialog([&] { return Form4::renameFromPanel(nullptr, cell); }, {typed}, shown));
        QCOMPARE(shown.tag, QString("ZJM"));
        QCOMPARE(shown.text, QString("k2"));
        QVERIFY(!shown.batch);
        QVERIFY(shown.picture);
        QCOMPARE(shown.place, QRect(0, 5, 238, 178)); // full width, centred vertically
        QCOMPARE(notices.shown, QStringList{editing::RenameDoneText});
        QVERIFY(notices.oneButton);
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='开心' ORDER BY XH"), (QStringList{"k1", typed, "k3", "k4", "k5"}));
    }

    void panelRenamesASeries()
    {
        givePicture("a1", QSize(40, 40), "FACE\\200903\\a1.png");
        editing::PanelCell cell;
        cell.tag = "XL";
        cell.seriesName = "A";
        cell.description = "a1";
        Shown shown;
        Notices notices;
        // A comma is kept as typed (the back history holds names as fields).
        QVERIFY(runDialog([&] { return Form4::renameFromPanel(nullptr, cell); }, {"Z,1"}, shown));
        QCOMPARE(shown.text, QString("A"));
        QCOMPARE(shown.place, QRect(99, 74, 40, 40)); // the cover at its natural size, in the middle
        QCOMPARE(notices.shown, (QStringList{editing::RenameDoneText}));
        QCOMPARE(state().last(), QString("系列: Z,1[a1 a2] B[b1]"));
    }

    void editorBatchAndPicturesNotShown()
    {
        // A batch: its caption, no picture, an empty box; every cell gets the text.
        Shown shown;
        Notices notices;
        const std::vector<editing::ItemRef> three{editing::pictureAt("开心", 1), editing::pictureAt("开心", 3),
                                                  editing::pictureAt("开心", 5)};
        QVERIFY(runDialog([&] { return Form4::renameFromEditor(nullptr, three, "ignored"); }, {"同"}, shown));
        QCOMPARE(shown.tag, QString("BJ"));
        QVERIFY(shown.batch);
        QVERIFY(!shown.picture);
        QCOMPARE(shown.text, QString());
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='开心' ORDER BY XH"), (QStringList{"同", "k2", "同", "k4", "同"}));

        // A picture stored outside the library folder is not shown; the rename works all the same.
        QImage outside(10, 10, QImage::Format_RGB32);
        outside.fill(Qt::blue);
        QVERIFY(outside.save(m_tmp.path() + "/outside.png", "PNG"));
        SQLite::Statement q(store::LibraryConnection(), "UPDATE TX SET YTLJ='..\\outside.png' WHERE SM='k4'");
        QCOMPARE(q.exec(), 1);
        QVERIFY(runDialog([&] { return Form4::renameFromEditor(nullptr, {editing::pictureAt("开心", 4)}, "k4"); },
                          {""}, shown));
        QCOMPARE(shown.text, QString("k4"));
        QVERIFY(!shown.picture);
        QCOMPARE(rows("SELECT SM FROM TX WHERE FL='开心' AND XH=4"), QStringList{""});
    }
};

QTEST_MAIN(TestForm4)
#include "test_form4.moc"
