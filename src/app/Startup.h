#pragma once

namespace quelvo {

class AppContext;

// The program's start, in this order: the splash, the connection (creating or recreating
// what is missing), the schema upgrade, the local tables with the screen table (the files a
// new workstation does not have yet written from the database), the main window with the
// session, the log-in. A step that fails shows why and the program ends, except the local
// files: one that cannot be written is told and its list stays empty.
// The start-up probe runs the same steps without anyone to answer a box (each is written to
// the error output instead), prints the milliseconds since the process started once the
// main window is ready, and ends before the log-in.
class Startup
{
public:
    static int run(AppContext& context, bool startupProbe = false);
};

} // namespace quelvo
