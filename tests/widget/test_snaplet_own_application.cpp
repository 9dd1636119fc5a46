// ImgURL called by a program without any application object of the toolkit: the library makes
// its own on the calling thread, shows its add window modally and returns once it has closed.
// A helper thread plays the user and closes the window.

#include "snaplet/Snaplet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QFile library(home.filePath("dat.db"));
    if (!library.open(QIODevice::WriteOnly))
        return 1;
    {
        QSettings record(home.filePath("config/Lumio/Lumio.conf"), QSettings::IniFormat);
        record.setValue("路径/MDB", library.fileName());
    }

    std::atomic<bool> closed = false;
    QString title;
    std::thread user([&] {
        // Wait for the library's application object, then close its modal window once it shows.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!QCoreApplication::instance() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
            auto* poll = new QTimer(QCoreApplication::instance());
            QObject::connect(poll, &QTimer::timeout, [&, poll] {
                if (QWidget* window = QApplication::activeModalWidget()) {
                    title = window->windowTitle();
                    poll->stop();
                    window->close();
                    closed = true;
                }
            });
            poll->start(50);
        });
    });
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "an application object existed before the call\n");
        return 1;
    }
    try {
        snaplet::clsLumiGetImg().ImgURL("http://127.0.0.1:9/a.gif");
    } catch (const snaplet::Error& e) {
        std::fprintf(stderr, "ImgURL refused: %s\n", e.what());
        user.join();
        return 1;
    }
    user.join();
    if (!closed || title != QStringLiteral("添加网络图片") || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "the add window was not shown by the library's own application (title '%s')\n",
                     qPrintable(title));
        return 1;
    }
    std::printf("ImgURL ran its own application and returned after its window closed\n");
    return 0;
}
