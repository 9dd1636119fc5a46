#pragma once
// A library folder for the dialog tests: a real library file that the dialogs open through
// program(), a few categories, pictures and series, and helpers to press skin buttons and to
// answer the yes/no box.

#include "../unit/OrderingFixture.h"
#include "common/controls/UButton.h"
#include "common/ui/MM_TS.h"
#include "lumio/store/Program.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace dialog_test {

// Opens a new library in dir: categories 系列, 开心 (k1..k5) and 空; series A (a1, a2) and B (b1).
inline void makeLibrary(const QTemporaryDir& dir)
{
    using namespace ordering_fixture;
    store::shutdownLibrary();
    auto& program = lumio::program();
    program.AppFolder = dir.path() + QStringLiteral("/lib%1/").arg(QRandomGenerator::global()->generate());
    program.LibraryPath = program.AppFolder + QStringLiteral("dat.db");
    const store::LibraryScope library(program.LibraryPath);
    QVERIFY(library);
    SQLite::Transaction tx(store::LibraryConnection());
    for (const QString& c : {store::SeriesCategory, QStringLiteral("开心"), QStringLiteral("空")})
        addCategory(c);
    for (int i = 1; i <= 5; ++i)
        addPicture(QStringLiteral("开心"), i, QStringLiteral("k%1").arg(i));
    addPicture(store::SeriesCategory, 1, QStringLiteral("a1"), QStringLiteral("A"), 1);
    addPicture(store::SeriesCategory, 2, QStringLiteral("a2"), QStringLiteral("A"), 1);
    addPicture(store::SeriesCategory, 1, QStringLiteral("b1"), QStringLiteral("B"), 2);
    tx.commit();
}

// A left click on an image button's face, as the user gives it.
inline void click(lumio::UButton* button)
{
    auto* face = button->findChild<QLabel*>(QStringLiteral("pic1"));
    QVERIFY(face);
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(5, 5));
}

// Answers every yes/no box with its first button and records the texts shown.
class Notices {
public:
    Notices()
    {
        lumio::MM_TS::setResponder([this](lumio::MM_TS& box) {
            shown << box.LLB1->text();
            oneButton = oneButton && !box.UButton2->isVisible();
            click(box.UButton1);
        });
    }
    ~Notices() { lumio::MM_TS::setResponder({}); }
    QStringList shown;
    bool oneButton = true; // every box shown was a notice with its one button
};

} // namespace dialog_test
