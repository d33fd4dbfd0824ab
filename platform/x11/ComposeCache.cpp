/*
 * Sets XCOMPOSECACHE only once its folder exists, and treats a variable that is set but empty as
 * not named.
 */
#include "platform/x11/ComposeCache.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <cstdlib>

namespace x11 {

void UseComposeCache() {
    const char* named = std::getenv("XCOMPOSECACHE");
    if (named && *named)
        return;
    const CString cache = GetUserCacheDirectory() + u"compose";
    if (Succeeded(CreateFolders(cache)))
        ::setenv("XCOMPOSECACHE", cache.ToUtf8().c_str(), 1);
}

} // namespace x11
