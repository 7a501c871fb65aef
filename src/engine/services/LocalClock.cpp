#include "engine/services/LocalClock.h"

#include <ctime>

namespace dl {

std::int64_t SystemLocalClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The local fields read as if they were UTC give the zone-free count.
    return std::int64_t(timegm(&local));
}

} // namespace dl
