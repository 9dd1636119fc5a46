// The library's public classes and their C interface, on the capture of Capture.h.

#include "snaplet/Snaplet.h"

#include "common/log/Log.h"
#include "platform/Session.h"
#include "snaplet/Capture.h"

#include <QApplication>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace snaplet {

namespace {

// Units per second of `units` over `ticks` milliseconds, rounded half to even and kept within
// the 32 bits the values are given in.
std::int32_t perSecond(std::int64_t units, std::int64_t ticks)
{
    // Milliseconds are turned into seconds before dividing; for example, 3000 units over 1500 ms
    // gives 2000. Under the default rounding mode nearbyint rounds halves to even: 5 units over
    // 2000 ms gives 2.5, which becomes 2. Callers never pass zero ticks.
    const double value = std::nearbyint(static_cast<double>(units) / (static_cast<double>(ticks) / 1000.0));
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // The clamp comes before the cast because converting an out-of-range double to int32 is
    // undefined; 4e9 becomes INT32_MAX.
    return static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
}

// The application object ImgURL makes when its caller has none. It stays for the life of the
// process: the toolkit does not take a second one made after the first was destroyed.
QApplication* ownApplication()
{
    // These are static because QApplication keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "snaplet";
    static char* argv[] = {name, nullptr};
    // The platform is chosen when QApplication is constructed, so the override must be in the
    // environment before that.
    if (const QByteArray forced = platform::platformToForce([](const char* n) { return qgetenv(n); });
        !forced.isEmpty())
        qputenv("QT_QPA_PLATFORM", forced);
    // The toolkit would end the caller's process where it cannot open its platform.
    if (!platform::windowsCanOpenHere())
        throw Error(NoDisplayText.toStdString());
    // Created on the first call only; later calls return the same object.
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

} // namespace

void clsLumiGetImg::ImgURL(const std::string& url)
{
    // The library is checked before any application object is made, so a refusal creates nothing.
    const Located located = locateLibrary();
    if (!located.library)
        throw Error(located.refusal.toStdString());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        app = ownApplication();
    // A QCoreApplication made by the caller cannot show widgets.
    if (!qobject_cast<QApplication*>(app))
        throw Error("ImgURL needs a QApplication; the caller's application object shows no windows");
    // Widgets may only be used on the thread that owns the application object.
    if (QThread::currentThread() != app->thread())
        throw Error("ImgURL must be called on the thread of the application object");
    runAddWindow(*located.library, QString::fromStdString(url));
}

std::string clsLumiGetImg::UTF8EncodeURI(const std::string& szInput) const
{
    return snaplet::UTF8EncodeURI(QString::fromStdString(szInput)).toStdString();
}

std::u16string clsLumiGetImg::UTF8EncodeURI(const std::u16string& szInput) const
{
    return snaplet::UTF8EncodeURI(QString::fromStdU16String(szInput)).toStdU16String();
}

clsCount::clsCount(Clock clock)
    : m_clock(std::move(clock))
{
    // Ticks start where the meter is made, so that a Count without Clear measures from here.
    Clear();
}

std::int64_t clsCount::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void clsCount::Clear()
{
    m_countStart = m_countEnd = m_lastCount = m_speed = 0;
    // With all three ticks equal, TotalSpeed gives 0 and Speed gives the stored 0 until Count
    // moves the last tick.
    m_startTick = m_lastTick = m_speedTick = now();
}

void clsCount::setCountStart(std::int32_t value)
{
    // CountEnd moves too, so the speeds measure only what is counted after this.
    m_countStart = m_countEnd = value;
}

void clsCount::Count(std::int32_t lCount)
{
    // The addition is done unsigned so that it wraps instead of overflowing a signed value:
    // INT32_MAX plus 1 gives INT32_MIN.
    m_countEnd = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_countEnd) + static_cast<std::uint32_t>(lCount));
    m_lastTick = now();
}

std::int32_t clsCount::TotalSpeed() const
{
    if (m_lastTick == m_startTick)
        return 0;
    // The difference is taken in 64 bits; for example, 0 to 3000 units over ticks 0 to 1500 gives
    // 2000.
    return perSecond(std::int64_t{m_countEnd} - m_countStart, m_lastTick - m_startTick);
}

