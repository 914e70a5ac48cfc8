#pragma once

namespace longshot {

// Builds the `longshot` command line, runs the chosen command and returns the
// process exit status.
int RunCli(int argc, char** argv);

}  // namespace longshot
