#pragma once

#include <QString>

#include <curl/curl.h>

namespace fidario
{

// libcurl, opened the first time a request or a mail goes out. Linked into the program, it and
// the libraries it brings (TLS, LDAP, SSH and the rest) held up every start by about 8 ms
// before main(), for a network the reader may never use in that session.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_mime_init) mime_init;
    decltype(&curl_mime_addpart) mime_addpart;
    decltype(&curl_mime_name) mime_name;
    decltype(&curl_mime_data) mime_data;
    decltype(&curl_mime_free) mime_free;
};

// The library, opened and initialised once, from any thread; nullptr when it could not be
// opened or lacks a function, and then CurlProblem() says why.
const CurlLibrary* Curl();
QString CurlProblem();

// One opening of the library file `fileName` (Curl() makes one of "libcurl.so.4"): every
// function found, or `ok` false and what went wrong in `problem`.
struct CurlOpening {
    CurlLibrary functions{};
    bool ok = false;
    QString problem;
};
CurlOpening OpenCurlLibrary(const char* fileName);

} // namespace fidario
