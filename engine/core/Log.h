#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

// The engine's log: plain sentences at information or error level. Lines go
// to every sink; with capture on (tests) they are also kept in `lines`.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    struct Line {
        LogLevel level;
        std::string text;
    };

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void SetCapture(bool on) { capture_ = on; }

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void ClearCaptured() { lines_.clear(); }

private:
    std::vector<Sink> sinks_;
    std::vector<Line> lines_;
    bool capture_ = false;
};

}  // namespace engine
