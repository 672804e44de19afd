/*
 * Hands the whole run to the command line entry and returns its exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char* argv[])
{
    return quelvo::CommandLine::run(argc, argv);
}
