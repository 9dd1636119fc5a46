// Whether the site answers, asked of real servers on loopback: the demo site, a site with nothing
// at its address (an error status is still the site), a closed port and a server that never
// answers. The demo site serves the very tool pages the program ships.

#include "lumio/companions/ShippedPages.h"
#include "lumio/companions/SiteCheck.h"
#include "SiteHarness.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumio;

class TestSiteCheck : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PrivateSite m_demo;

    // The answers a check gave, in order ("yes" / "no").
    struct Answers : QStringList {
        std::function<void(bool)> record()
        {
            return [this](bool reachable) { append(reachable ? QStringLiteral("yes") : QStringLiteral("no")); };
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_demo.start(m_dir.path() + QStringLiteral("/demo"), {QStringLiteral("--demo")}));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("demo site") << "demo" << "yes";
        QTest::newRow("empty site, 404 at its address") << "empty" << "yes";
        QTest::newRow("closed port") << "closed" << "no";
        QTest::newRow("server that never answers") << "silent" << "no";
    }
    void answers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        PrivateSite empty;
        QTcpServer silent; // accepts the connection and never says a word
        QUrl address;
        if (kind == QLatin1String("demo")) {
            address = QUrl(m_demo.address());
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(empty.start(m_dir.path() + QStringLiteral("/empty")));
            address = QUrl(empty.address());
        } else {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            address = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
            if (kind == QLatin1String("closed"))
                silent.close();
        }
        SiteCheck check(nullptr, 500);
        Answers answers;
        check.check(address, answers.record());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
        QCOMPARE(answers.first(), expected);
    }

    // Only the last click counts: a check still waiting is replaced, and never answers.
    void newCheckReplacesOneStillWaiting()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SiteCheck check(nullptr, 500);
        Answers first;
        Answers second;
        check.check(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort())), first.record());
        QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
        QTcpSocket* waiting = silent.nextPendingConnection();
        check.check(QUrl(m_demo.address()), second.record());
        QTRY_COMPARE_WITH_TIMEOUT(second, QStringList{"yes"}, 10000);
        // The first request is given up (its connection closed), and what is left of it says nothing.
        QTRY_COMPARE_WITH_TIMEOUT(waiting->state(), QAbstractSocket::UnconnectedState, 5000);
        QCoreApplication::processEvents();
        QVERIFY(first.isEmpty());
    }

    // One set of tool pages: what the demo site serves is what the program ships.
    void demoServesTheShippedToolPages()
    {
        auto client = m_demo.client();
        const QStringList names = shippedToolPageNames();
        QVERIFY(names.size() >= 9);
        for (const QString& name : names) {
            const auto result = client.Get((QStringLiteral("/") + ToolPagesFolder + name).toStdString().c_str());
            QVERIFY2(result && result->status == 200, qPrintable(name));
            QCOMPARE(QByteArray::fromStdString(result->body), shippedToolPageBytes(name));
        }
    }
};

QTEST_GUILESS_MAIN(TestSiteCheck)
#include "test_site_check.moc"
