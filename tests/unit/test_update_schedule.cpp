// When the main program checks for new emoticons by itself, with the day given.

#include "lumio/online/UpdateSchedule.h"

#include <QtTest>

using namespace lumio;

// Table-driven checks of updateCheckDue, which takes an XTGX value, the GXRQ date text and the
// day, and of the date-text helpers it relies on.
class TestUpdateSchedule : public QObject {
    Q_OBJECT

private slots:
    void due_data()
    {
        QTest::addColumn<int>("XTGX");
        QTest::addColumn<QString>("GXRQ");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("due");
        const QDate monday(2009, 3, 23);
        const QDate tuesday(2009, 3, 24);
        const QDate nextMonday(2009, 3, 30);
        const QDate fifteenth(2009, 4, 15);
        // An empty GXRQ counts as never checked, so a daily schedule is due.
        QTest::newRow("daily, never checked") << 0 << "" << tuesday << true;
        QTest::newRow("daily, checked yesterday") << 0 << "2009-3-23" << tuesday << true;
        QTest::newRow("daily, checked today") << 0 << "2009-3-24" << tuesday << false;
        // Leading zeros and slashes still match today, so the stored text is read as a date rather
        // than compared character by character.
        QTest::newRow("daily, today written with leading zeros") << 0 << "2009-03-24" << tuesday << false;
        QTest::newRow("daily, today written with slashes") << 0 << "2009/3/24" << tuesday << false;
        // Text that reads as no date never matches today, so the daily check runs.
        QTest::newRow("daily, unreadable date") << 0 << "yesterday" << tuesday << true;
        QTest::newRow("Mondays: last Monday, today Tuesday") << 1 << "2009-3-23" << tuesday << false;
        // With XTGX 1, a check is due only on a Monday not already checked; a week later the
        // stored Monday no longer matches.
        QTest::newRow("Mondays: last Monday, today the next Monday") << 1 << "2009-3-23" << nextMonday << true;
        QTest::newRow("Mondays: already checked this Monday") << 1 << "2009-3-23" << monday << false;
        QTest::newRow("Mondays: never checked, a Monday") << 1 << "" << monday << true;
        // A 15th stored from the month before does not block this month's check, since the whole
        // date is compared.
        QTest::newRow("the 15th: on the 15th") << 2 << "2009-3-15" << fifteenth << true;
        QTest::newRow("the 15th: another day") << 2 << "" << tuesday << false;
        QTest::newRow("the 15th: checked that day") << 2 << "2009-4-15" << fifteenth << false;
        QTest::newRow("never") << 3 << "" << monday << false;
        // Values outside 0 to 2, like 3 and -1, are never due.
        QTest::newRow("unknown value") << -1 << "" << fifteenth << false;
    }
    void due()
    {
        QFETCH(int, XTGX);
        QFETCH(QString, GXRQ);
        QFETCH(QDate, today);
        QTEST(updateCheckDue(XTGX, GXRQ, today), "due");
    }

    void dateText()
    {
        // Month and day are written without leading zeros, the form the rows store.
        QCOMPARE(settingDateText(QDate(2009, 3, 5)), QStringLiteral("2009-3-5"));
        QVERIFY(!datesDiffer(QStringLiteral("2009-8-30"), QStringLiteral(" 2009-08-30 ")));
        QVERIFY(datesDiffer(QStringLiteral("2009-8-30"), QStringLiteral("2009-8-31")));
        // Two empty texts still differ, so an unset date never counts as today.
        QVERIFY(datesDiffer(QString(), QString()));
    }
};

QTEST_GUILESS_MAIN(TestUpdateSchedule)
#include "test_update_schedule.moc"
