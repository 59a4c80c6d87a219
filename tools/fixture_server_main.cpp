// fixture-server: serves a folder of JSON page documents on 127.0.0.1, with a
// demo login (user "demo", password "demo") kept in a cookie.
//   fixture-server --dir tests/fixtures/demo [--port 8765]
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/fixture_server.h"

namespace {

// Set only by the signal handlers; the main loop polls it. `volatile sig_atomic_t` is the type a
// signal handler may write to.
volatile std::sig_atomic_t g_stop = 0;

std::string readFile(const std::string& path) {
    // Reads the whole file in binary mode so the JSON bytes are served unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = "tests/fixtures/demo";
    int port = 8765;
    // Reads options in name–value pairs. An unknown name is skipped with its value, and a trailing
    // name with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--port")) port = std::atoi(argv[i + 1]);
    }
    const std::string cookie = "quorvelle_session";

    fixture::Server server;
    server.serveFolder(dir);
    server.on("POST", "/api/auth/login", [&](const fixture::Request& r) {
        // Parsing without exceptions turns a malformed body into a non-object value, which fails
        // the check below and yields 401.
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        const bool ok = body.is_object() && body.value("username", "") == "demo" && body.value("password", "") == "demo";
        if (!ok) return fixture::Reply::code(401, R"({"error":"Wrong username or password."})");
        // A successful login answers with the same document as /api/me and sets the session
        // cookie.
        fixture::Reply reply = fixture::Reply::json(readFile(dir + "/api/me.json"));
        reply.headers.emplace_back("Set-Cookie", cookie + "=demo; Path=/; HttpOnly");
        return reply;
    });
    server.on("POST", "/api/auth/logout", [&](const fixture::Request&) {
        fixture::Reply reply = fixture::Reply::json("{}");
        // An empty value with `Max-Age=0` tells the client to drop the cookie.
        reply.headers.emplace_back("Set-Cookie", cookie + "=; Path=/; Max-Age=0");
        return reply;
    });
    server.on("GET", "/api/me", [&](const fixture::Request& r) {
        // Only the cookie's presence is checked, not its value.
        if (r.cookies.count(cookie) == 0) return fixture::Reply::code(401, R"({"error":"Not logged in."})");
        return fixture::Reply::json(readFile(dir + "/api/me.json"));
    });
    server.on("GET", "/api/status", fixture::Reply::json(R"({"db":"connected"})"));

    if (!server.start(port)) {
        std::fprintf(stderr, "fixture-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("fixture-server: serving %s at %s\n", dir.c_str(), server.baseUrl().c_str());
    std::fflush(stdout);
    // From here on, Ctrl+C or SIGTERM ends the wait loop, so the server is stopped before
    // returning.
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
