#pragma once
// The once-a-run self-update: the host's build number over "quorvelle/update",
// the server's newest Windows build (GET /api/app/windows), and the dialog that
// offers it. Every failure of the check is silent.
#include <QString>
#include <optional>

#include "core/json/json.h"
#include "core/task.h"
#include "engine/value.h"

namespace core {

inline constexpr const char* kUpdateChannel = "quorvelle/update";
inline constexpr const char* kUpdateManifestPath = "/api/app/windows";
inline constexpr int kUpdateReceiveTimeoutMs = 600000;

// One check with its own once flag. The application has one (checkForUpdate);
// tests make their own.
class UpdateCheck {
public:
    // Completes when the check is over: silently ended, or its dialog closed.
    // Every run after the first completes at once.
    Task run();
    bool hasRun() const { return ran_; }

private:
    bool ran_ = false;
};

// The process-wide check.
Task checkForUpdate();
// Starts it without waiting (the home page's set-up step).
void startUpdateCheck();

// The host's build number from the channel's reply value: absent counts as 0;
// anything but a whole number is no answer.
std::optional<qint64> hostBuildFrom(const engine::Value& reply);
// Whether the manifest offers an update over `hostBuild`; nothing for a manifest
// the check can't read (not an object, a versionCode that is not a number).
std::optional<bool> offersUpdate(const Json& manifest, qint64 hostBuild);

// The folder "updates" in the temporary directory and the archive in it.
QString updateFolder();
QString updateArchivePath();
QString installerScriptPath();

// Lower-case hexadecimal SHA-256 of a file; nothing when it can't be read.
std::optional<QString> fileSha256(const QString& path);
// The file's digest equals `expected`, whatever the case of its digits.
bool archiveMatches(const QString& path, const QString& expected);

inline constexpr const char* kDamagedUpdate =
    "The downloaded update is damaged or is not the one the server announced.";

struct InstallFailure {
    QString text;
    bool archiveRejected = false;  // the archive failed its digest and was deleted
};

// Installs the verified archive: write test of the program folder, the script
// beside the archive, the installer started hidden, then the application ends
// with code 0 (nothing is returned then).
std::optional<InstallFailure> installWindows(const QString& archivePath, const QString& sha256);

}  // namespace core
