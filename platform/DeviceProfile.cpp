/*
 * Keeps one process-wide screen profile, replaced whole and handed out by reference.
 */
#include "platform/DeviceProfile.h"

namespace {

DeviceProfile g_profile;

} // namespace

const DeviceProfile& GetDeviceProfile() {
    return g_profile;
}

void SetDeviceProfile(const DeviceProfile& profile) {
    g_profile = profile;
}
