#include "platform/SharedLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace Platform {

bool SharedLibrary::Open() {
    if (m_handle)
        return true;
    // Local: its symbols serve only the pointers taken from it, never the rest of the program's lookups.
    m_handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        if (!m_failure[0])
            std::snprintf(m_failure, sizeof m_failure, "%s cannot be opened (%s)", m_soname,
                          why ? why : "no reason given");
        return false;
    }
    return true;
}

void* SharedLibrary::Find(const char* name) {
    // dlsym with a null handle would search the whole program and answer with some other library's function.
    void* function = m_handle ? dlsym(m_handle, name) : nullptr;
    if (!function && !m_failure[0])
        std::snprintf(m_failure, sizeof m_failure, "%s has no function %s%s", m_soname, name,
                      m_handle ? "" : " (it is not open)");
    return function;
}

} // namespace Platform
