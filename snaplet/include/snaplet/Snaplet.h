/* Snaplet: adds a picture from the web to the user's Lumio library.
 *
 * C++: snaplet::clsLumiGetImg (ImgURL, UTF8EncodeURI) and snaplet::clsCount.
 * C:   the snaplet_* functions below, for any language that can call C (Python's ctypes, ...).
 * Build against it with `pkg-config --cflags --libs snaplet`. Texts are UTF-8. */
#ifndef SNAPLET_SNAPLET_H
#define SNAPLET_SNAPLET_H

#include <stdint.h>

#if defined(SNAPLET_BUILDING)
#define SNAPLET_API __attribute__((visibility("default")))
#else
#define SNAPLET_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of snaplet_img_url. */
enum {
    SNAPLET_OK = 0,
    SNAPLET_NO_LIBRARY = 2, /* the location record names no library: no window was shown */
    SNAPLET_NO_APPLICATION = 3, /* the caller's application object cannot show windows */
    SNAPLET_FAILED = 1 /* anything else; snaplet_last_error says what */
};

/* Shows the add window for the picture at url and returns when it has closed. Without an
 * application object of the toolkit the library runs its own on the calling thread. */
SNAPLET_API int snaplet_img_url(const char* url);
/* The reason of the last failed call on this thread, "" when there was none. */
SNAPLET_API const char* snaplet_last_error(void);
/* UTF8EncodeURI of text; free the result with snaplet_free. NULL for a NULL text. */
SNAPLET_API char* snaplet_utf8_encode_uri(const char* text);
SNAPLET_API void snaplet_free(void* memory);

/* clsCount: a transfer-speed meter. The clock gives milliseconds that never go back; NULL takes
 * the system's monotonic clock. */
typedef struct snaplet_count snaplet_count;
typedef int64_t (*snaplet_clock)(void* context);
SNAPLET_API snaplet_count* snaplet_count_new(snaplet_clock clock, void* context);
SNAPLET_API void snaplet_count_free(snaplet_count* meter);
SNAPLET_API void snaplet_count_clear(snaplet_count* meter);
SNAPLET_API int32_t snaplet_count_get_count_start(const snaplet_count* meter);
SNAPLET_API void snaplet_count_set_count_start(snaplet_count* meter, int32_t value);
SNAPLET_API int32_t snaplet_count_count_end(const snaplet_count* meter);
SNAPLET_API void snaplet_count_count(snaplet_count* meter, int32_t amount);
SNAPLET_API int64_t snaplet_count_total_tick_count(const snaplet_count* meter);
SNAPLET_API int32_t snaplet_count_total_speed(const snaplet_count* meter);
SNAPLET_API int32_t snaplet_count_speed(snaplet_count* meter);
SNAPLET_API int snaplet_count_new_speed(const snaplet_count* meter);

#ifdef __cplusplus
} /* extern "C" */

#include <functional>
#include <stdexcept>
#include <string>

namespace snaplet {

// Why ImgURL could not show its window (no library recorded, no usable application object).
class SNAPLET_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// clsLumiGetImg: the add window for a picture on the web, and the percent-encoder.
class SNAPLET_API clsLumiGetImg {
public:
    // Shows the add window modally for url (UTF-8) and returns when it has closed. Throws Error
    // when the location record names no library; no window is shown then.
    void ImgURL(const std::string& url);
    // Every character of 128 and above as its UTF-8 bytes in "%XX" form; the rest unchanged.
    std::string UTF8EncodeURI(const std::string& szInput) const;
    std::u16string UTF8EncodeURI(const std::u16string& szInput) const;
};

// clsCount: counts units (bytes) over time and gives speeds in units per second.
class SNAPLET_API clsCount {
public:
    // Milliseconds of a clock that never goes back; empty: the system's monotonic clock.
    using Clock = std::function<std::int64_t()>;
    explicit clsCount(Clock clock = {});

    // CountStart, CountEnd, the last count and Speed to 0; every tick to now.
    void Clear();
    std::int32_t CountStart() const { return m_countStart; }
    // Both CountStart and CountEnd take the value.
    void setCountStart(std::int32_t value);
    std::int32_t CountEnd() const { return m_countEnd; }
    // Adds lCount to CountEnd and records now as the last tick.
    void Count(std::int32_t lCount);
    // Milliseconds from Clear to the last Count.
    std::int64_t TotalTickCount() const { return m_lastTick - m_startTick; }
    // Units per second from Clear to the last Count, rounded half to even; 0 without time.
    std::int32_t TotalSpeed() const;
    // Units per second since the previous reading; the previous value when nothing was counted since.
    std::int32_t Speed();
    // More than a second counted since the previous Speed reading.
    bool NewSpeed() const { return m_speedTick + 1000 < m_lastTick; }

private:
    std::int64_t now() const;

    Clock m_clock;
    std::int32_t m_countStart = 0;
    std::int32_t m_countEnd = 0;
    std::int32_t m_lastCount = 0;
    std::int32_t m_speed = 0;
    std::int64_t m_startTick = 0;
    std::int64_t m_lastTick = 0;
    std::int64_t m_speedTick = 0;
};

} // namespace snaplet
#endif /* __cplusplus */

#endif /* SNAPLET_SNAPLET_H */
