/*
 * Hands the command line to RunCli and returns its exit status.
 */
#include "app/Cli.h"

int main(int argc, char** argv) {
    return longshot::RunCli(argc, argv);
}
