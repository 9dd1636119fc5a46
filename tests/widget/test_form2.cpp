// The tray window: its minute timer and its menu.

#include "lumio/shell/Form2.h"

#include <QSignalSpy>
#include <QtTest>

using namespace lumio;

class TestForm2 : public QObject {
    Q_OBJECT

private slots:
    void minuteTicksCountFromOneAndStopAfterTheFifth()
    {
        Form2 tray(nullptr, std::chrono::milliseconds(5));
        QSignalSpy ticks(&tray, &Form2::minuteTicked);
        tray.startTimers();
        QTRY_COMPARE(ticks.count(), 5);
        // The fifth tick stopped the timer: no sixth arrives however long the run lasts.
        QVERIFY(!ticks.wait(100));
        QList<int> counts;
        for (const auto& t : ticks)
            counts << t.at(0).toInt();
        QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 5}));
    }

    void noTicksWithoutAStart()
    {
        Form2 tray(nullptr, std::chrono::milliseconds(5));
        QSignalSpy ticks(&tray, &Form2::minuteTicked);
        QVERIFY(!ticks.wait(100));
    }
};

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
