#include "support/fixture_server.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace fixture {

namespace {

// Casting to unsigned char keeps bytes above 127 out of tolower's undefined negative range.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// '+' becomes a space and %XX becomes that byte, e.g. "a%20b+c" gives "a b c"; a '%' without two
// characters after it is kept as is.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Only spaces and tabs are stripped; an all-blank string gives an empty one.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Standing and queued replies are both keyed as "GET /path", so the method must match exactly.
std::string key(const std::string& method, const std::string& path) { return method + " " + path; }

}  // namespace

// Empty items from "&&" are skipped and an item without '=' gets an empty value, e.g. "flag&&b="
// gives (flag, "") and (b, "").
std::vector<std::pair<std::string, std::string>> parseQueryString(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;
    std::stringstream ss(query);
    std::string item;
    while (std::getline(ss, item, '&')) {
        if (item.empty()) continue;
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            out.emplace_back(percentDecode(item), "");
        else
            out.emplace_back(percentDecode(item.substr(0, eq)), percentDecode(item.substr(eq + 1)));
    }
    return out;
}

// Linear and case-insensitive on the name; with repeated headers the first wins.
std::string Request::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (lower(k) == lower(name)) return v;
    return {};
}

// Exact-case match, first of any repeats; an absent name and an empty value both give "", which
// hasParam tells apart.
std::string Request::param(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

bool Request::hasParam(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return true;
    return false;
}

// Points into this Request's parts, so it lives only as long as the Request.
const Part* Request::part(const std::string& name) const {
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

Server::Server() : http_(std::make_unique<httplib::Server>()) {
    // Each method is registered on the catch-all pattern ".*", so every path reaches handle; for
    // these the body httplib already read is used as is.
    auto plain = [this](const char* method) {
        return [this, method](const httplib::Request& req, httplib::Response& res) {
            BodyRead read{req.body, {}};
            handle(method, &req, &res, &read);
        };
    };
    http_->Get(".*", plain("GET"));
    http_->Delete(".*", plain("DELETE"));
    http_->Options(".*", plain("OPTIONS"));
    // Bodies are read here so that multipart parts keep the order they were sent in.
    auto reading = [this](const char* method) {
        return [this, method](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
            // A new multipart header opens a part and each content chunk appends to the latest
            // one, keeping parts in sent order.
            BodyRead read;
            if (req.is_multipart_form_data()) {
                reader(
                    [&](const httplib::MultipartFormData& f) {
                        read.parts.push_back({f.name, f.filename, f.content_type, {}});
                        return true;
                    },
                    [&](const char* data, size_t n) {
                        read.parts.back().content.append(data, n);
                        return true;
                    });
            } else {
                reader([&](const char* data, size_t n) {
                    read.body.append(data, n);
                    return true;
                });
            }
            handle(method, &req, &res, &read);
        };
    };
    http_->Post(".*", reading("POST"));
    http_->Put(".*", reading("PUT"));
    http_->Patch(".*", reading("PATCH"));
    // Replies go out in several writes; without this each waits out the
    // client's delayed acknowledgement (about 40 ms a request).
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_max_count(1000);
    // Idle keep-alive connections hold a worker; a short wait lets stop() return quickly.
    http_->set_keep_alive_timeout(1);
    http_->set_read_timeout(60, 0);
    http_->set_write_timeout(60, 0);
}

Server::~Server() { stop(); }

// Port 0 binds any free port; an explicit one is used or -1 recorded. Binding fails before the
// thread starts, so false means nothing is serving.
bool Server::start(int port) {
    port_ = port == 0 ? http_->bind_to_any_port("127.0.0.1") : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return true;
}

void Server::stop() {
    // Raised first so handlers held by hang or delay return, letting httplib's stop and the join
    // finish; the destructor calls stop again, which finds the thread no longer joinable.
    stopping_ = true;
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string Server::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// A fixed reply becomes a handler returning its copy; registering the same method and path again
// replaces it.
void Server::on(const std::string& method, const std::string& path, Reply reply) {
    on(method, path, [reply](const Request&) { return reply; });
}

void Server::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    standing_[key(method, path)] = std::move(handler);
}

// Queued replies for one key are served first in, first out, each once, ahead of any standing one.
void Server::queue(const std::string& method, const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    queued_[key(method, path)].push_back(std::move(reply));
}

void Server::serveFolder(const std::string& dir) {
    std::lock_guard lock(mutex_);
    folder_ = dir;
}

std::vector<Request> Server::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<Request> Server::requests(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& r : log_)
        if (r.method == method && r.path == path) out.push_back(r);
    return out;
}

int Server::count(const std::string& method, const std::string& path) const {
    return static_cast<int>(requests(method, path).size());
}

void Server::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// The count is rechecked under the lock at each wake-up from handle's notify_all; false when
// timeoutMs runs out first.
bool Server::waitForCount(const std::string& method, const std::string& path, int n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int c = 0;
        for (const auto& r : log_)
            if (r.method == method && r.path == path) ++c;
        return c >= n;
    });
}

