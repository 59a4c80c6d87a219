#pragma once
// A real HTTP server on 127.0.0.1 for tests and the demo: scripted replies
// (status, headers, body, delay, or no answer at all), a folder of JSON page
// documents, and a log of every request it got.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

namespace fixture {

struct Part {
    std::string name;
    std::string fileName;     // empty for a text field
    std::string contentType;  // empty for a text field
    std::string content;
};

struct Request {
    std::string method;
    std::string path;         // without the query
    std::string query;        // raw, as sent ("a=1&b=x%2By")
    std::vector<std::pair<std::string, std::string>> params;  // decoded, in order
    std::vector<std::pair<std::string, std::string>> headers;
    std::map<std::string, std::string> cookies;
    std::string body;
    std::vector<Part> parts;  // multipart bodies, in the order sent

    std::string header(const std::string& name) const;  // case-insensitive, empty when absent
    std::string param(const std::string& name) const;
    bool hasParam(const std::string& name) const;
    const Part* part(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;  // "Set-Cookie" etc.
    int delayMs = 0;
    bool hang = false;  // accept, read the request, never answer (until the server stops)

    static Reply json(const std::string& body, int status = 200) {
        Reply r;
        r.status = status;
        r.body = body;
        return r;
    }
    static Reply code(int status, const std::string& body = "{}") {
        Reply r;
        r.status = status;
        r.body = body;
        return r;
    }
};

using Handler = std::function<Reply(const Request&)>;

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 on a free port (or `port`) and serves on a thread.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"

    // Every request to method+path gets this reply (or the handler's).
    void on(const std::string& method, const std::string& path, Reply reply);
    void on(const std::string& method, const std::string& path, Handler handler);
    // One-time replies, used in order before the standing one.
    void queue(const std::string& method, const std::string& path, Reply reply);
    // GET of a path without a scripted reply reads <dir><path>.json
    // ("/" reads index.json) and wraps nothing: the file is the body.
    void serveFolder(const std::string& dir);

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& method, const std::string& path) const;
    int count(const std::string& method, const std::string& path) const;
    void clearLog();
    // Waits (without an event loop) until `n` requests to method+path arrived.
    bool waitForCount(const std::string& method, const std::string& path, int n, int timeoutMs = 5000) const;

private:
    struct BodyRead {
        std::string body;
        std::vector<Part> parts;
    };
    void handle(const std::string& method, const void* req, void* res, const BodyRead* read);

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
    std::atomic_bool stopping_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::map<std::string, Handler> standing_;
    std::map<std::string, std::vector<Reply>> queued_;
    std::string folder_;
    std::vector<Request> log_;
};

// Decodes "a=1&b=x%2By" ("+" as a space) into ordered pairs.
std::vector<std::pair<std::string, std::string>> parseQueryString(const std::string& query);

}  // namespace fixture
