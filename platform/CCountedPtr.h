#pragma once

#include <utility>

// Holds one use count on its target (a picture, a font, a stream...) while it
// points at it. The count never frees anything: the target's owner does.
// T needs AddRef() and Release().
template <class T> class CCountedPtr {
public:
    CCountedPtr() = default;
    CCountedPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    CCountedPtr(const CCountedPtr& o) : CCountedPtr(o.m_p) {}
    CCountedPtr(CCountedPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~CCountedPtr() { Reset(); }

    CCountedPtr& operator=(CCountedPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    void Reset() {
        if (m_p)
            std::exchange(m_p, nullptr)->Release();
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const CCountedPtr& a, const CCountedPtr& b) = default;

private:
    T* m_p = nullptr;
};
