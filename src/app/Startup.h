#pragma once

namespace quelvo {

class AppContext;

// The program's start: connect (creating or recreating what is missing), bring the
// schema up to date, then show the main frame and run until it closes.
class Startup
{
public:
    static int run(AppContext& context);
};

} // namespace quelvo
