#pragma once

namespace longshot {

// What `longshot` tells its caller when it exits.
namespace exit_status {
inline constexpr int kDone = 0;            // played, or the command did what it was asked
inline constexpr int kSaveUnusable = 1;    // the progress file cannot be used
inline constexpr int kNoWindow = 1;        // the window or its screenshot cannot be made
inline constexpr int kContentRefused = 2;  // a content file was refused
inline constexpr int kUnknownCommand = 2;  // no such command
inline constexpr int kBadValue = 64;       // a bad command-line value or option
}  // namespace exit_status

}  // namespace longshot
