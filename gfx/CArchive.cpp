#include "gfx/CArchive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

namespace {

// minizip reads the member list a few bytes at a time, seeking before each
// record; through stdio every seek drops the buffer and costs a system call.
// This reader keeps one window of the file and serves the small reads from it.
class CBufferedFile {
public:
    static constexpr std::size_t WINDOW_BYTES = 64 * 1024;

    explicit CBufferedFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~CBufferedFile() { ::close(m_fd); }
    CBufferedFile(const CBufferedFile&) = delete;
    CBufferedFile& operator=(const CBufferedFile&) = delete;

    std::size_t Read(std::uint8_t* out, std::size_t size) {
        std::size_t done = 0;
        // Nothing lies past the end: no call asks the system again (a damaged
        // member list points there over and over).
        while (done < size && m_position < m_size) {
            if (m_position >= m_windowStart && m_position < m_windowStart + m_windowLength) {
                const auto offset = static_cast<std::size_t>(m_position - m_windowStart);
                const std::size_t n = std::min(m_windowLength - offset, size - done);
                std::memcpy(out + done, m_window + offset, n);
                done += n;
                m_position += n;
                continue;
            }
            // Large reads (member data) bypass the window.
            const bool direct = size - done >= WINDOW_BYTES;
            // The window starts on a multiple of its size, so that a small
            // archive is read in one call however minizip moves about in it.
            const std::uint64_t start = direct ? m_position : m_position - m_position % WINDOW_BYTES;
            const ssize_t n =
                PRead(direct ? out + done : m_window, direct ? size - done : WINDOW_BYTES, start);
            if (n <= 0)
                break;
            if (direct) {
                done += static_cast<std::size_t>(n);
                m_position += static_cast<std::uint64_t>(n);
            } else {
                m_windowStart = start;
                m_windowLength = static_cast<std::size_t>(n);
                if (m_position >= m_windowStart + m_windowLength)
                    break; // the file is shorter than it was
            }
        }
        return done;
    }

