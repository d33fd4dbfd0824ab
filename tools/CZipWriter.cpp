/*
 * Takes one archive at a time through Open, then Add for each member, then Close; m_zip is
 * non-null only while an archive is open. A failed write sets m_failed, after which Add refuses
 * more members and Close discards the temporary file instead of publishing it.
 */
#include "tools/CZipWriter.h"

#include <minizip/zip.h>

#include <cstdio>
#include <filesystem>

CZipWriter::~CZipWriter() {
    // Still open here means Close was not reached, so the partial file is dropped and m_path stays
    // untouched.
    if (m_zip) {
        zipClose(static_cast<zipFile>(m_zip), nullptr);
        std::remove(m_tempPath.c_str());
    }
}

HRESULT CZipWriter::Open(const std::string& path) {
    if (m_zip) {
        return E_FAIL;
    }
    m_path = path;
    m_tempPath = path + ".tmp";
    m_names.clear();
    m_failed = false;
    m_zip = zipOpen64(m_tempPath.c_str(), APPEND_STATUS_CREATE);
    return m_zip ? S_OK : E_FAIL;
}

HRESULT CZipWriter::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
    if (!m_zip || m_failed) {
        return E_FAIL;
    }
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980; // the earliest date a zip can hold
    info.tmz_date.tm_mday = 1;
    zipFile zip = static_cast<zipFile>(m_zip);
    int rc = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_BEST_COMPRESSION, 0);
    // Empty input skips the write but still opens and closes the member, which leaves a
    // zero-length entry.
    if (rc == ZIP_OK && !bytes.empty()) {
        rc = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    if (rc == ZIP_OK) {
        rc = zipCloseFileInZip(zip);
    }
    if (rc != ZIP_OK) {
        m_failed = true;
        return E_FAIL;
    }
    m_names.push_back(name);
    return S_OK;
}

HRESULT CZipWriter::Close() {
    if (!m_zip) {
        return E_FAIL;
    }
    const int rc = zipClose(static_cast<zipFile>(m_zip), nullptr);
    // zipClose releases the handle even when it reports an error, so the destructor must not see
    // it again.
    m_zip = nullptr;
    std::error_code ec;
    if (rc != ZIP_OK || m_failed) {
        std::filesystem::remove(m_tempPath, ec);
        return E_FAIL;
    }
    std::filesystem::rename(m_tempPath, m_path, ec);
    if (ec) {
        std::filesystem::remove(m_tempPath, ec);
        return E_FAIL;
    }
    return S_OK;
}
