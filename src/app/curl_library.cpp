/*
 * Loads libcurl at run time and collects the functions the program needs into a table of pointers.
 * Curl() and CurlProblem() both go through Library(), whose static result is made on the first
 * call and then kept, failure included, so a library that did not open is not tried again in the
 * same process.
 */
#include "app/curl_library.h"

#include <dlfcn.h>

namespace fidario
{

namespace
{

// Every function or none: a library without one of them is not used at all.
template <typename F> bool Resolve(void* handle, const char* name, F& into)
{
    // The pointer type comes from the field passed in, so `name` must be the function that field
    // was declared for; the compiler cannot check the pair.
    into = reinterpret_cast<F>(dlsym(handle, name));
    return into != nullptr;
}

} // namespace

CurlOpening OpenCurlLibrary(const char* fileName)
{
    CurlOpening l;
    // RTLD_NOW resolves the library's own undefined symbols here, so a missing one fails as an
    // opening error and not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for
    // libraries loaded afterwards.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.problem = QStringLiteral("a biblioteca libcurl não abriu: ") +
                    QString::fromLocal8Bit(why ? why : "motivo desconhecido");
        return l;
    }
    CurlLibrary& f = l.functions;
    // The chain stops at the first missing name, and the pointers after it stay null.
    const bool all =
        Resolve(handle, "curl_global_init", f.global_init) &&
        Resolve(handle, "curl_easy_init", f.easy_init) &&
        Resolve(handle, "curl_easy_setopt", f.easy_setopt) &&
        Resolve(handle, "curl_easy_getinfo", f.easy_getinfo) &&
        Resolve(handle, "curl_easy_strerror", f.easy_strerror) &&
        Resolve(handle, "curl_easy_cleanup", f.easy_cleanup) &&
        Resolve(handle, "curl_multi_init", f.multi_init) &&
        Resolve(handle, "curl_multi_add_handle", f.multi_add_handle) &&
        Resolve(handle, "curl_multi_remove_handle", f.multi_remove_handle) &&
        Resolve(handle, "curl_multi_perform", f.multi_perform) &&
        Resolve(handle, "curl_multi_info_read", f.multi_info_read) &&
        Resolve(handle, "curl_multi_poll", f.multi_poll) &&
        Resolve(handle, "curl_multi_wakeup", f.multi_wakeup) &&
        Resolve(handle, "curl_multi_cleanup", f.multi_cleanup) &&
        Resolve(handle, "curl_slist_append", f.slist_append) &&
        Resolve(handle, "curl_slist_free_all", f.slist_free_all) &&
        Resolve(handle, "curl_mime_init", f.mime_init) &&
        Resolve(handle, "curl_mime_addpart", f.mime_addpart) &&
        Resolve(handle, "curl_mime_name", f.mime_name) &&
        Resolve(handle, "curl_mime_data", f.mime_data) &&
        Resolve(handle, "curl_mime_free", f.mime_free);
    if (!all) {
        l.problem = QStringLiteral("a biblioteca libcurl instalada é antiga demais");
        // Pointers already filled in are no longer valid after this, so the table may be used only
        // when `ok` is true.
        dlclose(handle);
        return l;
    }
    if (f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        l.problem = QStringLiteral("a biblioteca libcurl não iniciou");
        return l;
    }
    // Kept open to the end: its threads and handles may outlive any one client.
    l.ok = true;
    return l;
}

namespace
{

// A local static is initialised once even when several threads arrive together; the others wait
// until it is done.
const CurlOpening& Library()
{
    // The name the library has carried since its interface was last broken, in 2006.
    static const CurlOpening opened = OpenCurlLibrary("libcurl.so.4");
    return opened;
}

} // namespace

const CurlLibrary* Curl()
{
    const CurlOpening& l = Library();
    return l.ok ? &l.functions : nullptr;
}

QString CurlProblem()
{
    return Library().problem;
}

} // namespace fidario
