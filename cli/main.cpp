/*
 * Entry point: hands the arguments to runCommandLine and exits with its result.
 */
#include "cli/Commands.h"

int main(int argc, char** argv) {
    return velmora::cli::runCommandLine(argc, argv);
}
