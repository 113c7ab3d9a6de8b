// The program's main: what runs on the program's first thread.

#include "data/globals.h"
#include "shell/procedures.h"

namespace shell {

rt::Text<20> VERSION;

rt::Task<> programMain()
{
    VERSION = "Version 1.1";
    co_await MAIN();
}

} // namespace shell