std::int32_t clsCount::Speed()
{
    // No Count since the last reading means there is no new interval, so the cached value is
    // returned.
    if (m_speedTick == m_lastTick)
        return m_speed;
    // For example, a last count of 1000, a count end of 5000 and ticks 2000 to 4000 give 4000
    // units over 2 s, which is 2000.
    m_speed = perSecond(std::int64_t{m_countEnd} - m_lastCount, m_lastTick - m_speedTick);
    // The next reading measures from here.
    m_speedTick = m_lastTick;
    m_lastCount = m_countEnd;
    return m_speed;
}

} // namespace snaplet

// ---- the C interface ----------------------------------------------------------------------------

struct snaplet_count {
    // The C handle is an opaque wrapper around the C++ meter.
    snaplet::clsCount meter;
};

namespace {

// Each thread keeps its own message; the pointer snaplet_last_error returns stays valid until that
// thread's next call changes it.
thread_local std::string lastError;

char* copyOut(const std::string& text)
{
    // malloc is used because the caller frees with snaplet_free, which calls std::free; the result
    // is null if allocation fails, and the +1 makes room for the terminator.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

extern "C" {

int snaplet_img_url(const char* url)
{
    // Cleared first, so a success leaves "".
    lastError.clear();
    // This is checked here because an Error from ImgURL maps to SNAPLET_NO_APPLICATION, and a
    // missing library needs its own code.
    const snaplet::Located located = snaplet::locateLibrary();
    if (!located.library) {
        lastError = located.refusal.toStdString();
        return SNAPLET_NO_LIBRARY;
    }
    try {
        // A null url becomes "" because building a std::string from null is undefined.
        snaplet::clsLumiGetImg().ImgURL(url ? url : "");
        return SNAPLET_OK;
    } catch (const snaplet::Error& e) {
        qCWarning(lcNet) << "ImgURL refused:" << e.what();
        lastError = e.what();
        return SNAPLET_NO_APPLICATION;
    } catch (const std::exception& e) {
        qCWarning(lcNet) << "ImgURL failed:" << e.what();
        lastError = e.what();
        return SNAPLET_FAILED;
    }
}

const char* snaplet_last_error(void)
{
    return lastError.c_str();
}

char* snaplet_utf8_encode_uri(const char* text)
{
    // A null text gives null, and nothing is allocated.
    if (!text)
        return nullptr;
    return copyOut(snaplet::clsLumiGetImg().UTF8EncodeURI(std::string(text)));
}

void snaplet_free(void* memory)
{
    std::free(memory);
}

snaplet_count* snaplet_count_new(snaplet_clock clock, void* context)
{
    snaplet::clsCount::Clock ticks;
    // Without a clock the function stays empty and the meter uses the steady clock; context is
    // captured as given and must outlive the meter.
    if (clock)
        ticks = [clock, context] { return clock(context); };
    // The handle must be released with snaplet_count_free.
    return new snaplet_count{snaplet::clsCount(std::move(ticks))};
}

void snaplet_count_free(snaplet_count* meter) { delete meter; }
// The meter functions do not check for null: meter must come from snaplet_count_new.
void snaplet_count_clear(snaplet_count* meter) { meter->meter.Clear(); }
int32_t snaplet_count_get_count_start(const snaplet_count* meter) { return meter->meter.CountStart(); }
void snaplet_count_set_count_start(snaplet_count* meter, int32_t value) { meter->meter.setCountStart(value); }
int32_t snaplet_count_count_end(const snaplet_count* meter) { return meter->meter.CountEnd(); }
void snaplet_count_count(snaplet_count* meter, int32_t amount) { meter->meter.Count(amount); }
int64_t snaplet_count_total_tick_count(const snaplet_count* meter) { return meter->meter.TotalTickCount(); }
int32_t snaplet_count_total_speed(const snaplet_count* meter) { return meter->meter.TotalSpeed(); }
int32_t snaplet_count_speed(snaplet_count* meter) { return meter->meter.Speed(); }
// Converts the bool to 1 or 0 for C.
int snaplet_count_new_speed(const snaplet_count* meter) { return meter->meter.NewSpeed() ? 1 : 0; }

} // extern "C"
