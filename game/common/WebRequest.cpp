/*
 * Runs one transfer on a libcurl multi handle, so that it moves on only while the owner calls
 * poll(). The constructor sets up the easy handle and adds it; poll() drives it and passes the
 * completion message to finish(), which records either the error or the status. Once done_ is set,
 * later polls return true without touching libcurl.
 */
#include "game/common/WebRequest.h"

#include <curl/curl.h>

#include <mutex>

namespace BaseCommon {

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebRequest::WebRequest(const std::string& url, Method method, long timeoutSeconds) {
    initialiseCurlOnce();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    easy_ = easy;
    multi_ = multi;
    // A failed start counts as a finished request with a network error, so poll() returns before
    // it could use a null handle.
    if (!easy || !multi) {
        done_ = networkError_ = true;
        error_ = "cannot start a web request";
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::collect);
    // libcurl keeps `this` and errorBuffer_ as plain addresses, so the object must stay in place
    // until the handle is released.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (method == Method::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_multi_add_handle(multi, easy);
}

WebRequest::~WebRequest() {
    auto* easy = static_cast<CURL*>(easy_);
    auto* multi = static_cast<CURLM*>(multi_);
    // The easy handle has to leave the multi handle before either is cleaned up.
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
}

size_t WebRequest::collect(char* data, size_t size, size_t count, void* self) {
    static_cast<WebRequest*>(self)->body_.append(data, size * count);
    // Returning any other count would make libcurl abort the transfer.
    return size * count;
}

bool WebRequest::poll() {
    if (done_) return true;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (CURLMcode m = curl_multi_perform(multi, &running); m != CURLM_OK) {
        done_ = networkError_ = true;
        error_ = curl_multi_strerror(m);
        return true;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE) finish(msg->data.result);
    return done_;
}

void WebRequest::finish(int result) {
    done_ = true;
    const auto code = static_cast<CURLcode>(result);
    if (code != CURLE_OK) {
        networkError_ = true;
        error_ = errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
        return;
    }
    // A 404 arrives here too: for libcurl the transfer succeeded, and only the status tells.
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &responseCode_);
}

}  // namespace BaseCommon
