/*
 * Renders an SVG, usually from the controls resource, into a transparent pixmap at the highest
 * device pixel ratio among the screens. The resource is registered once, before the first render.
 */
#include "common/controls/SvgPixmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initControlsQrc()
{
    Q_INIT_RESOURCE(controls);
}

namespace lumio {

void initControlResources()
{
    // The static initialiser runs the registration only on the first call.
    static const bool done = (initControlsQrc(), true);
    Q_UNUSED(done);
}

qreal skinPixelRatio()
{
    qreal ratio = 1.0;
    if (qGuiApp) {
        ratio = qGuiApp->devicePixelRatio();
        // The largest ratio of all screens is used so one pixmap stays sharp on each of them;
        // without a GUI application the ratio is 1.0.
        for (const auto* screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
    }
    return ratio;
}

QPixmap svgPixmap(const QString& path, QSize size, qreal ratio)
{
    initControlResources();
    // A ratio of zero or below means "choose automatically".
    if (ratio <= 0)
        ratio = skinPixelRatio();
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    // Pixel size is the logical size times the ratio: 24x24 at ratio 2 gives 48x48 pixels, which
    // are shown as 24x24 logical.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace lumio
