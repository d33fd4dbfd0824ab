/*
 * Writes a byte string to a path so that the path never holds a half-written file.
 */
#include "tools/OutputFile.h"

#include <cstdio>
#include <fstream>

HRESULT WriteOutputFile(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes, so a full disk may show only in the state tested afterwards.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return E_FAIL;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return E_FAIL;
    }
    return S_OK;
}
