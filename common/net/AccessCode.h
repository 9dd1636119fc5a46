#pragma once
// The code every feed request carries (wWaySent). The programs read it from sys.ini [site] with
// this value as default; the reference site answers only requests that carry it.

namespace net {
inline constexpr char DefaultAccessCode[] = "200903251237";
} // namespace net
