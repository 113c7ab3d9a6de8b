// Program entry: one instance per user session, then the program's main.

#include "runtime/startup/application.h"
#include "shell/procedures.h"

int main(int argc, char** argv)
{
    return rt::runApplication(argc, argv, "adressen", shell::programMain);
}