void Server::handle(const std::string& method, const void* rawReq, void* rawRes, const BodyRead* read) {
    const auto& req = *static_cast<const httplib::Request*>(rawReq);
    auto& res = *static_cast<httplib::Response*>(rawRes);

    Request r;
    r.method = method;
    r.path = req.path;
    r.body = read->body;
    r.parts = read->parts;
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    // The raw query as sent: httplib keeps only decoded params, so rebuild from the target.
    const auto q = req.target.find('?');
    // Everything after the first '?' of the target, still encoded.
    r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    r.params = parseQueryString(r.query);
    // The Cookie header is split on ';' and each name and value trimmed; a repeated name keeps the
    // last value.
    std::stringstream cookies(r.header("Cookie"));
    std::string c;
    while (std::getline(cookies, c, ';')) {
        const auto eq = c.find('=');
        if (eq != std::string::npos) r.cookies[trim(c.substr(0, eq))] = trim(c.substr(eq + 1));
    }
    Handler handler;
    std::optional<Reply> once;
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(r);
        // operator[] creates an empty queue for an unseen key, which then falls through to the
        // standing handler.
        auto& q = queued_[key(method, r.path)];
        if (!q.empty()) {
            once = q.front();
            q.erase(q.begin());
        } else if (auto it = standing_.find(key(method, r.path)); it != standing_.end()) {
            handler = it->second;
        }
        // Copied so the file is read after the lock is released.
        folder = folder_;
    }
    // Notified after the lock is released and before the reply is made, so waiters see the request
    // even if its reply hangs.
    logged_.notify_all();

    Reply reply;
    if (once) {
        reply = *once;
    } else if (handler) {
        reply = handler(r);
    } else if (!folder.empty() && method == "GET") {
        // "/" reads <folder>/index.json and "/a/b" reads <folder>/a/b.json; a path containing ".."
        // gets 404 even when the file exists.
        std::string file = folder + (r.path == "/" ? std::string("/index") : r.path) + ".json";
        std::ifstream in(file, std::ios::binary);
        if (r.path.find("..") == std::string::npos && in) {
            std::stringstream ss;
            ss << in.rdbuf();
            reply = Reply::json(ss.str());
        } else {
            reply = Reply::code(404, R"({"error":"Not found."})");
        }
    } else {
        reply = Reply::code(404, R"({"error":"Not found."})");
    }

    // A hung reply returns without filling the response once the server stops.
    if (reply.hang) {
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    // Sleeps in 5 ms steps and ends early on stop; delayMs 12 sleeps three times, 15 ms in all.
    for (int waited = 0; waited < reply.delayMs && !stopping_; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.status = reply.status;
    // emplace keeps repeated names such as several Set-Cookie headers.
    for (const auto& [k, v] : reply.headers) res.headers.emplace(k, v);
    res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace fixture
