#pragma once

namespace quelvo {

// The program's command line:
//   quelvo [--home <dir>]                     start the program
//   quelvo --version                          print the version
//   quelvo --create-database <path> [--home <dir>]
//                                             create a new database and exit
class CommandLine
{
public:
    static int run(int argc, char* argv[]);
};

} // namespace quelvo
