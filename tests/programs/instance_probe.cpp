// Starts as one more instance of a program with the given key and says
// what it became.
//
//   instance_probe KEY             "first" or "second", then ends
//   instance_probe KEY N MS        a first instance then stays until N
//                                  later starts have asked it to come
//                                  forward (one "request" line each) or
//                                  MS milliseconds have passed
//   instance_probe KEY crash       a first instance then dies at once,
//                                  without tidying up, and ends with 3
//
// It always ends with 0 otherwise.

#include "runtime/startup/single_instance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    rt::SingleInstance instance(argv[1]);
    const bool first = instance.claim();
    std::printf("%s\n", first ? "first" : "second");
    std::fflush(stdout);
    if (!first)
        return 0;
    if (argc == 3 && std::string(argv[2]) == "crash")
        std::_Exit(3);
    if (argc < 4)
        return 0;

    const int wanted = std::atoi(argv[2]);
    int requests = 0;
    instance.onActivationRequest([&] {
        std::printf("request\n");
        std::fflush(stdout);
        if (++requests == wanted)
            QCoreApplication::quit();
    });
    QTimer::singleShot(std::atoi(argv[3]), &application, &QCoreApplication::quit);
    QCoreApplication::exec();
    return 0;
}
