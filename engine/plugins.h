#pragma once
// Services the host registers for the application module by name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FileFilter {
    std::string label;                    // "PDF"
    std::vector<std::string> extensions;  // {"pdf"}
};

class FileDialogPlugin {
public:
    static constexpr const char* kName = "file_selector";
    virtual ~FileDialogPlugin() = default;
    // The chosen path, or nothing when cancelled.
    using PathFn = std::function<void(std::optional<std::string>)>;
    virtual void saveFile(const std::string& suggestedName, const std::string& title, PathFn done) = 0;
    virtual void openFile(const std::vector<FileFilter>& filters, PathFn done) = 0;
};

class UrlLauncherPlugin {
public:
    static constexpr const char* kName = "url_launcher";
    virtual ~UrlLauncherPlugin() = default;
    // Whether the system accepted the address.
    virtual bool launch(const std::string& url) = 0;
};

}  // namespace engine
