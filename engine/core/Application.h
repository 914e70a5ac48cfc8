#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

enum class RuntimePlatform { Editor, Android, IOS };

enum class CursorLockMode { None, Locked, Confined };

// Facts about where the game runs and the few things it may ask of the
// operating system.
class Application {
public:
    explicit Application(Log& log) : log_(log) {}

    RuntimePlatform platform = RuntimePlatform::Android;
    CursorLockMode cursorLock = CursorLockMode::None;
    bool cursorVisible = true;

    // Opens an address in the browser or store. Only http, https and the
    // store schemes are accepted; anything else is refused with a log line.
    // Returns whether the address was handed on.
    bool OpenURL(std::string_view url);
    static bool IsOpenableAddress(std::string_view url);

    // What actually opens an address (the window front end launches the
    // desktop's opener without a shell). Headless: only recorded.
    std::function<void(const std::string&)> opener;
    const std::vector<std::string>& openedAddresses() const { return opened_; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    Log& log_;
    std::vector<std::string> opened_;
    bool quitRequested_ = false;
};

}  // namespace engine
