// A critical section as the framework gives it: one thread at a time inside, and the
// thread inside may enter again.
#pragma once

#include "platform/types.h"

#include <mutex>

class CCriticalSection {
public:
    BOOL Lock()
    {
        m_mutex.lock();
        return TRUE;
    }
    BOOL Unlock()
    {
        m_mutex.unlock();
        return TRUE;
    }

private:
    std::recursive_mutex m_mutex;
};
