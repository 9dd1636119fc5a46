// A stand-in chat window for desktop tests. Its window class and title come from the command line;
// it appends one JSON line per event to the record file: "ready" once mapped, "paste" with what
// the clipboard offered on Ctrl+V (formats, text, file URLs, image size, and the SHA-1 of the
// image/gif bytes when a GIF is offered as itself), "key" for any other key.
//
//   fake_chat --class TXGuiFoundation --caption 与张三聊天中 --record /tmp/rec.jsonl [--rect x,y,w,h]

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

QString argValue(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const int i = args.indexOf(name);
    return (i >= 0 && i + 1 < args.size()) ? args.at(i + 1) : fallback;
}

class ChatWindow : public QWidget {
public:
    explicit ChatWindow(QString recordPath) : m_recordPath(std::move(recordPath)) {}

    void record(const QJsonObject& o)
    {
        QFile f(m_recordPath);
        if (f.open(QIODevice::Append))
            f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_V && (e->modifiers() & Qt::ControlModifier)) {
            const QMimeData* m = QApplication::clipboard()->mimeData();
            QJsonObject o{{QStringLiteral("event"), QStringLiteral("paste")}};
            if (m) {
                o[QStringLiteral("formats")] = QJsonArray::fromStringList(m->formats());
                o[QStringLiteral("text")] = m->text();
                QStringList urls;
                for (const QUrl& u : m->urls())
                    urls << u.toString();
                o[QStringLiteral("urls")] = QJsonArray::fromStringList(urls);
                if (m->hasImage()) {
                    const QImage img = qvariant_cast<QImage>(m->imageData());
                    o[QStringLiteral("image")] = QStringLiteral("%1x%2").arg(img.width()).arg(img.height());
                }
                // An animated GIF survives only as its own bytes: record which bytes arrived.
                if (m->hasFormat(QStringLiteral("image/gif")))
                    o[QStringLiteral("gifSha1")] = QString::fromLatin1(
                        QCryptographicHash::hash(m->data(QStringLiteral("image/gif")), QCryptographicHash::Sha1).toHex());
            }
            record(o);
            return;
        }
        record({{QStringLiteral("event"), QStringLiteral("key")},
                {QStringLiteral("key"), e->key()},
                {QStringLiteral("text"), e->text()}});
    }
    void showEvent(QShowEvent*) override
    {
        QTimer::singleShot(0, this, [this] { record({{QStringLiteral("event"), QStringLiteral("ready")}}); });
    }

private:
    QString m_recordPath;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cls = argValue(args, QStringLiteral("--class"), QStringLiteral("TXGuiFoundation"));
    // On Wayland the class is the application id, which the toolkit takes from here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QGuiApplication::setDesktopFileName(cls);
    ChatWindow w(argValue(args, QStringLiteral("--record"), QStringLiteral("/dev/null")));
    w.setWindowTitle(argValue(args, QStringLiteral("--caption"), QStringLiteral("聊天")));
    const QStringList g = argValue(args, QStringLiteral("--rect"), QStringLiteral("300,200,500,400")).split(',');
    w.setGeometry(g.value(0).toInt(), g.value(1).toInt(), g.value(2).toInt(), g.value(3).toInt());

    // The class must be on the window before it is mapped: the window manager reads it then.
    w.winId();
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        QByteArray name = cls.toLocal8Bit();
        XClassHint hint{name.data(), name.data()};
        XSetClassHint(x11->display(), static_cast<Window>(w.winId()), &hint);
    }
    w.show();
    w.activateWindow();
    return app.exec();
}
