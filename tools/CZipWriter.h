#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Writes a zip archive with minizip. Members get a fixed time stamp so that the
// same input always gives the same bytes. The archive is written to a temporary
// file and renamed over the old one by Close, so a failed run keeps the old file.
class CZipWriter {
public:
    CZipWriter() = default;
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    HRESULT Open(const std::string& path);
    HRESULT Add(const std::string& name, std::span<const std::uint8_t> bytes);
    HRESULT Close();

    // Names added so far, in order.
    const std::vector<std::string>& Names() const { return m_names; }

private:
    void* m_zip = nullptr;
    std::string m_path;
    std::string m_tempPath;
    std::vector<std::string> m_names;
    bool m_failed = false;
};
