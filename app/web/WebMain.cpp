// The browser's entry: the page passes the URL's parameters as the command
// line of `longshot play`, and hears how the run ended.
#include "app/Cli.h"

extern "C" void longshot_web_ended(int status);

int main(int argc, char** argv) {
    const int status = longshot::RunCli(argc, argv);
    longshot_web_ended(status);
    return status;
}
