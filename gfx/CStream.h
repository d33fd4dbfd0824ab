#pragma once

#include <cstddef>
#include <cstdint>

// An abstract byte stream with a use count. The picture decoders use only Read and Seek.
class CStream {
public:
    virtual ~CStream() = default;

    // Copies up to itemSize x count bytes; returns the number of whole items copied.
    virtual std::size_t Read(void* buffer, std::size_t itemSize, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t itemSize, std::size_t count) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsPastEnd() const = 0;
    virtual void Close() = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    // Returns 1 when the position was set, 0 when refused.
    virtual int Seek(std::int32_t offset, int origin) = 0;
    virtual std::uint32_t Tell() const = 0;
    virtual std::uint32_t Size() const = 0;
    virtual bool IsAtEnd() const = 0;

    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }
    std::uint32_t RefCount() const { return m_refCount; }

protected:
    CStream() = default;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

private:
    std::uint32_t m_refCount = 0;
};
