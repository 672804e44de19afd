#pragma once

namespace quelvo {

// The program's command line:
//   quelvo [--home <dir>]                     start the program
//   quelvo --startup-probe [--home <dir>]     start up to the main window, print the
//                                             milliseconds since the process started and
//                                             exit before the log-in
//   quelvo --version                          print the version
//   quelvo --create-database <path> [--home <dir>]
//                                             create a new database and exit
//   quelvo --pdf <documento> [--key <chave> | --firma <FIRMAID> --inicio <dd/mm/aaaa>
//          --fim <dd/mm/aaaa> [--setor <SETORID>]] --out <arquivo.pdf> --user <login>
//          --password <senha> [--home <dir>]
//                                             render one document to a PDF file and exit
//                                             (`--pdf list` prints the names)
class CommandLine
{
public:
    static int run(int argc, char* argv[]);
};

} // namespace quelvo