    std::uint64_t Tell() const { return m_position; }
    void Seek(std::uint64_t position) { m_position = position; }
    std::uint64_t Size() const { return m_size; }

private:
    ssize_t PRead(std::uint8_t* out, std::size_t size, std::uint64_t position) {
        if (position > static_cast<std::uint64_t>(LLONG_MAX))
            return 0;
        for (;;) {
            const ssize_t n = ::pread(m_fd, out, size, static_cast<off_t>(position));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

    int m_fd;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
    std::uint64_t m_windowStart = 0;
    std::size_t m_windowLength = 0;
    std::uint8_t m_window[WINDOW_BYTES];
};

voidpf OpenFile(voidpf, const void* filename, int mode) {
    // Anything but plain reading is refused, which is why WriteFile below can simply report 0
    // bytes written.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    // Non-blocking, so that a named pipe in place of an archive cannot stall the caller.
    const int fd = ::open(static_cast<const char*>(filename), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    // The check is made on the open descriptor, so the file that was checked is the file that is
    // read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // An exception must not pass through minizip's C code, hence nothrow. Once constructed, the
    // object owns the descriptor and closes it in its destructor; only a failed allocation leaves
    // that to this function.
    auto* file = new (std::nothrow) CBufferedFile(fd, static_cast<std::uint64_t>(st.st_size));
    if (!file)
        ::close(fd);
    return file;
}

// FileError reports 0 at all times, so a failed read shows only as a short count.
uLong ReadFile(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(
        static_cast<CBufferedFile*>(stream)->Read(static_cast<std::uint8_t*>(buffer), size));
}

uLong WriteFile(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T TellFile(voidpf, voidpf stream) {
    return static_cast<CBufferedFile*>(stream)->Tell();
}

// A negative offset arrives as a huge unsigned value, and the addition wraps round to the right
// place: size 1000 plus the wrapped -22 gives 978. Seeking past the end succeeds, and the next
// read then delivers nothing.
long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<CBufferedFile*>(stream);
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        file->Seek(offset);
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        file->Seek(file->Tell() + offset);
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        file->Seek(file->Size() + offset);
        return 0;
    default:
        return -1;
    }
}

int CloseFile(voidpf, voidpf stream) {
    delete static_cast<CBufferedFile*>(stream);
    return 0;
}

int FileError(voidpf, voidpf) {
    return 0;
}

// minizip's limit: a stored name is compared through a buffer of this size, so
// longer names never match.
constexpr std::size_t MAX_NAME_BYTES = 256;

// Used for both the index and the lookup, which must fold alike: "Tiles/A.PNG" becomes
// "tiles/a.png". Bytes outside A to Z, including those of multi-byte UTF-8 characters, stay as
// they are.
std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

} // namespace

CArchive::CArchive(const CString& path) : m_path(path) {}

// Takes no lock, so no other thread may still be using the archive.
CArchive::~CArchive() {
    CloseLocked();
}

void CArchive::Reset(const CString& path) {
    const std::lock_guard guard(m_lock);
    CloseLocked();
    m_path = path;
}

CString CArchive::GetPath() const {
    const std::lock_guard guard(m_lock);
    return m_path;
}

bool CArchive::IsOpen() const {
    const std::lock_guard guard(m_lock);
    return m_zip != nullptr;
}

std::size_t CArchive::GetMemberCount() const {
    const std::lock_guard guard(m_lock);
    return m_members.size();
}

HRESULT CArchive::Open() {
    const std::lock_guard guard(m_lock);
    return OpenLocked();
}

// Clears the index together with the handle, since its offsets mean nothing in another archive.
// Calling it while closed does no harm.
void CArchive::CloseLocked() {
    if (m_zip)
        unzClose(m_zip);
    m_zip = nullptr;
    m_members.clear();
}

HRESULT CArchive::OpenLocked() {
    if (m_zip)
        return S_OK;
    if (m_path.IsEmpty())
        return E_FAIL;
    zlib_filefunc64_def io{OpenFile, ReadFile, WriteFile, TellFile, SeekFile, CloseFile, FileError, nullptr};
    const std::string path = m_path.ToUtf8();
    unzFile zip = unzOpen2_64(path.c_str(), &io);
    if (!zip)
        return E_FAIL;
    // One pass over the member list; a list that breaks off before its end is a damaged archive.
    HRESULT hr = S_OK;
    // (minizip refuses an archive without members when it opens it.)
    int step = unzGoToFirstFile(zip);
    // Building the names and the map can throw, and the handle is still a local that must be
    // closed.
    try {
        for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
            unz_file_info64 info{};
            char name[MAX_NAME_BYTES + 1];
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
                step = UNZ_BADZIPFILE;
                break;
            }
            // A name of 255 bytes is indexed; one of 256 is passed over without failing the
            // archive.
            if (info.size_filename >= MAX_NAME_BYTES)
                continue;
            // emplace leaves an existing entry alone, which is what makes the first of two equal
            // names count.
            m_members.emplace(Folded(std::string(name, info.size_filename)), unzGetOffset64(zip));
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (Succeeded(hr) && step != UNZ_END_OF_LIST_OF_FILE)
        hr = E_FAIL;
    if (Failed(hr)) {
        unzClose(zip);
        m_members.clear();
        return hr;
    }
    // The handle is stored last, so a non-null m_zip means that the index is complete.
    m_zip = zip;
    return S_OK;
}

// The result points into the map and is good only while the lock is held, as CloseLocked empties
// the map.
const std::uint64_t* CArchive::FindLocked(const CString& member) const {
    const std::string name = member.ToUtf8();
    if (name.size() >= MAX_NAME_BYTES)
        return nullptr;
    const auto it = m_members.find(Folded(name));
    return it == m_members.end() ? nullptr : &it->second;
}

bool CArchive::HasMember(const CString& member) {
    const std::lock_guard guard(m_lock);
    return Succeeded(OpenLocked()) && FindLocked(member) != nullptr;
}

HRESULT CArchive::Read(const CString& member, std::vector<std::uint8_t>& out) {
    Failure failure;
    return Read(member, out, failure);
}

HRESULT CArchive::Read(const CString& member, std::vector<std::uint8_t>& out, Failure& failure,
                       SizeLimit limit) {
    out.clear();
    const std::lock_guard guard(m_lock);
    failure = Failure::Open;
    if (const HRESULT hr = OpenLocked(); Failed(hr))
        return hr;
    failure = Failure::Locate;
    const std::uint64_t* place = FindLocked(member);
    if (!place)
        return E_FAIL;
    failure = Failure::Other;
    unz_file_info64 info{};
    if (unzSetOffset64(m_zip, *place) != UNZ_OK ||
        unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return E_FAIL;
    if (info.uncompressed_size > MAX_MEMBER_BYTES)
        return E_FAIL;
    const auto size = static_cast<std::size_t>(info.uncompressed_size);
    if (size == 0) {
        failure = Failure::None;
        return S_OK;
    }
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return E_FAIL;
    // A damaged member is caught by its length alone; its contents surface as
    // a decoding failure later.
    HRESULT hr = S_OK;
    std::size_t done = 0;
    bool head = true;
    try {
        while (done < size) {
            // The head first, then doubling: a header that claims more than
            // the data holds costs what the data holds.
            const std::size_t next = head ? std::min(size, HEAD_BYTES)
                                          : std::min(size, std::max<std::size_t>(done * 2, 64 * 1024));
            out.resize(next);
            while (done < next) {
                const auto chunk = static_cast<unsigned>(std::min<std::size_t>(next - done, INT_MAX));
                const int n = unzReadCurrentFile(m_zip, out.data() + done, chunk);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            if (done < next)
                break;
            if (head && limit && size > limit(std::span(out.data(), done))) {
                hr = E_FAIL; // more than what it holds can need
                break;
            }
            head = false;
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    unzCloseCurrentFile(m_zip);
    if (Succeeded(hr) && done < size)
        hr = E_FAIL;
    if (Failed(hr)) {
        out.clear();
        out.shrink_to_fit();
        return hr;
    }
    failure = Failure::None;
    return S_OK;
}
