#pragma once

namespace quelvo {

class AppContext;

// The program's start, in this order: the splash, the connection (creating or recreating
// what is missing), the schema upgrade, the local tables with the screen table, the main
// window with the session, the log-in. A step that fails shows why and the program ends.
class Startup
{
public:
    static int run(AppContext& context);
};

} // namespace quelvo
