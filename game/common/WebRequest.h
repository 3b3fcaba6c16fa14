#pragma once
#include <string>

namespace BaseCommon {

// One HTTP request over libcurl, advanced without blocking by poll() (a timed routine polls it once
// per frame). The handles are released with the object.
class WebRequest {
public:
    enum class Method { Get, Head };

    // timeoutSeconds 0: no limit of our own.
    WebRequest(const std::string& url, Method method, long timeoutSeconds = 0);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Moves the transfer on; true once it has completed (then and later).
    bool poll();
    bool isDone() const { return done_; }

    // No connection, no name resolution, a time-out or a broken transfer; error() says which.
    bool isNetworkError() const { return networkError_; }
    // The server answered with a status of 400 or more.
    bool isHttpError() const { return !networkError_ && responseCode_ >= 400; }
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const std::string& text() const { return body_; }

private:
    static size_t collect(char* data, size_t size, size_t count, void* self);
    void finish(int result);

    void* easy_ = nullptr;
    void* multi_ = nullptr;
    bool done_ = false;
    bool networkError_ = false;
    long responseCode_ = 0;
    std::string body_;
    std::string error_;
    char errorBuffer_[256] = {};
};

}  // namespace BaseCommon
